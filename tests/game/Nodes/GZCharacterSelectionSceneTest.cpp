// The character carousel on the headless stage: what the centred character offers per unlock rule
// and ownership, the entry on the current character, the ribbons and the grey of locked ones,
// unlocking, choosing, buying cards and leaving through the loading scene.
#include "collapse/KVResources.h"
#include "data/KVDataManager.h"
#include "economy/KVEconomy.h"
#include "game/GZResources.h"
#include "game/Nodes/GZCardNode.h"
#include "game/Nodes/GZCharacterSelectionScene.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/GZLoadingScene.h"
#include "game/Nodes/GZModalFactory.h"
#include "game/Nodes/Modals/GZMysteryBoxesModal.h"
#include "game/Nodes/World/GZSinglePlayerMapScene.h"
#include "level/KVLevelManager.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Programs.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/SpriteFrames.h"
#include "platform/stage/Widget.h"
#include "platform/stage/Widgets.h"
#include "tests/game/Nodes/Modals/GZGameModalFixture.h"
#include "tournament/KVResources.h"
#include "userinterface/Character/KVCharactersManager.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Modals/Base/KVModal.h"
#include "userinterface/Nodes/Base/KVScroll.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace korvane::test {
namespace {

using economy::ResourceAmount;
using glazons::CharacterSelectionScene;
using glazons::Resources;

// The scene with its analytics kept for the test.
class RecordingSelectionScene : public CharacterSelectionScene
{
public:
    std::vector<std::pair<std::string, data::Value>> events;

protected:
    // Keeps each event in the order of the calls and passes nothing on to the base class.
    void trackEvent(const std::string& name, const data::Value& params) override { events.emplace_back(name, params); }
};

// The characters after sorting (usable first, then by order) with the amount each starts with.
struct Cast
{
    const char* name;
    int order;
    // The amount encodes the state: 0 is locked, 1 is owned but never shown, 2 is owned and shown.
    // Showing an owned character for the first time raises it from 1 to 2.
    uint64_t amount;
};

// Glazy is owned and shown, Shiny owned and never shown; the other four are locked, one per rule.
const std::vector<Cast> kCast = {{"Glazy", 1, 2}, {"Shiny", 6, 1}, {"Frosty", 2, 0},
                                 {"Sprinkles", 3, 0}, {"Royal", 4, 0}, {"Mystery", 5, 0}};
// These are positions after sorting, used both for the characters manager and for kCast, so the
// three orders have to agree. Shiny comes second in spite of its order 6, because usable
// characters precede locked ones.
enum CastIndex
{
    kGlazy,
    kShiny,
    kFrosty,
    kSprinkles,
    kRoyal,
    kMystery
};

class CharacterSelectionSceneTest : public GameModalFixture
{
protected:
    CharacterSelectionSceneTest()
    {
        // These services are process-wide and may be left over from an earlier test, so they are
        // torn down before being set up anew. The economy has to exist before its transaction
        // database is used below.
        data::DataManager::getInstance()->clear();
        if (userinterface::UserInterfaceServiceLocator::isInitialized())
            userinterface::UserInterfaceServiceLocator::destroy();
        if (economy::Economy::isInitialized())
            economy::Economy::destroy();
        economy::Economy::init();
        collapse::Resources::init();
        Resources::init();
        tournament::Resources::init();
        // The first list is the price and the second the gain: 25 golden glazons for one mystery
        // box.
        economy::Economy::getInstance()->getTransactionDatabase()->addTransaction(
            CharacterSelectionScene::kCardsTransaction, CharacterSelectionScene::kCardsTransaction,
            {ResourceAmount(Resources::s_goldenGlazons, 25)}, {ResourceAmount(Resources::s_mysteryBoxes, 1)},
            economy::TransactionType::Exchange);

        characters = new userinterface::CharactersManager();
        for (const Cast& member : kCast)
        {
            const std::string name = member.name;
            std::string internal = name;
            // Lowers the first letter, so "Shiny" gets the internal name "shiny". This relies on
            // each name starting with an ASCII capital.
            internal[0] = static_cast<char>(internal[0] - 'A' + 'a');
            userinterface::CharacterInfo character(
                internal, userinterface::CharacterUIInfo("Glazons/world/common/character/spine/character.atlas",
                                                         "spine/character.json", "default", "", "", "", name));
            character.setOrder(member.order);
            // One rule for each locked character. Mystery shares the last branch with the two
            // owned ones, so it is locked without any rule that could open it.
            if (name == "Frosty")
                character.setUnlockWithLevel(level::LevelId(1, 5));
            else if (name == "Sprinkles")
                character.setUnlockWithCards(10);
            else if (name == "Royal")
                character.setUnlockWithResources({ResourceAmount(Resources::s_goldenGlazons, 200)});
            else
                character.setUnlockWithNoRules();
            characters->addCharacter(character);
        }
        // Creates the resources that count characters and cards; give below dereferences them, so
        // it cannot run earlier.
        characters->initCustomResources();
        userinterface::UserInterfaceServiceLocator::init(new glazons::ModalFactory(), nullptr, characters, nullptr);
        // Matches by display name rather than by position, so the amounts do not depend on the
        // order in the manager.
        for (const userinterface::CharacterInfo& character : characters->getCharacters())
            for (const Cast& member : kCast)
                if (character.getUIInfo().getDisplayName() == member.name && member.amount > 0)
                    give(*character.getCharacterResource(), member.amount);
        // Sorting looks at ownership, so it follows the gifts; the current character is set by
        // index, so that follows the sorting.
        characters->sortCharacters();
        characters->setCurrentCharacter(kGlazy);
        // The ribbons are sprite frames looked up by name, so their sheet is loaded before a scene
        // is built.
        stage::SpriteFrameCache::getInstance().addFramesFromSheet(std::string(CharacterSelectionScene::kRibbonSheet) +
                                                                  ".plist");
    }

