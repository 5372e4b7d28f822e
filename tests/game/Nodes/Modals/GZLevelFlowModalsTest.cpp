// The game's out-of-moves, buy-moves, level-lost and pause dialogs on a real level screen: what
// they show, what each button asks of the level, the rising price of moves, the rewarded video and
// the friends' scores through stand-ins of the platform services.
#include "collapse/DataModels/KVLevelDataModel.h"
#include "collapse/DataModels/KVLevelLimit.h"
#include "collapse/Goals/KVLevelGoalClearHoney.h"
#include "collapse/Goals/KVLevelGoalPunk.h"
#include "collapse/Goals/KVLevelGoalScore.h"
#include "collapse/KVResources.h"
#include "collapse/KVSwap.h"
#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "economy/ResourceStorage/KVSimpleResourceStorage.h"
#include "economy/Transactions/KVTransactionDatabase.h"
#include "game/GZClearBearsGoal.h"
#include "game/GZClearDinosGoal.h"
#include "game/GZClearLadybugsGoal.h"
#include "game/GZClearMagicGoal.h"
#include "game/GZClimberGoal.h"
#include "game/GZNodeReaders.h"
#include "game/GZResources.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/Modals/GZBuyMoreMovesModal.h"
#include "game/Nodes/Modals/GZLevelLimitReachedModal.h"
#include "game/Nodes/Modals/GZLevelLostModal.h"
#include "game/Nodes/Modals/GZLevelPauseModal.h"
#include "game/Nodes/Modals/GZModalPattern.h"
#include "game/Nodes/Modals/GZWaitingModal.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Widgets.h"
#include "tests/support/GZLevelSceneFixture.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "userinterface/Nodes/Base/KVButton.h"
#include "userinterface/Utility/KVNodeUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace korvane::test {
namespace {

using data::Value;
using userinterface::Modal;

// The platform's ads, analytics and social network as the dialogs see them.
struct FakePlatform
{
    bool canView = true;
    bool loadedAtOpen = true;
    // Asked separately from loadedAtOpen, since a video on offer when the dialog opened may be
    // gone by the time the button is pressed.
    bool loadedAtPress = true;
    // False: the Java side refuses to start the video.
    bool videoStarts = true;
    std::vector<native::KVAdType> canViewAsked;
    int videosShown = 0;
    // The callback of the latest video. A test ends the video by calling it, with true as the
    // first argument for one watched to the end.
    native::AdManager::VideoCallback video;
    std::vector<native::KVAdType> viewed;
    std::vector<std::pair<std::string, Value>> events;

    bool facebook = false;
    std::vector<std::string> scoreRequests;
    // Kept here rather than in the dialog, so that a test can answer after the dialog has gone.
    native::SocialManager::ListCallback scores;
};

// The real dialog with its platform calls answered from FakePlatform. Layout, texts and purchases
// stay the game's own.
class TestLimitModal : public glazons::LevelLimitReachedModal
{
public:
    static TestLimitModal* make(levelnodes::LevelController* controller, FakePlatform* platform)
    {
        auto* modal = new TestLimitModal();
        // Set before init() so that any of the overrides below called from it finds the platform.
        // Until here the pointer is null.
        modal->m_platform = platform;
        // A dialog that fails to initialise has not been handed to the release pool yet, so it is
        // deleted here.
        if (!modal->init(controller, false, "TextDescription"))
        {
            delete modal;
            return nullptr;
        }
        // The caller gets no ownership: the dialog must be retained, by the queue or by the
        // fixture's hold(), before the pool is drained.
        modal->autorelease();
        return modal;
    }

protected:
    bool canViewAd(native::KVAdType type) override
    {
        m_platform->canViewAsked.push_back(type);
        return m_platform->canView;
    }
    bool isVideoLoaded(bool atOpen) override { return atOpen ? m_platform->loadedAtOpen : m_platform->loadedAtPress; }
    bool showVideo(native::AdManager::VideoCallback callback) override
    {
        // The count rises and the callback is kept even when the start is refused. That lets a
        // test call the callback of a video that never started.
        ++m_platform->videosShown;
        m_platform->video = std::move(callback);
        return m_platform->videoStarts;
    }
    void adViewed(native::KVAdType type) override { m_platform->viewed.push_back(type); }
    void trackEvent(const std::string& name, const Value& params) override { m_platform->events.emplace_back(name, params); }

private:
    FakePlatform* m_platform = nullptr;
};

class TestLostModal : public glazons::LevelLostModal
{
public:
    // The platform comes in through the constructor, so it is already set when createAndInit()
    // initialises the dialog.
    TestLostModal(levelnodes::LevelController* controller, FakePlatform* platform)
        : glazons::LevelLostModal(controller), m_platform(platform)
    {
    }
    static TestLostModal* make(levelnodes::LevelController* controller, FakePlatform* platform)
    {
        return glazons::createAndInit<TestLostModal>(controller, platform);
    }

protected:
    bool isConnectedToFacebook() override { return m_platform->facebook; }
    void getFriendsHighScores(const level::LevelId& levelId, native::SocialManager::ListCallback callback) override
    {
        // Records the level asked for and leaves the request open. The test decides when, or
        // whether, the scores arrive.
        m_platform->scoreRequests.push_back(levelId.asString());
        m_platform->scores = std::move(callback);
    }
    void connectToFacebook(native::SocialManager::ConnectCallback) override {}

private:
    FakePlatform* m_platform;
};

// The level's dialog requests answered with the game's dialogs (the others stay the framework's),
// each one counted by its context name.
class GameDialogsFactory : public CountingModalFactory
{
public:
    // The platform is borrowed from the fixture. Tests reset it by assigning to the same object,
    // so this pointer and those in the dialogs stay valid.
    explicit GameDialogsFactory(FakePlatform* platform) : m_platform(platform) {}

