// The mystery-box dialog on the headless stage: the box's intro, the first-time bubble, the opening
// on the drawn reward, the card reveal with its credits, floating cards on the box's bones, the
// summary's timing, and the close callback that runs once.
#include "collapse/KVResources.h"
#include "data/KVDataManager.h"
#include "economy/KVEconomy.h"
#include "game/Controllers/UI/GZTutorialNodeController.h"
#include "game/GZResources.h"
#include "game/Nodes/GZCardNode.h"
#include "game/Nodes/GZCardsRevealNode.h"
#include "game/Nodes/Modals/GZMysteryBoxesModal.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/AudioPlayer.h"
#include "tests/game/Nodes/Modals/GZGameModalFixture.h"
#include "tournament/KVResources.h"
#include "userinterface/Character/KVCharactersManager.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Nodes/Base/KVButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace korvane::test {
namespace {

using economy::ResourceAmount;
using glazons::CardsRevealNode;
using glazons::MysteryBoxesModal;
using glazons::Resources;

// The timing checks shift their waits by a few of these, so that one check lands just before a
// deadline and the next just after it.
constexpr double kFrame = 1.0 / 60.0;

// Sets up the economy and saved data for each test and offers helpers that open a dialog with a
// chosen reward, tap it and turn its cards. Tests share two fields: the handle on the latest
// dialog and the count of its close callbacks. A test about cards must call installCharacters()
// before open(), because the reveal draws on those characters.
class MysteryBoxesModalTest : public GameModalFixture
{
protected:
    MysteryBoxesModalTest()
    {
        // Saved values go first, so a flag left by an earlier test, such as the one for the
        // first-time bubble, can't change what this one sees. The economy then exists before the
        // three sets of resources are initialised.
        data::DataManager::getInstance()->clear();
        economy::Economy::init();
        collapse::Resources::init();
        Resources::init();
        tournament::Resources::init();
    }

    ~MysteryBoxesModalTest() override
    {
        // Dialogs and nodes are let go before the services below. The pool is drained while the
        // characters, the economy and the saved data still exist, so nodes freed there can still
        // reach them.
        queue().reset();
        if (scene)
            scene->removeAllChildren();
        // A dialog still open when the test ends gives up the reference it holds on itself.
        if (held)
            held->onDispose();
        // Dropped before the drain, so that this handle is not what keeps the dialog alive past
        // it.
        held.reset();
        stage::ReleasePool::instance().drain();
        // Only tests that called installCharacters() have set up the locator; the gold and sound
        // tests never do.
        if (userinterface::UserInterfaceServiceLocator::isInitialized())
            userinterface::UserInterfaceServiceLocator::destroy();
        economy::Economy::destroy();
        data::DataManager::getInstance()->clear();
    }

    // One character collecting cards (usable already when asked) and one free character.
    void installCharacters(unsigned long long cardsToUnlock, bool alreadyUsable)
    {
        // Handed to the locator as a raw pointer below; the fixture never deletes it itself.
        auto* characters = new userinterface::CharactersManager();
        userinterface::CharacterInfo cards(
            "cardy", userinterface::CharacterUIInfo("Glazons/world/common/character/spine/character.atlas",
                                                    "spine/character.json", "default", "", "", "", "Cardy"));
        cards.setUnlockWithCards(cardsToUnlock);
        userinterface::CharacterInfo free(
            "free", userinterface::CharacterUIInfo("Glazons/world/common/character/spine/character.atlas",
                                                   "spine/character.json", "default", "", "", "", "Free"));
        free.setUnlockWithNoRules();
        // The order matters: cardCharacter() reads index 0, and the reveal's dropped characters
        // are compared with that same index.
        characters->addCharacter(cards);
        characters->addCharacter(free);
        // Runs once both characters are in the manager, and before give() below asks for the card
        // character's own resource.
        characters->initCustomResources();
        userinterface::UserInterfaceServiceLocator::init(nullptr, nullptr, characters, nullptr);
        // One unit of the character's own resource makes it usable from the start, so each card
        // dropped for it counts as a repeat.
        if (alreadyUsable)
            give(*cardCharacter().getCharacterResource(), 1);
    }