    ~CharacterSelectionSceneTest() override
    {
        // Dialogs go first, while the scene they belong to still exists.
        disposeSceneModals();
        queue().reset();
        stage::Director::getInstance().reset();
        // The reset can leave the director without a view; a new one is set so that the next test
        // has a stage.
        if (stage::Director::getInstance().getView() == nullptr)
            stage::Director::getInstance().setView(stage::View::create("headless"));
        // The test's own handle is dropped before the pool is drained, so the scene can be
        // destroyed while the services it uses are still there.
        selection.reset();
        stage::ReleasePool::instance().drain();
        stage::SpriteFrameCache::getInstance().removeAll();
        if (userinterface::UserInterfaceServiceLocator::isInitialized())
            userinterface::UserInterfaceServiceLocator::destroy();
        economy::Economy::destroy();
        data::DataManager::getInstance()->clear();
    }

    // A transaction without a price, so it needs no funds. A failed assertion here returns from
    // give only and does not stop the calling test.
    static void give(const economy::Resource& resource, uint64_t count)
    {
        auto* economy = economy::Economy::getInstance();
        ASSERT_TRUE(economy->getTransactionManager()->perform(economy->getTransactionDatabase()->makeTransaction(
            "give", {}, {ResourceAmount(resource, count)}, economy::TransactionType::Gift)));
    }

    static uint64_t amount(const economy::Resource& resource)
    {
        return economy::Economy::getInstance()->getResourceStorage()->getAmount(resource);
    }

    const userinterface::CharacterInfo& character(int index) const { return characters->getCharacterAtIndex(index); }

    // The scene on stage, past the first press delay of its buttons.
    void enter()
    {
        // The scene is held by the test's handle, then given to the director. The steps that
        // follow let it go on stage and build its carousel before the scroll is used.
        selection = glazons::createAndInit<RecordingSelectionScene>();
        ASSERT_TRUE(selection);
        stage::Director::getInstance().replaceScene(selection.get());
        host.step();
        host.step();
        ASSERT_NE(selection->getScroll(), nullptr);
        settle(0.6);
    }

    void centre(int index)
    {
        // The step lets the scene react to the new centre, so its groups and labels are current
        // when this returns.
        selection->getScroll()->centerAtIndex(index);
        host.step();
    }

    stage::Node* node(const std::string& name) const { return find(selection->getBackground(), name); }
    // A missing node counts as not shown, so a false result does not prove that a node of that
    // name exists.
    bool shown(const std::string& name) const { return node(name) != nullptr && node(name)->isVisible(); }
    bool enabled(const std::string& name) const
    {
        // False for a missing node and for one that is not a widget, as well as for a disabled
        // one.
        auto* widget = dynamic_cast<stage::Widget*>(node(name));
        return widget != nullptr && widget->isEnabled();
    }