    Modal* createLevelLimitReachedModal(levelnodes::LevelController* controller) override
    {
        return counted(TestLimitModal::make(controller, m_platform));
    }
    Modal* createBuyMoreMovesModal(levelnodes::LevelController* controller) override
    {
        return counted(glazons::BuyMoreMovesModal::create(controller));
    }
    // The flag is ignored: both values give the same dialog.
    Modal* createLevelLostModal(levelnodes::LevelController* controller, bool) override
    {
        return counted(TestLostModal::make(controller, m_platform));
    }
    Modal* createLevelPauseModal(levelnodes::LevelController* controller) override
    {
        return counted(glazons::LevelPauseModal::create(controller));
    }

private:
    // A dialog that could not be made is passed on as null and not counted. The counts are keyed
    // by context name, such as "LevelLostModal".
    Modal* counted(Modal* modal)
    {
        if (modal != nullptr)
            ++counts[modal->getContextName()];
        return modal;
    }
    FakePlatform* m_platform;
};

struct Tier
{
    uint64_t price;
    uint64_t moves; // 0: the tier gives nothing
};

// Every tier gives five moves while the price climbs by five, so a test can tell from the cost
// label alone which tier is on offer.
const std::vector<Tier> kRisingTiers{{9, 5}, {14, 5}, {19, 5}};

class LevelFlowModalsTest : public GameLevelSceneFixture
{
protected:
    LevelFlowModalsTest()
    {
        glazons::NodeReaders::init();
        // The base fixture has set up services of its own. They are replaced so that the level's
        // dialog requests reach the factory above.
        userinterface::UserInterfaceServiceLocator::destroy();
        modals = new GameDialogsFactory(&platform);
        userinterface::UserInterfaceServiceLocator::init(modals, nullptr, nullptr, nullptr);
        // The economy is a singleton. Starting it afresh keeps another test's price tiers and
        // balances out of this one.
        if (economy::Economy::isInitialized())
            economy::Economy::destroy();
        economy::Economy::init();
        // Shared with the economy: purchases change it through there, and the test reads the
        // balance directly.
        storage = std::make_shared<economy::SimpleResourceStorage>();
        storage->addType(glazons::Resources::s_goldenGlazons);
        storage->addType(collapse::Resources::s_moves);
        economy::Economy::getInstance()->getResourceStorage()->addStorage(storage);
    }

    ~LevelFlowModalsTest() override
    {
        // The dialogs and the level hold the economy's transactions.
        leaveLevel();
        // These references must go before the pool is drained, and both before the economy is
        // destroyed, or a held dialog would outlive it.
        held.clear();
        stage::ReleasePool::instance().drain();
        userinterface::ModalQueue::getInstance()->reset();
        economy::Economy::destroy();
    }

    // The price tiers of moves, then a score level of 20 moves on the screen.
    void start(const std::vector<Tier>& tiers = kRisingTiers)
    {
        auto database = economy::Economy::getInstance()->getTransactionDatabase();
        // The index becomes part of the name, so the default tiers are levelBuyMoves_0,
        // levelBuyMoves_1 and levelBuyMoves_2, registered from the cheapest up.
        for (size_t i = 0; i < tiers.size(); ++i)
        {
            // Stays empty for a tier with no moves. Such a tier has a price but nothing to give.
            economy::Price outcome;
            if (tiers[i].moves > 0)
                outcome.emplace_back(collapse::Resources::s_moves, tiers[i].moves);
            database->addTieredTransaction("levelBuyMoves", "levelBuyMoves_" + std::to_string(i),
                                           {economy::ResourceAmount(glazons::Resources::s_goldenGlazons, tiers[i].price)},
                                           outcome, economy::TransactionType::Consumption);
        }
        enterLevel(level::LevelId(0, 3), plainLevelText(5, 5, 20));
    }

    void giveGold(uint64_t amount) { storage->add(economy::ResourceAmount(glazons::Resources::s_goldenGlazons, amount)); }
    uint64_t gold() const { return storage->getAmount(glazons::Resources::s_goldenGlazons); }
    int movesLeft() const { return controller()->getLevelDataModel()->getLimit()->limitRemaining(); }

    userinterface::ModalQueue& queue() { return *userinterface::ModalQueue::getInstance(); }

    // The dialog from the level's factory, enqueued and shown.
    template <class T>
    T* open(Modal* modal)
    {
        // Held before it is queued, so the returned pointer can still be read after the dialog has
        // been hidden. A dialog of another type is still queued, but the test fails and gets null.
        auto* typed = hold(dynamic_cast<T*>(modal));
        EXPECT_NE(typed, nullptr);
        queue().enqueueModal(modal);
        // Gives the dialog a second to slide in before a test taps it.
        host.advance(1.0);
        return typed;
    }
    // The dialog shown on top, kept alive for the test's checks after it has gone.
    template <class T>
    T* top()
    {
        // Null when no dialog is shown or the top one is of another type. Neither is a failure, so
        // this can be polled while waiting for a dialog.
        std::vector<Modal*> shown = queue().getShownModals(scene.get());
        return shown.empty() ? nullptr : hold(dynamic_cast<T*>(shown.back()));
    }
    template <class T>
    T* hold(T* modal)
    {
        // Repeated calls for one dialog add further references. They are released together in the
        // destructor.
        if (modal != nullptr)
            held.emplace_back(modal);
        return modal;
    }
    TestLimitModal* openLimit() { return open<TestLimitModal>(modals->createLevelLimitReachedModal(controller())); }

    // Ordered from the bottom dialog to the top one, so back() is the one in front.
    std::vector<std::string> shownNames()
    {
        std::vector<std::string> names;
        for (Modal* modal : queue().getShownModals(scene.get()))
            names.push_back(modal->getContextName());
        return names;
    }
    // A closed dialog has left the tree and has no parent. The pointer must still be held for this
    // to be asked.
    static bool isShown(stage::Node* modal) { return modal->getParent() != nullptr; }