    static const userinterface::CharacterInfo& cardCharacter()
    {
        // Needs installCharacters() to have run, since that is what sets up the locator.
        return userinterface::UserInterfaceServiceLocator::getInstance()->getCharactersManager()->getCharacterAtIndex(0);
    }

    static uint64_t amount(const economy::Resource& resource)
    {
        return economy::Economy::getInstance()->getResourceStorage()->getAmount(resource);
    }

    static void give(const economy::Resource& resource, uint64_t count)
    {
        auto* economy = economy::Economy::getInstance();
        // Nothing is paid and the count is received, as a gift. A failed ASSERT leaves only this
        // helper, so the calling test is marked as failed but carries on.
        ASSERT_TRUE(economy->getTransactionManager()->perform(economy->getTransactionDatabase()->makeTransaction(
            "give", {}, {ResourceAmount(resource, count)}, economy::TransactionType::Gift)));
    }

    // A dialog whose first drawn reward is the wanted one, pushed with one box in hand.
    MysteryBoxesModal* open(const ResourceAmount& wanted, const std::string& path = "mysteryBoxes.json")
    {
        MysteryBoxesModal* dialog = MysteryBoxesModal::create();
        EXPECT_NE(dialog, nullptr);
        held = dialog;
        dialog->setConfigPath(path);
        auto& table = dialog->getMysteryBoxManager().getTable();
        // Replaces the random draw with a fixed one that lands in the middle of the wanted entry's
        // share, away from rounding at its edges. With weights 0.2 and 0.3 and the second entry
        // wanted, the draw is (0.2 + 0.15) * 2^32 = 1503238553. The weights are taken as fractions
        // of one. The table is captured by reference and its entries are read at draw time, while
        // the reward is copied because the parameter ends with open().
        table.setSource([&table, wanted] {
            double sum = 0.0;
            for (const auto& entry : table.getEntries())
            {
                if (entry.second == wanted)
                    return static_cast<uint32_t>((sum + entry.first * 0.5) * 4294967296.0);
                sum += entry.first;
            }
            // A lambda that returns a value can't use ASSERT, so the failure is recorded and a
            // draw of 0 is returned.
            ADD_FAILURE() << "the reward table has no " << wanted.getResource().getId();
            return 0u;
        });
        dialog->setCloseCallback([this] { ++closes; });
        // The box has to be in hand before the dialog is pushed; tapping spends it, and the first
        // test then finds a balance of zero.
        give(Resources::s_mysteryBoxes, 1);
        queue().pushModal(dialog);
        // One step is enough for the dialog to appear with its intro just begun, which is the
        // state callers check first.
        host.step();
        return dialog;
    }

    void tapBox(MysteryBoxesModal* dialog) { tap(dialog->getBoxButton()); }

    bool isShown(MysteryBoxesModal* dialog)
    {
        // Compares pointers only, which is sound after the close because the fixture's handle
        // still keeps the dialog alive.
        const auto shown = queue().getShownModals(scene.get());
        return std::find(shown.begin(), shown.end(), dialog) != shown.end();
    }

    // Opens a cards box and waits until the three cards are laid out on the box.
    CardsRevealNode* openCards(MysteryBoxesModal* dialog)
    {
        // Outlasts the intro, during which the box is disabled and a tap would do nothing.
        settle(1.1);
        tapBox(dialog);
        // The reveal exists as soon as the tap is handled, but its cards are laid out only after
        // the wait below. A null result is reported here and still returned, because a function
        // with a return value can't use ASSERT.
        CardsRevealNode* reveal = dialog->getCardsRevealNode();
        EXPECT_NE(reveal, nullptr);
        settle(1.1); // "box_cards_jump_in"
        return reveal;
    }

    void turn(CardsRevealNode* reveal, int index)
    {
        // Button names count from zero, whereas the box's flip animations count from one: index 2
        // plays "box_card_flip_03".
        tap(find(reveal, "characterButton_" + std::to_string(index)));
    }