    std::vector<userinterface::Modal*> sceneModals() const { return queue().getShownModals(selection.get()); }

    // Closed as their own buttons would close them.
    void closeSceneModals()
    {
        // The loop runs over a returned copy of the list, so hiding a dialog cannot disturb it.
        // The wait then lets the closing finish before the queue is checked.
        for (userinterface::Modal* modal : sceneModals())
            modal->hideModal(false);
        settle(1.0);
        ASSERT_TRUE(sceneModals().empty());
    }

    // At the end of a test; the queue is reset afterwards.

    void disposeSceneModals()
    {
        // A test may end before it entered the scene, and then there is nothing to dispose of.
        if (!selection)
            return;
        for (userinterface::Modal* modal : sceneModals())
        {
            // Hidden and disposed of by direct calls, since no more frames run at this stage to
            // finish a closing animation.
            modal->hideModal(true);
            modal->onDispose();
        }
    }

    userinterface::ModalQueue& queue() const { return *userinterface::ModalQueue::getInstance(); }

    static skeleton::SkeletonAnimation* figure(stage::Node* characterNode)
    {
        // Gives nullptr if the child is missing or is no skeleton. The node passed in must exist.
        return dynamic_cast<skeleton::SkeletonAnimation*>(
            characterNode->getChildByName(CharacterSelectionScene::kCharacterSpineName));
    }

    // The carousel's loaded node of a character nearest to the centred slot.
    stage::Node* loadedNodeOf(int index) const
    {
        // The carousel works with slots, so each loaded slot is mapped to its element index and
        // the first match is returned. A character outside the loaded range gives nullptr, which
        // callers have to check.
        userinterface::Scroll* scroll = selection->getScroll();
        for (const auto& slot : scroll->getLoadedElements())
            if (scroll->elementIndexOfSlot(slot.first) == index)
                return slot.second;
        return nullptr;
    }

    userinterface::CharactersManager* characters = nullptr;
    // Keeps the scene readable after the director has replaced it, until the destructor lets go of
    // it.
    stage::Handle<RecordingSelectionScene> selection;
};

TEST_F(CharacterSelectionSceneTest, enteringCentresTheCurrentCharacterAndStandsItOnItsAnchor)
{
    // Set before entering, because the scene takes its first centred character from the manager
    // when it starts.
    characters->setCurrentCharacter(kShiny);
    enter();
    EXPECT_EQ(selection->getSelectedIndex(), kShiny);
    ASSERT_NE(selection->getCharacterName(), nullptr);
    EXPECT_EQ(selection->getCharacterName()->getString(), "SHINY");
    ASSERT_NE(selection->getCenteredNode(), nullptr);
    EXPECT_EQ(selection->getCenteredNode()->getLocalZOrder(), 1);
    // The same character is on stage twice: the centred carousel node plays its entry, while a
    // separate node on the anchor loops its idle animation.
    EXPECT_EQ(figure(selection->getCenteredNode())->getCurrent(0)->getAnimationName(), "book_in");

    // The current character, without a ribbon, idles on its own anchor.
    stage::Node* anchor = selection->getCurrentCharacterAnchor();
    ASSERT_NE(anchor, nullptr);
    ASSERT_EQ(anchor->getChildrenCount(), 1u);
    stage::Node* current = anchor->getChildren().front();
    EXPECT_EQ(current->getChildByName(CharacterSelectionScene::kRibbonName), nullptr);
    EXPECT_EQ(current->getPosition(), stage::Vector2(0.0f, -57.0f));
    skeleton::SkeletonAnimation* idle = figure(current);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->getCurrent(0)->getAnimationName(), "idle_01");
    EXPECT_TRUE(idle->getCurrent(0)->getLoop());
    EXPECT_FALSE(shown("livesNode"));
}