    // A missing node fails the test but ends only this helper; the caller carries on.
    void tap(stage::Node* root, const std::string& name)
    {
        stage::Node* node = glazons::findNamedNode(root, name);
        ASSERT_NE(node, nullptr) << name;
        // The middle of the node in its own coordinates, turned into a screen position. The touch
        // therefore lands on the button wherever the layout or a slide has put it.
        const stage::Size& size = node->getContentSize();
        host.tap(node->convertToWorld({size.width * 0.5f, size.height * 0.5f}));
        host.step();
    }
    static std::string textOf(stage::Node* root, const std::string& name)
    {
        // A missing node, or one that is not a label, gives a marker such as "<no text
        // costLabel>", so a comparison fails with the name in its message.
        auto* label = dynamic_cast<stage::LabelProtocol*>(glazons::findNamedNode(root, name));
        return label != nullptr ? label->getString() : std::string("<no text ") + name + ">";
    }
    static bool visible(stage::Node* root, const std::string& name)
    {
        // A missing node counts as not visible, so an EXPECT_FALSE on this also passes for a
        // misspelt name.
        stage::Node* node = glazons::findNamedNode(root, name);
        return node != nullptr && node->isVisible();
    }
    static skeleton::SkeletonAnimation* characterOn(stage::Node* root, const std::string& anchor)
    {
        stage::Node* node = glazons::findNamedNode(root, anchor);
        if (node == nullptr || node->getChildren().empty())
            return nullptr;
        return dynamic_cast<skeleton::SkeletonAnimation*>(node->getChildren().front());
    }
    static std::string playing(skeleton::SkeletonAnimation* character)
    {
        return character != nullptr && character->getCurrent(0) != nullptr ? character->getCurrent(0)->getAnimationName()
                                                                            : std::string("<none>");
    }