    // Frame by frame up to the frame in which the last card counts as shown.
    void untilAllShown(CardsRevealNode* reveal)
    {
        // Stepping single frames stops within a frame of the moment the last card counts, so the
        // waits that follow can be measured from it. The limit of 200 frames turns a reveal that
        // never finishes into a failure instead of a hang.
        for (int frame = 0; frame < 200 && reveal->getCardsShown() < 3; ++frame)
            host.step();
        ASSERT_EQ(reveal->getCardsShown(), 3);
    }

    // Keeps the latest dialog alive after it has closed, so tests can still call its handlers and
    // read its nodes. A second open() replaces it.
    stage::Handle<MysteryBoxesModal> held;
    // Counts each run of the close callback, so a second run shows up as 2. A test that opens two
    // dialogs sets it back to zero in between.
    int closes = 0;
};

// Follows the path without cards: the tap pays the reward at once, the opening plays, and the
// dialog closes by itself.
TEST_F(MysteryBoxesModalTest, theBubbleShowsOnTheFirstBoxEverAndAGoldBoxOpensAndClosesOnce)
{
    MysteryBoxesModal* first = open(ResourceAmount(Resources::s_goldenGlazons, 5));
    ASSERT_NE(first->getBoxButton(), nullptr);
    EXPECT_FALSE(first->isEnabled()) << "disabled while the box smashes in";
    EXPECT_FALSE(first->getBoxButton()->isEnabled());
    EXPECT_EQ(first->getBoxAnimation()->getCurrent(0)->getAnimationName(), "intro_stars_smash");
    EXPECT_EQ(first->getBoxButton()->getPressDelayTime(), 0);
    EXPECT_FALSE(first->isTutorialShown());
    settle(1.1);
    EXPECT_TRUE(first->isEnabled());
    EXPECT_TRUE(first->isTutorialShown());
    // The flag is saved when the bubble appears, not when the box is tapped.
    EXPECT_TRUE(data::DataManager::getInstance()->getBool(MysteryBoxesModal::kDataKeyTutorialShown, false));

    host.backKey(); // ignored: only the box closes the dialog
    settle(0.5);
    EXPECT_TRUE(isShown(first));

    // Read before the tap, so the checks measure the gain and don't depend on the starting
    // balance.
    const uint64_t gold = amount(Resources::s_goldenGlazons);
    tapBox(first);
    EXPECT_EQ(first->getTapCount(), 1);
    EXPECT_FALSE(first->isTutorialShown());
    EXPECT_FALSE(first->isEnabled());
    // The skin's name joins the reward's resource and its amount with a colon.
    EXPECT_EQ(first->getBoxAnimation()->getSkin(), "goldenGlazons:5");
    EXPECT_FALSE(first->isCharacterCardsReward());
    EXPECT_EQ(amount(Resources::s_goldenGlazons), gold + 5);
    EXPECT_EQ(amount(Resources::s_mysteryBoxes), 0u);
    // Neither a second tap nor the back key during the opening may close the dialog early or pay
    // again; the gold is compared once more at the end.
    tapBox(first);
    host.backKey();
    EXPECT_EQ(closes, 0) << "closes when the opening is over";
    settle(1.1); // "outro_box_open"
    EXPECT_EQ(closes, 1);
    // Calls the handler directly on the closed dialog, which must not run the callback a second
    // time.
    first->onBackClicked(nullptr);
    settle();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(isShown(first));
    EXPECT_EQ(amount(Resources::s_goldenGlazons), gold + 5);

    // Any later box, whoever opens it, comes without the bubble.
    closes = 0;
    // Opened in the same test on purpose, because the saved flag would be cleared by a new
    // fixture.
    MysteryBoxesModal* second = open(ResourceAmount(Resources::s_bowlingBalls, 1));
    settle(1.1);
    EXPECT_TRUE(second->isEnabled());
    EXPECT_FALSE(second->isTutorialShown());
    tapBox(second);
    EXPECT_EQ(second->getBoxAnimation()->getSkin(), "bowlingBalls:1");
    settle(1.1);
    EXPECT_EQ(closes, 1);
}

// The effects played so far whose file names one of the box's sounds.
std::vector<std::string> boxSounds()
{
    std::vector<std::string> sounds;
    // Keeps the order of play and any repeats, so a sound played twice would be listed twice. A
    // line counts only if it starts with "playEffect " and holds the name between a slash and a
    // dot, which rules out longer names that merely contain it.
    for (const std::string& line : stage::AudioPlayer::getInstance().getJournal())
        for (const char* sound : {"mystery_appear", "mystery_break4"})
            if (line.rfind("playEffect ", 0) == 0 && line.find(std::string("/") + sound + ".") != std::string::npos)
                sounds.push_back(sound);
    return sounds;
}

TEST_F(MysteryBoxesModalTest, theBoxSoundsAsItSmashesInAndAgainWhenTappedOpen)
{
    settle(); // past the guard against an effect repeated at once, which counts from the clock's start
    // The player is shared, so earlier entries are dropped before the dialog can add its own.
    stage::AudioPlayer::getInstance().clearJournal();
    MysteryBoxesModal* dialog = open(ResourceAmount(Resources::s_goldenGlazons, 5));
    EXPECT_EQ(boxSounds(), std::vector<std::string>({"mystery_appear"}));
    settle(1.1);
    EXPECT_EQ(boxSounds(), std::vector<std::string>({"mystery_appear"})) << "nothing more until the tap";
    tapBox(dialog);
    EXPECT_EQ(boxSounds(), std::vector<std::string>({"mystery_appear", "mystery_break4"}));
    settle(1.1);
    EXPECT_EQ(closes, 1);
}

TEST_F(MysteryBoxesModalTest, threeRepeatsPayThreeGoldAtOnceAndOnlyTheRepeatsLabelFadesIn)
{
    installCharacters(10, true);
    MysteryBoxesModal* dialog = open(ResourceAmount(Resources::s_characterCards, 3), "mysteryBoxesCards.json");
    settle(1.1);
    // Taken before the tap, since the repeats are paid during it.
    const uint64_t gold = amount(Resources::s_goldenGlazons);
    tapBox(dialog);
    EXPECT_TRUE(dialog->isCharacterCardsReward());
    EXPECT_EQ(dialog->getBoxAnimation()->getSkin(), "characterCards:3");
    CardsRevealNode* reveal = dialog->getCardsRevealNode();
    ASSERT_NE(reveal, nullptr);
    EXPECT_EQ(amount(Resources::s_goldenGlazons), gold + 3) << "credited before any card is shown";
    EXPECT_EQ(reveal->getRepeatedCards(), 3);
    EXPECT_EQ(reveal->getCharactersUnlocked(), 0);
    // All three drops are the character at index 0; the free one at index 1 is not dropped.
    EXPECT_EQ(reveal->getDroppedCharacters(), (std::vector<int>{0, 0, 0}));
    EXPECT_FALSE(dialog->getBoxAnimation()->isVisible()) << "the reveal's own box replaces it";
    EXPECT_EQ(reveal->getSkeletonAnchor()->getName(), "box_cards_jump_in");
    EXPECT_EQ(reveal->getSkeletonAnchor()->getSkin(), "characterCards:3");
    EXPECT_EQ(reveal->getCard(0), nullptr) << "laid out once the cards jumped in";
    settle(1.1);
    // The node is still found under the name of its first animation, although it has moved on to
    // the loop by now.
    stage::Node* sun = find(dialog, "box_open_bg_sun_in");
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(static_cast<skeleton::SkeletonAnimation*>(sun)->getCurrent(0)->getAnimationName(), "box_open_bg_sun_loop");
    EXPECT_EQ(textOf(find(reveal, "repeatedLabel")), "3 repeated cards: +3 golden glazons");
    // The text is filled in even for a count of zero; whether the label is seen depends on its
    // opacity, checked further down.
    EXPECT_EQ(textOf(find(reveal, "charactersLabel")), "0 new characters unlocked");

    turn(reveal, 0);
    turn(reveal, 1);
    turn(reveal, 1); // a card turns once
    turn(reveal, 2);
    // For the card at index 2 the flip runs on the box's track 3 and the bounce on the book's
    // track 2, though both names end in 03.
    EXPECT_EQ(reveal->getSkeletonAnchor()->getCurrent(3)->getAnimationName(), "box_card_flip_03");
    EXPECT_EQ(reveal->getCharacterBook()->getCurrent(2)->getAnimationName(), "character_book_bounce_03");
    // Stops five frames short of 1.5 s after the last turn, when the last card must not count as
    // shown yet.
    settle(1.5 - 5 * kFrame);
    EXPECT_LT(reveal->getCardsShown(), 3);
    untilAllShown(reveal);
    EXPECT_EQ(reveal->getCharacterBook()->getCurrent(0)->getAnimationName(), "character_book_out");
    // One label takes 0.2 s plus 2.5 s. This wait ends at about 2.67 s, and the three frames added
    // below reach about 2.72 s, so the close has to fall between the two.
    settle(2.7 - 2 * kFrame);
    EXPECT_EQ(find(reveal, "charactersLabel")->getOpacity(), 0);
    EXPECT_EQ(find(reveal, "repeatedLabel")->getOpacity(), 255);
    EXPECT_EQ(closes, 0);
    settle(3 * kFrame);
    EXPECT_EQ(closes, 1) << "2.7 s after the last card";
    settle();
    EXPECT_FALSE(isShown(dialog));
    EXPECT_EQ(amount(Resources::s_goldenGlazons), gold + 3);
}

TEST_F(MysteryBoxesModalTest, theDropThatCompletesACharacterUnlocksItOnceAndLaterDropsOfItAreRepeats)
{
    // One card is enough to unlock, so the first drop completes the character and the other two
    // become repeats, worth one gold each: 1 + 2 = 3 drops.
    installCharacters(1, false);
    MysteryBoxesModal* dialog = open(ResourceAmount(Resources::s_characterCards, 1));
    const uint64_t gold = amount(Resources::s_goldenGlazons);
    CardsRevealNode* reveal = openCards(dialog);
    EXPECT_TRUE(cardCharacter().isUsable());
    EXPECT_EQ(reveal->getCharactersUnlocked(), 1);
    EXPECT_EQ(reveal->getRepeatedCards(), 2);
    EXPECT_EQ(amount(Resources::s_goldenGlazons), gold + 2);
    EXPECT_EQ(amount(Resources::s_characterCards), 0u) << "the box's card went to the character";
    EXPECT_EQ(textOf(find(reveal, "charactersLabel")), "1 new characters unlocked");

    for (int i = 0; i < 3; ++i)
        turn(reveal, i);
    untilAllShown(reveal);
    // By now both labels have faded in, the second one included.
    settle(1.5 + 2 * kFrame);
    EXPECT_EQ(find(reveal, "charactersLabel")->getOpacity(), 255);
    EXPECT_EQ(find(reveal, "repeatedLabel")->getOpacity(), 255);
    // Together with the wait above this comes to 5.2 s less two frames; three more frames pass the
    // deadline by one.
    settle(5.2 - 1.5 - 4 * kFrame);
    EXPECT_EQ(closes, 0);
    settle(3 * kFrame);
    EXPECT_EQ(closes, 1) << "0.2 s and 2.5 s for each label";
}

TEST_F(MysteryBoxesModalTest, cardsStillCollectingShowNoSummaryAndFinishAFifthOfASecondAfterTheLast)
{
    // Ten cards are needed, so three drops leave the character at 3 of 10: neither a repeat nor an
    // unlock, and nothing for the summary to tell.
    installCharacters(10, false);
    MysteryBoxesModal* dialog = open(ResourceAmount(Resources::s_characterCards, 3), "mysteryBoxesCards.json");
    CardsRevealNode* reveal = openCards(dialog);
    EXPECT_EQ(cardCharacter().getCurrentCards(), 3u);
    EXPECT_FALSE(cardCharacter().isUsable());
    EXPECT_EQ(reveal->getRepeatedCards() + reveal->getCharactersUnlocked(), 0);
    for (int i = 0; i < 3; ++i)
        turn(reveal, i);
    untilAllShown(reveal);
    // About 0.17 s after the last card the dialog is still open; at about 0.22 s it has closed.
    settle(0.2 - 2 * kFrame);
    EXPECT_EQ(closes, 0);
    settle(3 * kFrame);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(find(reveal, "charactersLabel")->getOpacity(), 0);
    EXPECT_EQ(find(reveal, "repeatedLabel")->getOpacity(), 0);
}

TEST_F(MysteryBoxesModalTest, cardsFollowTheirSlotsBonesFloatUntilTurnedAndShowOnlyWithTheFront)
{
    installCharacters(10, false);
    MysteryBoxesModal* dialog = open(ResourceAmount(Resources::s_characterCards, 3), "mysteryBoxesCards.json");
    CardsRevealNode* reveal = openCards(dialog);
    skeleton::SkeletonAnimation* box = reveal->getSkeletonAnchor();
    stage::Node* spineAnchor = box->getParent();
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        glazons::CardNode* card = reveal->getCard(i);
        ASSERT_NE(card, nullptr);
        EXPECT_FALSE(card->isVisible()) << "the slot shows the card's back";
        EXPECT_EQ(find(card, "backImage"), nullptr);
        EXPECT_EQ(find(card, "cardFront"), nullptr);
        // The card node carries just the figure here, with neither a back nor a front image of its
        // own.
        EXPECT_EQ(find(card, "characterAnchor")->getChildrenCount(), 1u);
        stage::Node* anchor = card->getParent();
        // The slots for the cards start at 2: card 0 sits on "prize_item2" and card 2 on
        // "prize_item4".
        skeleton::Bone* bone = box->findSlot("prize_item" + std::to_string(i + 2))->getBone();
        EXPECT_FLOAT_EQ(anchor->getScaleX(), bone->getWorldScaleX());
        // The bone's coordinates are relative to its skeleton, so the box's position is added
        // before the parent converts them to the stage. The card's place is converted too, which
        // lets the two be compared whatever their parents are.
        const stage::Vector2 onBone = spineAnchor->convertToWorld(
            stage::Vector2(bone->getWorldX(), bone->getWorldY()) + box->getPosition());
        const stage::Vector2 placed = anchor->getParent()->convertToWorld(anchor->getPosition());
        EXPECT_NEAR(placed.x, onBone.x, 0.01);
        EXPECT_NEAR(placed.y, onBone.y, 0.5) << "the floating moved the bone after the card was placed";
        // The button has to lie exactly where the card is, or a tap on the card would miss it.
        EXPECT_EQ(find(reveal, "characterButton_" + std::to_string(i))->getPosition(), anchor->getPosition());
        EXPECT_TRUE(find(reveal, "characterButton_" + std::to_string(i))->isVisible());
    }