TEST_F(CharacterSelectionSceneTest, lockedCharactersAreGreyWithTheLockedRibbonAndAnOwnedOneLosesItsRibbonOnce)
{
    enter();
    // The shader program of the locked look; the figures are compared with it by pointer.
    stage::Program* inverted = stage::ProgramCache::getInstance().getProgram("KVInvertedTintShader");
    ASSERT_NE(inverted, nullptr);
    auto ribbonOf = [](stage::Node* characterNode) {
        return dynamic_cast<stage::Sprite*>(characterNode->getChildByName(CharacterSelectionScene::kRibbonName));
    };

    stage::Node* glazy = loadedNodeOf(kGlazy);
    ASSERT_NE(glazy, nullptr);
    EXPECT_EQ(ribbonOf(glazy), nullptr) << "shown before";
    EXPECT_EQ(figure(glazy)->getColor(), (stage::Rgb{255, 255, 255}));
    EXPECT_EQ(figure(glazy)->getPosition(), stage::Vector2(50.0f, 87.0f));

    stage::Node* shiny = loadedNodeOf(kShiny);
    ASSERT_NE(shiny, nullptr);
    // Owned but not yet shown, so Shiny starts with the "UNLOCKED.png" ribbon, while Glazy, shown
    // before, has none.
    ASSERT_NE(ribbonOf(shiny), nullptr);
    EXPECT_EQ(ribbonOf(shiny)->getSpriteFrameName(), "UNLOCKED.png");
    EXPECT_EQ(ribbonOf(shiny)->getPosition(), stage::Vector2(50.0f, 0.0f));

    stage::Node* frosty = loadedNodeOf(kFrosty);
    ASSERT_NE(frosty, nullptr);
    ASSERT_NE(ribbonOf(frosty), nullptr);
    EXPECT_EQ(ribbonOf(frosty)->getSpriteFrameName(), "locked.png");
    EXPECT_EQ(figure(frosty)->getColor(), (stage::Rgb{200, 200, 200}));
    ASSERT_NE(figure(frosty)->getProgramState(), nullptr);
    EXPECT_EQ(figure(frosty)->getProgramState()->getProgram(), inverted);
    // An unlocked figure may have no program state at all; that counts as nullptr, which differs
    // from the program asserted above.
    EXPECT_NE(figure(glazy)->getProgramState() != nullptr ? figure(glazy)->getProgramState()->getProgram() : nullptr,
              inverted);

    // Centring the owned, never shown character records it and fades its ribbon away.
    EXPECT_FALSE(character(kShiny).isUnlocked());
    // The record is written as soon as the character is centred, but the ribbon is still there
    // until its fade ends, within 0.6 s. The amount goes from 1 to 2.
    centre(kShiny);
    EXPECT_TRUE(character(kShiny).isUnlocked());
    ASSERT_NE(ribbonOf(selection->getCenteredNode()), nullptr) << "fades before it goes";
    settle(0.6);
    EXPECT_EQ(ribbonOf(selection->getCenteredNode()), nullptr);
    EXPECT_EQ(amount(*character(kShiny).getCharacterResource()), 2u);

    // Centring a locked one records nothing and keeps its ribbon.
    centre(kFrosty);
    settle(0.6);
    EXPECT_NE(ribbonOf(selection->getCenteredNode()), nullptr);
    EXPECT_EQ(amount(*character(kFrosty).getCharacterResource()), 0u);
}

// One row per character: the index to centre and the only group that should then be visible.
struct GroupCase
{
    CastIndex index;
    const char* group;
};

class CharacterSelectionGroupTest : public CharacterSelectionSceneTest,
                                    public ::testing::WithParamInterface<GroupCase>
{
};