    // Its address is held by the factory and the dialogs, so tests overwrite the contents and
    // never replace the object.
    FakePlatform platform;
    std::shared_ptr<economy::SimpleResourceStorage> storage;
    // Keeps the dialogs a test looks at alive until the fixture ends.
    std::vector<stage::Handle<stage::Node>> held;
};

// ---- out of moves and buy moves

struct GoalCase
{
    const char* name;
    // A function rather than a goal, so each goal is built when its case runs. It may return null,
    // as for a level without a goal.
    std::function<std::shared_ptr<collapse::LevelGoal>()> goal;
    const char* text;
    bool soClose;
};

template <class G>
std::function<std::shared_ptr<collapse::LevelGoal>()> goalWith(std::function<void(G&)> set)
{
    // The setter is captured by value because the returned function outlives this call.
    return [set]() {
        // The goal's constructor needs a parsed description. This one holds just a type, and the
        // setter then fills in the counts the case is about.
        auto goal = std::make_shared<G>(data::JsonValueFormatter().parseString(R"({"type": "x"})"));
        set(*goal);
        return goal;
    };
}

TEST(LevelLimitGoalTextTest, eachGoalKindTellsHowCloseItWasWithTheTablesApostrophes)
{
    using glazons::ClearBearsGoal;
    using glazons::ClearDinosGoal;
    using glazons::ClearLadybugsGoal;
    using glazons::ClearMagicGoal;
    using glazons::ClimberGoal;
    using collapse::LevelGoalClearHoney;
    // The cases sit on both sides of each limit: two pieces of frosting are close and three are
    // not, while for trucks and mugs two is already too many. Texts are compared exactly,
    // including the mix of curly and straight apostrophes and the trailing space or line break.
    // Zero jails left is not reported as close either.
    const std::vector<GoalCase> cases{
        {"one dino one egg", goalWith<ClearDinosGoal>([](ClearDinosGoal& g) { g.count = 1; g.eggCount = 1; }),
         "Only 1 dinos and 1 eggs left! ", true},
        {"two and none", goalWith<ClearDinosGoal>([](ClearDinosGoal& g) { g.count = 2; g.eggCount = 0; }),
         "Only 2 dinos and 0 eggs left! ", true},
        {"two of each", goalWith<ClearDinosGoal>([](ClearDinosGoal& g) { g.count = 2; g.eggCount = 2; }),
         "You didn’t clear all the dinosaurs! ", false},
        {"frosting 2", goalWith<LevelGoalClearHoney>([](LevelGoalClearHoney& g) { g.honeyLeft = 2; }),
         "Only 2 frosting left!\n", true},
        {"frosting 3", goalWith<LevelGoalClearHoney>([](LevelGoalClearHoney& g) { g.honeyLeft = 3; }),
         "You didn’t clear all the frosting! ", false},
        {"cups 1", goalWith<ClearMagicGoal>([](ClearMagicGoal& g) { g.count = 1; }), "Only 1 golden coffee cup left! ",
         true},
        {"cups 2", goalWith<ClearMagicGoal>([](ClearMagicGoal& g) { g.count = 2; }),
         "Only 2 golden coffee cups left! ", true},
        {"cups 3", goalWith<ClearMagicGoal>([](ClearMagicGoal& g) { g.count = 3; }),
         "You didn’t find all the golden coffee cups! ", false},
        {"truck 1", goalWith<ClimberGoal>([](ClimberGoal& g) { g.count = 1; }), "Only 1 glazon truck left! ", true},
        {"trucks 2", goalWith<ClimberGoal>([](ClimberGoal& g) { g.count = 2; }),
         "You didn’t get all the glazon trucks to the top! ", false},
        {"mug 1", goalWith<ClearBearsGoal>([](ClearBearsGoal& g) { g.count = 1; }), "Only 1 Granny mug left! ", true},
        {"mugs 2", goalWith<ClearBearsGoal>([](ClearBearsGoal& g) { g.count = 2; }),
         "You didn't clear all the Grannys! ", false},
        {"jail 1", goalWith<ClearLadybugsGoal>([](ClearLadybugsGoal& g) { g.count = 1; }), "Only 1 dipster jail left! ",
         true},
        {"jails 0", goalWith<ClearLadybugsGoal>([](ClearLadybugsGoal& g) { g.count = 0; }),
         "You didn’t free all the dipsters! ", false},
        {"score", goalWith<collapse::LevelGoalScore>([](collapse::LevelGoalScore&) {}),
         "You didn't get enough points! ", false},
        {"other kind", goalWith<collapse::LevelGoalPunk>([](collapse::LevelGoalPunk&) {}), "You are almost there! ",
         false},
        {"no goal", [] { return std::shared_ptr<collapse::LevelGoal>(); }, "You are almost there! ", false},
    };
    for (const GoalCase& c : cases)
    {
        const auto goal = c.goal();
        const glazons::LevelLimitReachedModal::GoalText said = glazons::LevelLimitReachedModal::goalText(goal.get());
        EXPECT_EQ(said.text, c.text) << c.name;
        EXPECT_EQ(said.soClose, c.soClose) << c.name;
    }
}

TEST_F(LevelFlowModalsTest, theOutOfMovesDialogShowsPriceGoalAndVideoAndEachPurchaseRaisesThePrice)
{
    start();
    // 23 in all, exactly the first two prices, so the third purchase finds nothing left.
    giveGold(9 + 14);
    const int moves = movesLeft();

    TestLimitModal* limit = openLimit();
    ASSERT_NE(limit, nullptr);
    // Asked once, with the kind used for a play outside a tournament.
    EXPECT_EQ(platform.canViewAsked, std::vector<native::KVAdType>{1});
    EXPECT_EQ(textOf(limit, "costLabel"), "9");
    EXPECT_EQ(textOf(limit, "costDescriptionLabel"), "PLAY ON");
    EXPECT_EQ(userinterface::findChild<stage::Text>("costDescriptionLabel", limit)->getFontSize(), 36.0f);
    // The goal's sentence ends in a space, and the offer of the current tier is appended to it.
    EXPECT_EQ(textOf(limit, "goalLabel"), "You didn't get enough points! Get +5 moves:");
    EXPECT_EQ(textOf(limit, "almostThere"), "Out of moves!") << "not close: the layout's text stays";
    auto* almost = userinterface::findChild<stage::Text>("almostThere", limit);
    EXPECT_EQ(almost->getLabel()->getShadowOffset().width, 2.0f);
    EXPECT_EQ(almost->getLabel()->getShadowOffset().height, -2.0f);
    // The two backgrounds exclude each other: this one goes with a video on offer, the short one
    // with none.
    EXPECT_TRUE(visible(limit, "whiteBackground"));
    EXPECT_FALSE(visible(limit, "whiteBackgroundShort"));
    EXPECT_TRUE(visible(limit, "watchVideoButton"));
    EXPECT_TRUE(visible(limit, "watchVideoButtonLabel"));
    EXPECT_EQ(playing(characterOn(limit, "animation_node")), "animation");

    tap(limit, "moreMovesButton");
    host.advance(1.0);
    // The purchase closes the dialog, adds the tier's five moves, takes 9 of the 23 and moves on
    // to the next tier.
    EXPECT_FALSE(isShown(limit));
    EXPECT_EQ(movesLeft(), moves + 5);
    EXPECT_EQ(gold(), 14u);
    EXPECT_EQ(controller()->getMovesTransactionTier(), 1);

    auto* buy = open<glazons::BuyMoreMovesModal>(modals->createBuyMoreMovesModal(controller()));
    // Both dialogs read the same tier of the level, so the purchase made in the other one has
    // raised this price from 9 to 14.
    EXPECT_EQ(textOf(buy, "costLabel"), "14");
    EXPECT_EQ(textOf(buy, "costDescriptionLabel"), "+5 MORE MOVES");
    tap(buy, "moreMovesButton");
    host.advance(1.0);
    EXPECT_FALSE(isShown(buy));
    EXPECT_EQ(movesLeft(), moves + 10);
    EXPECT_EQ(gold(), 0u);
    EXPECT_EQ(controller()->getMovesTransactionTier(), 2);

    // The next price cannot be paid: the shop comes over the dialog, which stays.
    limit = openLimit();
    EXPECT_EQ(textOf(limit, "costLabel"), "19");
    tap(limit, "moreMovesButton");
    host.advance(1.0);
    // The shop lies over the dialog. As nothing was bought, the moves and the tier stay as they
    // were.
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"LevelLimitReachedModal", "NotEnoughResourcesModal"}));
    EXPECT_TRUE(isShown(limit));
    EXPECT_EQ(movesLeft(), moves + 10);
    EXPECT_EQ(controller()->getMovesTransactionTier(), 2);
}

// ---- play after moves added at the limit