    // Over one float cycle the first card rises and falls 25 points about its start on the bone.
    stage::Node* anchor = reveal->getCard(0)->getParent();
    float low = anchor->getPosition().y;
    float high = low;
    // 250 frames, ten more than four seconds at 60 a second, so both the highest and the lowest
    // point are met. A swing of 25 points each way gives the 50 expected below.
    for (int frame = 0; frame < 4 * 60 + 10; ++frame)
    {
        host.step();
        low = std::min(low, anchor->getPosition().y);
        high = std::max(high, anchor->getPosition().y);
    }
    EXPECT_NEAR(high - low, 50.0f, 0.5f);
    ASSERT_TRUE(reveal->isFloating(0));

    turn(reveal, 0);
    EXPECT_FALSE(reveal->isFloating(0));
    // Taken right after the turn, so it records where the floating stopped and not the card's
    // start on the bone.
    const stage::Vector2 turnedAt = anchor->getPosition();
    settle(0.5);
    EXPECT_TRUE(reveal->getCard(0)->isVisible()) << "the flip shows the front";
    EXPECT_FALSE(reveal->getCard(1)->isVisible());
    EXPECT_NEAR(anchor->getPosition().y, turnedAt.y, 0.5f) << "a turned card stays where it is";
    // Another look half a float cycle later; a card that was still floating could hardly be near
    // the same height at both checks.
    settle(2.0);
    EXPECT_NEAR(anchor->getPosition().y, turnedAt.y, 0.5f);
}