TEST_P(CharacterSelectionGroupTest, theCentredCharacterShowsOnlyTheGroupOfItsRuleAndOwnership)
{
    const GroupCase& c = GetParam();
    enter();
    centre(c.index);
    EXPECT_EQ(selection->getSelectedIndex(), c.index);
    // All five groups are checked each time, so a second group left visible fails as well as a
    // missing one.
    for (const char* group :
         {"selectCharacterButton", "unlockWithCards", "unlockWithLevel", "buyCharacterButton", "unlockWithOther"})
        EXPECT_EQ(shown(group), std::string(group) == c.group) << group;
    // Only these two groups are buttons themselves, and a hidden one must not stay enabled.
    for (const char* button : {"selectCharacterButton", "buyCharacterButton"})
        EXPECT_EQ(enabled(button), std::string(button) == c.group) << button;

    switch (c.index)
    {
    case kSprinkles:
        EXPECT_EQ(textOf(node("cardsLabel")), "0/10");
        ASSERT_EQ(node("cardFrontAnchor")->getChildrenCount(), 1u);
        EXPECT_NE(dynamic_cast<glazons::CardNode*>(node("cardFrontAnchor")->getChildren().front()), nullptr);
        break;
    case kFrosty:
        EXPECT_EQ(textOf(node("completeWorld")),
                  "complete level " +
                      std::to_string(level::LevelManager::getInstance()->getAbsoluteLevelNumber(level::LevelId(1, 5))));
        break;
    case kRoyal:
        EXPECT_EQ(textOf(node("characterPrice")), "200");
        break;
    default:
        break;
    }

    // Between two characters, and while disabled, nothing is offered.
    selection->setEnabled(false);
    for (const char* group :
         {"selectCharacterButton", "unlockWithCards", "unlockWithLevel", "buyCharacterButton", "unlockWithOther"})
        EXPECT_FALSE(shown(group)) << group;
    // Enabling brings the group back without centring the character again.
    selection->setEnabled(true);
    EXPECT_TRUE(shown(c.group));
}

INSTANTIATE_TEST_SUITE_P(Rules, CharacterSelectionGroupTest,
                         ::testing::Values(GroupCase{kGlazy, "selectCharacterButton"},
                                           GroupCase{kShiny, "selectCharacterButton"},
                                           GroupCase{kSprinkles, "unlockWithCards"},
                                           GroupCase{kFrosty, "unlockWithLevel"},
                                           GroupCase{kRoyal, "buyCharacterButton"},
                                           GroupCase{kMystery, "unlockWithOther"}),
                         [](const ::testing::TestParamInfo<GroupCase>& info) {
                             // Names each case after its character, which again relies on kCast
                             // following the sorted order.
                             return std::string(kCast[info.param.index].name);
                         });

TEST_F(CharacterSelectionSceneTest, theCardsUnlockOnlyOnceTheCardsReachTheNeed)
{
    enter();
    // One card short of the need of 10, so the label counts up but the button stays disabled.
    give(*character(kSprinkles).getCardResource(), 9);
    centre(kSprinkles);
    EXPECT_EQ(textOf(node("cardsLabel")), "9/10");
    EXPECT_FALSE(enabled("unlockWithCardsButton"));

    give(*character(kSprinkles).getCardResource(), 1);
    // Moves away and back, so the group is filled again with the new count. This second filling is
    // also what could leave two cards on the anchor.
    centre(kGlazy);
    centre(kSprinkles);
    EXPECT_EQ(textOf(node("cardsLabel")), "10/10");
    ASSERT_TRUE(enabled("unlockWithCardsButton"));
    EXPECT_EQ(node("cardFrontAnchor")->getChildrenCount(), 1u) << "the card is replaced, not added";

    tap(node("unlockWithCardsButton"));
    EXPECT_TRUE(character(kSprinkles).isUsable());
    EXPECT_TRUE(character(kSprinkles).isUnlocked()) << "recorded as shown at once";
    EXPECT_TRUE(shown("selectCharacterButton"));
    EXPECT_FALSE(shown("unlockWithCards"));
    settle(0.6);
    // After unlocking, the figure leaves the locked grey of 200 for (0, 0, 0), not for the white
    // of a character that was usable from the start.
    EXPECT_EQ(figure(selection->getCenteredNode())->getColor(), (stage::Rgb{0, 0, 0}));
    EXPECT_EQ(selection->getCenteredNode()->getChildByName(CharacterSelectionScene::kRibbonName), nullptr);
}

TEST_F(CharacterSelectionSceneTest, buyingACharacterSpendsItsPrice)
{
    enter();
    // 250 - 200 leaves 50. The price is covered, so no dialog may appear.
    give(Resources::s_goldenGlazons, 250);
    centre(kRoyal);
    tap(node("buyCharacterButton"));
    EXPECT_TRUE(character(kRoyal).isUsable());
    EXPECT_EQ(amount(Resources::s_goldenGlazons), 50u);
    EXPECT_TRUE(shown("selectCharacterButton"));
    EXPECT_TRUE(sceneModals().empty());
}