// The level's last move by touch, then the out-of-moves dialog's video watched or Keep Playing
// bought: the dialog goes, the limit is lifted and the next swap by touch is taken and played.
TEST_F(LevelFlowModalsTest, movesAddedAtTheLimitLetTheBoardTakeTheNextSwapByTouch)
{
    struct Case
    {
        const char* name;
        bool video; // else Keep Playing
        // Moves left once the dialog has gone: three for a video, five for the first price tier.
        int given;
    };
    // Called once, since it also registers the price tiers. Each round below enters the level
    // again without registering them a second time.
    start();
    for (const Case& c : {Case{"video", true, 3}, Case{"keep playing", false, 5}})
    {
        platform = FakePlatform();
        // Enough for the first tier. The video round does not spend it.
        giveGold(9);
        enterLevel(level::LevelId(0, 3), plainLevelText(5, 5, 20));
        // A fatal failure inside enterLevel() returns only from that function, so it has to be
        // looked for here.
        ASSERT_FALSE(HasFatalFailure()) << c.name;
        auto movesLabel = [this]() { return textOf(levelView(), "moves_label"); };
        // The board may offer moves that are not swaps. They are passed over because the test
        // drags from one cell to another.
        auto anySwap = [this]() -> std::shared_ptr<collapse::Swap> {
            for (const auto& move : controller()->getBoardModel()->allMoves())
                if (auto swap = std::dynamic_pointer_cast<collapse::Swap>(move))
                    return swap;
            return nullptr;
        };

        // Counts down to one without playing. The final move is then played by touch, so the limit
        // is reached in the way a player reaches it.
        while (movesLeft() > 1)
            controller()->decrementMovesRemaining();
        std::shared_ptr<collapse::Swap> last = anySwap();
        ASSERT_TRUE(last) << c.name;
        dragCells(last->getFrom(), last->getTo());
        ASSERT_TRUE(advanceUntil(
            host,
            [this]() {
                TestLimitModal* limit = top<TestLimitModal>();
                // Waits for the dialog to be enabled as well as shown, since a press during its
                // entrance would be lost.
                return limit != nullptr && limit->isEnabled();
            },
            std::string("the out-of-moves dialog for ") + c.name));
        ASSERT_TRUE(controller()->isLimitReached()) << c.name;
        EXPECT_EQ(movesLabel(), "0") << c.name;
        TestLimitModal* limit = top<TestLimitModal>();
        // Passes the half second in which a new button takes no press.
        host.advance(0.6);
        if (c.video)
        {
            tap(limit, "watchVideoButton");
            host.advance(1.0);
            ASSERT_EQ(platform.videosShown, 1) << c.name;
            platform.video(true, 0);
        }
        else
            tap(limit, "moreMovesButton");
        // The dialog's leaving is not enough: a drag made before the board takes touches again
        // would do nothing.
        ASSERT_TRUE(advanceUntil(
            host, [this]() { return shownNames().empty() && board()->getTouchHandler()->areTouchesEnabled(); },
            std::string("the board after the moves of ") + c.name));
        EXPECT_FALSE(controller()->isLimitReached()) << c.name;
        ASSERT_EQ(movesLeft(), c.given) << c.name;
        EXPECT_EQ(movesLabel(), std::to_string(c.given)) << c.name;

        std::shared_ptr<collapse::Swap> next = anySwap();
        ASSERT_TRUE(next) << c.name;
        // Taken before the drag, so that the check below shows the swap was really played and not
        // merely counted off the moves.
        const int plays = counting->playsFinished;
        dragCells(next->getFrom(), next->getTo());
        ASSERT_TRUE(settle(std::string("the swap after the moves of ") + c.name));
        // One of the added moves is used, leaving 2 after the video and 4 after the purchase, so
        // no dialog may return.
        EXPECT_EQ(movesLeft(), c.given - 1) << c.name;
        EXPECT_EQ(movesLabel(), std::to_string(c.given - 1)) << c.name;
        EXPECT_GT(counting->playsFinished, plays) << c.name;
        EXPECT_TRUE(shownNames().empty()) << c.name;
    }
}

TEST_F(LevelFlowModalsTest, aTierWithoutMovesLeavesTheOfferOutOfTheGoalTextAndTheLayoutTextOnBuyMoves)
{
    // A single tier that costs 9 and gives nothing.
    start({{9, 0}});
    TestLimitModal* limit = openLimit();
    EXPECT_EQ(textOf(limit, "costLabel"), "9");
    // The goal's sentence stands alone, its trailing space included, since there is no number of
    // moves to offer.
    EXPECT_EQ(textOf(limit, "goalLabel"), "You didn't get enough points! ");
    limit->hideModal(false);
    host.advance(1.0);

    auto* buy = open<glazons::BuyMoreMovesModal>(modals->createBuyMoreMovesModal(controller()));
    EXPECT_EQ(textOf(buy, "costDescriptionLabel"), "Want more moves?");
    skeleton::SkeletonAnimation* nerd = characterOn(buy, "characterAnchor");
    ASSERT_NE(nerd, nullptr);
    EXPECT_NE(playing(nerd), "loop"); // still in its two opening animations
    // With the second spent in open(), this comes to three and a half seconds, enough for both
    // opening animations to end.
    host.advance(2.5);
    EXPECT_EQ(playing(nerd), "loop");

    // Closing only closes: the level goes on.
    tap(buy, "closeButton");
    host.advance(1.0);
    EXPECT_FALSE(isShown(buy));
    // Closing this dialog ends nothing, whereas closing the out-of-moves dialog records a loss.
    EXPECT_TRUE(playMode->results.empty());
    EXPECT_EQ(modals->made("LevelLostModal"), 0);
}

struct VideoCase
{
    const char* name;
    bool tournament;
    bool loadedAtPress;
    bool completed;
    // The kind expected both when the offer is checked and when the view is counted: 1 for an
    // ordinary play, 3 for one in a tournament.
    native::KVAdType adType;
};