TEST_F(MysteryBoxesModalTest, theWonDialogsContinuationRunsOnceWhenTheRevealCloses)
{
    installCharacters(10, true);
    MysteryBoxesModal* dialog = open(ResourceAmount(Resources::s_characterCards, 1));
    CardsRevealNode* reveal = openCards(dialog);
    // The back key is ignored during the reveal as well, so the dialog must still be shown
    // afterwards.
    host.backKey();
    settle(0.2);
    EXPECT_TRUE(isShown(dialog));
    for (int i = 0; i < 3; ++i)
        turn(reveal, i);
    // 1.5 s for the last flip, 2.7 s for a summary with one label, as the character is usable and
    // all drops are repeats, and 0.1 s to spare.
    settle(1.5 + 2.7 + 0.1);
    EXPECT_EQ(closes, 1);
    dialog->onBackClicked(nullptr);
    host.backKey();
    // Longer than the 2.7 s summary, so a closing countdown started again by these calls would
    // have time to show itself.
    settle(3.0);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(isShown(dialog));
}

struct CardCase
{
    // Decides whether the card has a "backImage" at all, whichever side is up.
    bool withBackground;
    // Chooses which of the front and back nodes is visible; the other one is hidden.
    bool backShown;
};

// Builds on the plain modal fixture, because a single card needs neither the economy nor the
// character services.
class CardNodeTest : public GameModalFixture, public ::testing::WithParamInterface<CardCase>
{
};