TEST_F(CharacterSelectionSceneTest, choosingAnotherCharacterTellsTheAnalyticsBothNamesAndTheCurrentOneNothing)
{
    enter();
    // Glazy is already the current character, so choosing it again changes nothing and reports
    // nothing.
    tap(node("selectCharacterButton"));
    EXPECT_TRUE(selection->events.empty());
    EXPECT_EQ(characters->getCurrentIndex(), kGlazy);

    // Lets the press delay of the button pass, since the same button is tapped again.
    settle(0.6);
    centre(kShiny);
    tap(node("selectCharacterButton"));
    EXPECT_EQ(characters->getCurrentCharacter().getInternalName(), "shiny");
    ASSERT_EQ(selection->events.size(), 1u);
    EXPECT_EQ(selection->events[0].first, "change_character");
    // The event carries the display names "Glazy" and "Shiny", while the manager is checked by the
    // internal name "shiny".
    data::Value expected(data::Value::kMap);
    expected["old_character"] = data::Value("Glazy");
    expected["new_character"] = data::Value("Shiny");
    EXPECT_EQ(selection->events[0].second, expected);
    stage::Node* anchor = selection->getCurrentCharacterAnchor();
    // The newly chosen character replaces the old one on the anchor, so there is still a single
    // child.
    ASSERT_EQ(anchor->getChildrenCount(), 1u);
    EXPECT_EQ(figure(anchor->getChildren().front())->getCurrent(0)->getAnimationName(), "idle_01");
}

TEST_F(CharacterSelectionSceneTest, cardsAreBoughtOnlyWhenAffordedAndTheirBoxesOpenFromTheCardsTable)
{
    enter();
    EXPECT_EQ(textOf(node("cardsPriceText")), "25");
    // The purse is empty here, so the price of 25 cannot be paid. A dialog opens all the same,
    // which is why its type is checked and not only the count.
    tap(node("buyCardsButton"));
    host.step();
    ASSERT_EQ(sceneModals().size(), 1u);
    EXPECT_EQ(dynamic_cast<glazons::MysteryBoxesModal*>(sceneModals().front()), nullptr)
        << "the cannot-afford dialog instead";
    closeSceneModals();

    give(Resources::s_goldenGlazons, 30);
    tap(node("buyCardsButton"));
    // The dialog goes through the queue, so a frame is needed before it counts as shown.
    host.step();
    ASSERT_EQ(sceneModals().size(), 1u);
    auto* boxes = dynamic_cast<glazons::MysteryBoxesModal*>(sceneModals().front());
    ASSERT_NE(boxes, nullptr);
    EXPECT_EQ(boxes->getConfigPath(), "mysteryBoxesCards.json");
    // 30 - 25 leaves 5, so the price is taken once, before the boxes are opened.
    EXPECT_EQ(amount(Resources::s_goldenGlazons), 5u);
    EXPECT_FALSE(shown("selectCharacterButton")) << "the scene is disabled under the dialog";
}

TEST_F(CharacterSelectionSceneTest, theBackKeyWaitsForTheDialogThenLeavesForTheWorldMapThroughLoading)
{
    enter();
    // The boxes ignore the back key themselves, so only the scene could act on it.
    give(Resources::s_goldenGlazons, 25);
    tap(node("buyCardsButton"));
    host.step();
    ASSERT_EQ(sceneModals().size(), 1u);
    host.backKey();
    // Half a second of frames in which a scene change would have begun; the selection scene must
    // still be running.
    settle(0.5);
    EXPECT_EQ(stage::Director::getInstance().getRunningScene(), selection.get());

    closeSceneModals();
    host.backKey();
    glazons::LoadingScene* loading = nullptr;
    // The change takes some frames, so the running scene is polled. The cast fails for the
    // selection scene and succeeds once the loading scene has taken over.
    ASSERT_TRUE(host.runUntil(
        [&]() {
            loading = dynamic_cast<glazons::LoadingScene*>(stage::Director::getInstance().getRunningScene());
            return loading != nullptr;
        },
        2.0));
    // The loading scene builds its destination some time after it starts, so this is a second wait
    // with a longer limit.
    ASSERT_TRUE(host.runUntil([&]() { return loading->getDestinationScene() != nullptr; }, 5.0));
    EXPECT_NE(dynamic_cast<glazons::SinglePlayerMapScene*>(loading->getDestinationScene()), nullptr);
}

} // namespace
} // namespace korvane::test