TEST_F(LevelFlowModalsTest, theVideoGivesThreeMovesOnlyWhenWatchedAndCountsAgainstTheAdKindOfThePlay)
{
    const std::vector<VideoCase> cases{
        {"watched", false, true, true, 1},
        {"watched in a tournament", true, true, true, 3},
        {"failed", false, true, false, 1},
        {"no video any more", false, false, false, 1},
    };
    // One level serves all the cases, so moves won in one round remain in the next. That is why
    // each round reads its own starting number.
    start();
    for (const VideoCase& c : cases)
    {
        platform = FakePlatform();
        platform.loadedAtPress = c.loadedAtPress;
        // The play's own record says whether it is a tournament's.
        const_cast<level::LevelResult&>(controller()->getLevelResult()).setIsTournamentPlay(c.tournament, 7, 2);
        const int moves = movesLeft();
        // The kind of ad is decided as the dialog opens, so the play must be marked as a
        // tournament's or not before this.
        TestLimitModal* limit = openLimit();
        EXPECT_EQ(platform.canViewAsked, std::vector<native::KVAdType>{c.adType}) << c.name;

        tap(limit, "watchVideoButton");
        host.advance(1.0);
        // The video was there when the dialog opened but is gone at the press: no spinner comes up
        // and the player keeps the dialog.
        if (!c.loadedAtPress)
        {
            EXPECT_EQ(platform.videosShown, 0) << c.name;
            EXPECT_EQ(shownNames(), std::vector<std::string>{"LevelLimitReachedModal"}) << c.name;
        }
        else
        {
            EXPECT_EQ(platform.videosShown, 1) << c.name;
            EXPECT_EQ(shownNames().back(), "WaitingModal") << c.name;
            // Called directly, as the spinner now covers the button. It must be ignored while the
            // first video is unanswered.
            limit->onWatchVideoClicked(nullptr);
            EXPECT_EQ(platform.videosShown, 1) << c.name << ": one video at a time";
            platform.video(c.completed, 0);
            host.advance(1.0);
        }
        // A watched video closes the dialog and adds three moves. A failed or missing one leaves
        // the dialog up with the moves unchanged.
        EXPECT_EQ(isShown(limit), !c.completed) << c.name;
        EXPECT_EQ(movesLeft(), moves + (c.completed ? 3 : 0)) << c.name;
        if (c.completed)
        {
            EXPECT_EQ(platform.viewed, std::vector<native::KVAdType>{c.adType}) << c.name;
            ASSERT_EQ(platform.events.size(), 1u) << c.name;
            EXPECT_EQ(platform.events[0].first, "video_view");
            // The event carries the kind of ad as text, "1" or "3".
            EXPECT_EQ(platform.events[0].second.at("context").asString(), std::to_string(c.adType)) << c.name;
            EXPECT_TRUE(shownNames().empty()) << c.name;
        }
        else
        {
            EXPECT_TRUE(platform.viewed.empty()) << c.name;
            EXPECT_TRUE(platform.events.empty()) << c.name;
            EXPECT_EQ(shownNames(), std::vector<std::string>{"LevelLimitReachedModal"}) << c.name;
            // The dialog is still up after a failure and would lie beneath the next round's.
            limit->hideModal(false);
            host.advance(1.0);
        }
    }
}

TEST_F(LevelFlowModalsTest, aVideoThatCannotStartTakesTheSpinnerAwayAndTheButtonWorksAgain)
{
    start();
    const int moves = movesLeft();
    // The video counts as loaded and is requested, but the platform refuses to start it.
    platform.videoStarts = false;
    TestLimitModal* limit = openLimit();

    tap(limit, "watchVideoButton");
    host.advance(1.0);
    EXPECT_EQ(platform.videosShown, 1);
    EXPECT_EQ(shownNames(), std::vector<std::string>{"LevelLimitReachedModal"}) << "no spinner left waiting";
    // The buttons must come back along with the spinner's removal, or the player would be left
    // with a dialog that takes no press.
    EXPECT_TRUE(limit->isEnabled());
    EXPECT_TRUE(limit->getWatchVideoButton()->isTouchEnabled());
    // What the platform still says of the refused video changes nothing.
    platform.video(true, 0);
    host.advance(1.0);
    // The callback reported a watched video, yet no moves, view or event may come from an attempt
    // that was refused.
    EXPECT_EQ(movesLeft(), moves);
    EXPECT_TRUE(platform.viewed.empty());
    EXPECT_TRUE(platform.events.empty());
    EXPECT_TRUE(isShown(limit));

    // The next press tries again, and a video that starts gives its moves.
    platform.videoStarts = true;
    tap(limit, "watchVideoButton");
    host.advance(1.0);
    // The refused attempt is in this count too, so 2 means the second press reached the platform.
    EXPECT_EQ(platform.videosShown, 2);
    EXPECT_EQ(shownNames().back(), "WaitingModal");
    platform.video(true, 0);
    host.advance(1.0);
    EXPECT_EQ(movesLeft(), moves + 3);
    EXPECT_EQ(platform.viewed, std::vector<native::KVAdType>{1});
    EXPECT_TRUE(shownNames().empty());
}

TEST_F(LevelFlowModalsTest, withoutAVideoOnOfferTheButtonIsHiddenAndTakesNoPartInEnabling)
{
    start();
    for (bool canView : {false, true})
    {
        // The first round has a video loaded but may not show it; the second may show one but has
        // none loaded.
        platform = FakePlatform();
        platform.canView = canView;
        platform.loadedAtOpen = !canView; // either condition alone withholds the offer
        TestLimitModal* limit = openLimit();
        // The dialog keeps no button when there is no offer, although the node is still in the
        // layout and can be found by name below.
        EXPECT_EQ(limit->getWatchVideoButton(), nullptr);
        EXPECT_FALSE(visible(limit, "watchVideoButton"));
        EXPECT_FALSE(visible(limit, "watchVideoButtonLabel"));
        EXPECT_FALSE(visible(limit, "whiteBackground"));
        EXPECT_TRUE(visible(limit, "whiteBackgroundShort"));
        auto* watch = userinterface::findChild<userinterface::Button>("watchVideoButton", limit);
        // Noted before the dialog is disabled and enabled again. If the hidden button were
        // switched with the others, it could be left taking touches.
        const bool watchTouchable = watch->isTouchEnabled();
        limit->setEnabled(false);
        EXPECT_FALSE(userinterface::findChild<userinterface::Button>("moreMovesButton", limit)->isTouchEnabled());
        limit->setEnabled(true);
        EXPECT_TRUE(userinterface::findChild<userinterface::Button>("closeButton", limit)->isTouchEnabled());
        EXPECT_EQ(watch->isTouchEnabled(), watchTouchable);
        limit->hideModal(false);
        host.advance(1.0);
    }
}