TEST_P(CardNodeTest, aCardShowsTheCharacterOnTheSideAndWithTheBackgroundAsked)
{
    const CardCase& c = GetParam();
    userinterface::CharacterInfo character(
        "cardy", userinterface::CharacterUIInfo("Glazons/world/common/character/spine/character.atlas",
                                                "spine/character.json", "default", "", "", "", "Cardy"));
    // The card gets the character's address. The character is declared first, so it is destroyed
    // after the handle and outlives the card.
    stage::Handle<glazons::CardNode> card(glazons::createCardNode(&character, c.withBackground, c.backShown));
    ASSERT_TRUE(card);
    EXPECT_EQ(find(card.get(), "frontNode")->isVisible(), !c.backShown);
    EXPECT_EQ(find(card.get(), "backNode")->isVisible(), c.backShown);
    EXPECT_EQ(find(card.get(), "backImage") != nullptr, c.withBackground);
    ASSERT_EQ(find(card.get(), "characterAnchor")->getChildrenCount(), 1u);
    auto* figure = dynamic_cast<skeleton::SkeletonAnimation*>(find(card.get(), "characterAnchor")->getChildren()[0]);
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->getPosition(), stage::Vector2(0, 57));
    EXPECT_EQ(figure->getCurrent(0)->getAnimationName(), "book_in");
    EXPECT_NE(find(card.get(), "cardFront"), nullptr);
    // Removing the front image takes it out of the tree, not just out of sight, so a search by
    // name finds nothing.
    card->removeFrontImage();
    EXPECT_EQ(find(card.get(), "cardFront"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Sides, CardNodeTest,
                         ::testing::Values(CardCase{true, false}, CardCase{false, false}, CardCase{true, true}),
                         [](const ::testing::TestParamInfo<CardCase>& info) {
                             // Gives each case a readable name, such as "backgroundFront" for
                             // {true, false} and "bareFront" for {false, false}. GoogleTest wants
                             // these names to be unique and made of letters, digits or
                             // underscores.
                             return std::string(info.param.withBackground ? "background" : "bare") +
                                    (info.param.backShown ? "Back" : "Front");
                         });

} // namespace
} // namespace korvane::test