TEST_F(LevelFlowModalsTest, quittingTheOutOfMovesDialogLosesTheLevelOnceAndTheLostDialogFollows)
{
    start();
    for (bool byButton : {true, false})
    {
        // Both rounds lose on the same level, so results and dialogs are compared with the numbers
        // from before the round.
        const size_t results = playMode->results.size();
        const int lost = modals->made("LevelLostModal");
        TestLimitModal* limit = openLimit();
        if (byButton)
            tap(limit, "closeButton");
        else
            host.backKey();
        host.step();
        host.advance(2.0);
        EXPECT_FALSE(isShown(limit));
        // Must stop the test on failure, since the next line reads the last result.
        ASSERT_EQ(playMode->results.size(), results + 1);
        EXPECT_EQ(playMode->results.back().getLevelFinishStatus(), level::kLevelFinishStatusLost);
        EXPECT_EQ(modals->made("LevelLostModal"), lost + 1);
        EXPECT_EQ(shownNames(), std::vector<std::string>{"LevelLostModal"});
        // The lost dialog is taken away so that the next round starts with an empty screen.
        queue().getShownModals(scene.get()).back()->hideModal(false);
        host.advance(1.0);
    }
}

// ---- level lost

TEST_F(LevelFlowModalsTest, theLostDialogRestartsWhenAllowedAndStaysWhenRefused)
{
    start();
    // The refusal comes first. It leaves the dialog up, which is why that round closes it by hand.
    for (bool allowed : {false, true})
    {
        playMode->allowReset = allowed;
        const int starts = playMode->starts;
        auto* lost = open<TestLostModal>(modals->createLevelLostModal(controller(), false));
        tap(lost, "retry_button");
        host.advance(1.0);
        EXPECT_EQ(isShown(lost), !allowed);
        EXPECT_EQ(playMode->starts, starts + (allowed ? 1 : 0));
        // Retrying must not lead out of the level, whether it is allowed or refused.
        EXPECT_TRUE(playMode->wentBack.empty());
        if (!allowed)
        {
            lost->hideModal(false);
            host.advance(1.0);
        }
    }
}

TEST_F(LevelFlowModalsTest, homeBackAndTheBackKeyLeaveTheLevelOnce)
{
    start();
    for (const char* how : {"homeButton", "back_button", "back key"})
    {
        const size_t wentBack = playMode->wentBack.size();
        auto* lost = open<TestLostModal>(modals->createLevelLostModal(controller(), true));
        if (std::string(how) == "back key")
            host.backKey();
        else
            tap(lost, how);
        host.step();
        // A second way out while the dialog is already closing. Leaving twice would raise the
        // count below by two.
        tap(lost, "homeButton");
        host.advance(1.0);
        EXPECT_FALSE(isShown(lost)) << how;
        EXPECT_EQ(playMode->wentBack.size(), wentBack + 1) << how;
    }
}

TEST_F(LevelFlowModalsTest, theLostCharacterFallsThenCriesAndThePanelsSpanTheScreen)
{
    start();
    auto* lost = open<TestLostModal>(modals->createLevelLostModal(controller(), false));
    EXPECT_EQ(lost->getContextName(), "LevelLostModal");
    skeleton::SkeletonAnimation* character = lost->getCharacter();
    ASSERT_EQ(character, characterOn(lost, "animation_node"));
    // 01_fall lasts a second; the dialog's slide took most of it.
    host.advance(1.0);
    // The fall is followed by a looping cry, and the later check shows that nothing ends or
    // replaces the loop.
    EXPECT_EQ(playing(character), "02_cry_loop");
    EXPECT_TRUE(character->getCurrent(0)->getLoop());
    host.advance(5.0);
    EXPECT_EQ(playing(character), "02_cry_loop");

    const float width = stage::Director::getInstance().getVisibleSize().width;
    // The panels are stretched from a width of 320: a visible width of 480 gives a scale of 1.5.
    for (const char* panel : {"topPink", "whiteBackground", "purpleFooter"})
        EXPECT_FLOAT_EQ(glazons::findNamedNode(lost, panel)->getScaleX(), width / 320.0f) << panel;

    // Disabling the dialog has to reach its own buttons, and enabling it must bring them back.
    lost->setEnabled(false);
    for (const char* button : {"retry_button", "homeButton", "back_button"})
        EXPECT_FALSE(userinterface::findChild<userinterface::Button>(button, lost)->isEnabled()) << button;
    lost->setEnabled(true);
    EXPECT_TRUE(userinterface::findChild<userinterface::Button>("retry_button", lost)->isEnabled());
}

TEST_F(LevelFlowModalsTest, friendsScoresAreAskedOnlyWhenConnectedAndALateAnswerIsDropped)
{
    start();
    auto* offline = open<TestLostModal>(modals->createLevelLostModal(controller(), false));
    // Without a connection, opening the dialog sends no request at all.
    EXPECT_TRUE(platform.scoreRequests.empty());
    offline->hideModal(false);
    host.advance(1.0);

    platform.facebook = true;
    // Not held by the test: the answer comes after the dialog has been disposed of.
    Modal* online = modals->createLevelLostModal(controller(), false);
    queue().enqueueModal(online);
    host.advance(1.0);
    EXPECT_EQ(platform.scoreRequests, std::vector<std::string>{controller()->getLevelId().asString()});
    online->hideModal(false);
    host.advance(1.0);
    // Drops the last references, so the dialog is really gone before the answer arrives. The
    // pointer must not be used from here on.
    stage::ReleasePool::instance().drain();
    EXPECT_TRUE(shownNames().empty());
    // The callback outlived its dialog and must notice that. There is nothing left to compare: the
    // test passes if the call does no harm.
    platform.scores(data::JsonValueFormatter().parseString(R"([{"score": 10}])"));
}

// ---- pause

TEST_F(LevelFlowModalsTest, restartTappedTwiceResetsOnceAndResumesOnlyWhenAllowed)
{
    start();
    for (bool allowed : {false, true})
    {
        playMode->allowReset = allowed;
        const size_t results = playMode->results.size();
        const int starts = playMode->starts;
        // Opens the menu through the level itself, so that the pause state is part of the test.
        controller()->pause();
        host.advance(1.0);
        ASSERT_EQ(shownNames(), std::vector<std::string>{"LevelPauseModal"});
        auto* node = top<glazons::LevelPauseModal>();
        ASSERT_NE(node, nullptr);
        tap(node, "restartButton");
        // Presses that the button's own delay lets through, as from other fingers.
        node->onRestartClicked(nullptr);
        // Home and close would quit or resume the level. Once restart has been chosen they must do
        // nothing, and the single result below shows it.
        node->onHomeClicked(nullptr);
        node->onCloseClicked(nullptr);
        host.advance(2.0);
        EXPECT_FALSE(isShown(node));
        ASSERT_EQ(playMode->results.size(), results + 1) << "one attempt recorded as quit";
        EXPECT_EQ(playMode->results.back().getLevelFinishStatus(), level::kLevelFinishStatusQuit);
        EXPECT_EQ(playMode->starts, starts + (allowed ? 1 : 0));
        // A restart records the attempt as quit but shows no lost dialog, unlike leaving by the
        // home button.
        EXPECT_EQ(modals->made("LevelLostModal"), 0);
        // A refused restart hides the menu without resuming play.
        EXPECT_EQ(controller()->isPaused(), !allowed);
    }
}

TEST_F(LevelFlowModalsTest, musicAndSoundToggledTwiceComeBackWithTheirIcons)
{
    start();
    auto* pause = open<glazons::LevelPauseModal>(modals->createLevelPauseModal(controller()));
    userinterface::AudioManager* audio = userinterface::AudioManager::getInstance();
    // The switches are saved settings: a failing run must not leave the next program silent.
    struct Restore
    {
        userinterface::AudioManager* audio;
        bool music;
        bool effects;
        // Runs on every way out of the test, including an early return from a failed ASSERT.
        ~Restore()
        {
            audio->setMusicOn(music);
            audio->setEffectsOn(effects);
        }
    } restore{audio, audio->isMusicOn(), audio->isEffectsOn()};
    struct Switch
    {
        const char* button;
        // The node shown while the switch is off; the one named in off is shown while it is on.
        // The checks below follow this crossing.
        const char* on;
        const char* off;
        std::function<bool()> state;
    };
    const std::vector<Switch> switches{{"musicButton", "musicOn", "musicOff", [audio] { return audio->isMusicOn(); }},
                                       {"soundButton", "soundOn", "soundOff", [audio] { return audio->isEffectsOn(); }}};
    for (const Switch& s : switches)
    {
        // The saved setting may be either way when the test starts, so the checks are relative to
        // it.
        const bool initially = s.state();
        EXPECT_EQ(visible(pause, s.on), !initially) << s.button;
        EXPECT_EQ(visible(pause, s.off), initially) << s.button;
        tap(pause, s.button);
        EXPECT_EQ(s.state(), !initially) << s.button;
        EXPECT_EQ(visible(pause, s.on), initially) << s.button;
        EXPECT_EQ(visible(pause, s.off), !initially) << s.button;
        host.advance(0.6); // past the button's own press delay
        tap(pause, s.button);
        EXPECT_EQ(s.state(), initially) << s.button;
        EXPECT_EQ(visible(pause, s.on), !initially) << s.button;
        EXPECT_EQ(visible(pause, s.off), initially) << s.button;
    }
    EXPECT_TRUE(isShown(pause)) << "the switches do not close the menu";
    EXPECT_EQ(playing(characterOn(pause, "spineAnchor")), "animation");
}

TEST_F(LevelFlowModalsTest, homeQuitsTheLevelAndTheLostDialogFollowsAsAfterRunningOutOfMoves)
{
    start();
    controller()->pause();
    host.advance(1.0);
    auto* pause = top<glazons::LevelPauseModal>();
    ASSERT_NE(pause, nullptr);
    tap(pause, "homeButton");
    // Home has already been chosen, so resuming or restarting now must have no effect.
    pause->onCloseClicked(nullptr);
    pause->onRestartClicked(nullptr);
    host.advance(2.0);
    ASSERT_EQ(playMode->results.size(), 1u);
    // The status is quit and not lost, although the dialog that follows is the same as after a
    // loss.
    EXPECT_EQ(playMode->results.back().getLevelFinishStatus(), level::kLevelFinishStatusQuit);
    EXPECT_EQ(shownNames(), std::vector<std::string>{"LevelLostModal"});
    auto* lost = top<TestLostModal>();
    ASSERT_NE(lost, nullptr);
    tap(lost, "retry_button");
    host.advance(1.0);
    // The play mode has not been told to refuse a restart, so the dialog closes.
    EXPECT_FALSE(isShown(lost));
}

TEST_F(LevelFlowModalsTest, closeAndTheBackKeyResumePlay)
{
    start();
    for (bool byButton : {true, false})
    {
        controller()->pause();
        host.advance(1.0);
        auto* pause = top<glazons::LevelPauseModal>();
        ASSERT_NE(pause, nullptr);
        EXPECT_TRUE(controller()->isPaused());
        if (byButton)
            tap(pause, "closeButton");
        else
            host.backKey();
        host.advance(2.0);
        EXPECT_FALSE(isShown(pause));
        EXPECT_FALSE(controller()->isPaused());
        // Resuming records no result, so the same level can be paused again in the second round.
        EXPECT_TRUE(playMode->results.empty());
    }
}

} // namespace
} // namespace korvane::test
