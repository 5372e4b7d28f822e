// The level's own dialogs on the headless stage against a generic level controller holding a small
// score level: what each button and the back key ask of the level, and buying moves at the rising
// price tiers of the level.
#include "collapse/DataModels/KVLevelDataModel.h"
#include "collapse/DataModels/KVLevelDataSource.h"
#include "collapse/DataModels/KVLevelLimit.h"
#include "collapse/KVResources.h"
#include "data/KVJsonValueFormatter.h"
#include "economy/Transactions/KVTransactionDatabase.h"
#include "levelnodes/Controllers/KVLevelController.h"
#include "levelnodes/Controllers/KVPlayModeController.h"
#include "tests/collapse/KVBoardScenario.h"
#include "tests/support/KVSmallLevelText.h"
#include "tests/userinterface/KVServicesFixture.h"
#include "userinterface/Modals/Base/KVBuyMoreMovesModal.h"
#include "userinterface/Modals/Base/KVCannotAffordToPlayModal.h"
#include "userinterface/Modals/Base/KVGenericMessageModal.h"
#include "userinterface/Modals/Base/KVLevelGoalExclaimModal.h"
#include "userinterface/Modals/Base/KVLevelGoalReachedModal.h"
#include "userinterface/Modals/Base/KVLevelLimitReachedModal.h"
#include "userinterface/Modals/Base/KVLevelLostModal.h"
#include "userinterface/Modals/Base/KVLevelPauseModal.h"
#include "userinterface/Modals/Base/KVNotEnoughResourcesModal.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

using collapse::Resources;
using economy::ResourceAmount;
using userinterface::Modal;

// One key serves three places that must agree: SetUp registers the tiers under it,
// PricedMovesModal looks a tier up by it, and FlowController takes its highest tier from the size
// of this group.
constexpr const char* kMovesGroup = "levelBuyMoves";

// Lets the level restart while allowed and keeps every finished result.
class FlowPlayMode : public levelnodes::PlayModeController
{
public:
    // Controllers share this object with the fixture, so a test can refuse restarts by flipping
    // the flag after the controller has been built.
    bool canReset() override { return allowReset; }
    // Keeps the status by value, so nothing here depends on how long the passed result lives.
    // Entries add up over a whole test and are not reset between table cases.
    void levelEnded(level::LevelResult& result) override { ended.push_back(result.getLevelFinishStatus()); }

    bool allowReset = true;
    std::vector<level::LevelFinishStatus> ended;
};

// The generic controller over a level without views; it writes down what the dialogs ask of it and
// raises its price tier as the game's controller does, up to the last tier of the group.
class FlowController : public levelnodes::LevelController
{
public:
    explicit FlowController(std::shared_ptr<FlowPlayMode> playMode) : LevelController(nullptr, playMode) {}

    // Returns false when the factory makes no data source from the text, or when setup leaves no
    // data model. SetUp asserts on this result, so no test body runs on a half-loaded level.
    bool loadText(const std::string& text)
    {
        collapse::CollapseFactory* factory = collapse::CollapseServiceLocator::getInstance()->getCollapseFactory();
        m_levelDataSource.reset(factory->createLevelDataSource(data::JsonValueFormatter().parseString(text)));
        if (!m_levelDataSource)
            return false;
        // The data source has to be in the member before setup runs, because setup gets no
        // argument to read the level from.
        setup();
        return getLevelDataModel() != nullptr;
    }

    // Records the request without calling the base, unlike resume and showLevelEndModal, so asking
    // for the world has no further effect in these tests. The flag is folded into the text, which
    // lets the tables compare plain strings.
    void goToWorld(bool next) override { calls.push_back(next ? "goToWorld(next)" : "goToWorld"); }
    void resume() override
    {
        calls.push_back("resume");
        LevelController::resume();
    }
    // Writes the numeric status, so the tables expect "end 2" for a quit and "end 1" for a loss.
    // The base call must follow: it is what leads to levelEnded on the play mode and to the lost
    // dialog that some tests look for.
    void showLevelEndModal(level::LevelFinishStatus status) override
    {
        calls.push_back("end " + std::to_string(static_cast<int>(status)));
        LevelController::showLevelEndModal(status);
    }
    // SetUp registers three tiers, so the highest index is 3 - 1 = 2. Tiers 0 and 1 may still
    // rise, while at tier 2 the comparison 2 < 2 fails and the last price stays in force.
    bool canIncreaseMovesTransactionTier() const override
    {
        auto database = economy::Economy::getInstance()->getTransactionDatabase();
        return getMovesTransactionTier() < database->getTierGroupSize(kMovesGroup) - 1;
    }

    int movesLeft() const { return getLevelDataModel()->getLimit()->limitRemaining(); }

    std::vector<std::string> calls;
};

// The derived dialogs name the priced transaction of each tier; the tiers asked are written down.
template <class Base>
class PricedMovesModal : public Base
{
public:
    // Noting the tier before the lookup means an attempt that cannot be paid is recorded too,
    // which the third purchase in the test relies on.
    std::shared_ptr<economy::Transaction> getMovesTransaction(int tier) const override
    {
        tiersAsked->push_back(tier);
        return economy::Economy::getInstance()->getTransactionDatabase()->getTieredTransaction(kMovesGroup, tier);
    }
    // Points to a vector owned by the test. It must be set before a purchase button is tapped,
    // since getMovesTransaction dereferences it without a check; createPriced does so right after
    // construction.
    std::vector<int>* tiersAsked = nullptr;
};

// As the code-built creation: its own init, then the placeholder content.
template <class T, class Init>
T* createPriced(std::vector<int>* tiersAsked, Init init)
{
    // The two dialogs take different init arguments, so the caller passes init as a function. The
    // result has been handed to autorelease and must not be deleted by the caller.
    auto* modal = new T();
    modal->tiersAsked = tiersAsked;
    EXPECT_TRUE(init(*modal));
    modal->addChild(modal->buildDummyContent());
    modal->autorelease();
    return modal;
}

// Builds a playable level on top of the services fixture and keeps the play mode and controller
// within reach, so that a test can tap a dialog and then inspect what the level was told.
class LevelFlowModalsTest : public ServicesFixture
{
protected:
    void SetUp() override
    {
        // The base goes first because the storage used on the next line comes from it.
        ServicesFixture::SetUp();
        storage->addType(Resources::s_moves);
        auto database = economy::Economy::getInstance()->getTransactionDatabase();
        // The order of adding gives the tier index: tier 0 costs 9 gold, tier 1 costs 14 and tier
        // 2 costs 19, each for 5 moves. The names end in the price, as in "levelBuyMoves_14",
        // which keeps them distinct within the group.
        for (uint64_t price : {9u, 14u, 19u})
            database->addTieredTransaction(kMovesGroup, kMovesGroup + std::string("_") + std::to_string(price),
                                           {ResourceAmount(kGold, price)}, {ResourceAmount(Resources::s_moves, 5)},
                                           economy::TransactionType::Consumption);
        engine = std::make_unique<ScenarioEngine>();
        scene = runScene();
        playMode = std::make_shared<FlowPlayMode>();
        controller = std::make_unique<FlowController>(playMode);
        // The extra text starts with a comma because it is spliced in behind existing members of
        // the level's JSON. A fatal failure here makes the test framework skip the test body.
        ASSERT_TRUE(controller->loadText(smallScoreLevelText(R"(,"type-count":4)")));
    }
    void TearDown() override
    {
        // The dialogs hold the controller; the stage and queue go first.
        ServicesFixture::TearDown();
        // The controller was created after the engine and is released before it, the reverse of
        // SetUp.
        controller.reset();
        engine.reset();
    }

    // Enqueues the dialog and lets it slide in.
    template <class T>
    T* show(Modal* modal)
    {
        // A dialog of another class gives a null result and a non-fatal failure, so callers that
        // go on to use the pointer assert on it themselves.
        auto* typed = dynamic_cast<T*>(modal);
        EXPECT_NE(typed, nullptr);
        queue().enqueueModal(modal);
        host().advance(1.0);
        return typed;
    }
    // Captions are compared whole, including a trailing line break: "Retry\n" on the lost dialog
    // does not match "Retry" on the win dialog.
    stage::Button* buttonCaptioned(stage::Node* root, const std::string& caption)
    {
        for (stage::Button* button : buttonsOf(root))
            if (button->getTitleText() == caption)
                return button;
        ADD_FAILURE() << "no button " << caption;
        return nullptr;
    }
    // Closes what is shown, and what shows after it, so the next case starts without a dialog.
    void closeDialogs()
    {
        // Hiding one dialog can bring up the next, so the queue is asked again in each round. Four
        // dialogs can be closed this way, with the fifth round finding the queue empty; anything
        // longer is reported instead of looping forever.
        for (int round = 0; round < 5; ++round)
        {
            std::vector<Modal*> shown = queue().getShownModals(scene);
            if (shown.empty())
                return;
            shown.back()->hideModal(false);
            host().advance(1.0);
        }
        ADD_FAILURE() << "dialogs keep showing";
    }
    // Counts from the last time the journal was cleared, so a test clears it before the step it
    // wants to measure.
    size_t hidesOf(const std::string& name) const { return linesWith("hideFinished " + name).size(); }
    // The context names of the dialogs shown now, bottom to top.
    std::vector<std::string> shownNames()
    {
        std::vector<std::string> names;
        for (Modal* modal : queue().getShownModals(scene))
            names.push_back(modal->getContextName());
        return names;
    }

    // After the economy, on which the engine registers its resources.
    std::unique_ptr<ScenarioEngine> engine;
    // The queue is asked for the dialogs of this scene, so a test that replaces the running scene
    // must store the new one here.
    RecordingScene* scene = nullptr;
    std::shared_ptr<FlowPlayMode> playMode;
    std::unique_ptr<FlowController> controller;
};

// Runs a table of dialog, caption and restart permission. Each row shows a new dialog, taps one
// button and compares the recorded calls and the number of finished hides.
TEST_F(LevelFlowModalsTest, eachButtonAsksTheLevelWhatItsDialogStandsFor)
{
    using Create = std::function<Modal*(levelnodes::LevelController*)>;
    auto& f = factory();
    const Create won = [&f](levelnodes::LevelController* c) { return f.createLevelGoalReachedModal(c); };
    const Create lost = [&f](levelnodes::LevelController* c) { return f.createLevelLostModal(c, false); };
    const Create paused = [&f](levelnodes::LevelController* c) { return f.createLevelPauseModal(c); };
    const Create limit = [&f](levelnodes::LevelController* c) { return f.createLevelLimitReachedModal(c); };
    const Create buy = [&f](levelnodes::LevelController* c) { return f.createBuyMoreMovesModal(c); };
    // This dialog is created without a controller, so the argument is ignored; the wrapper gives
    // it the same signature as the other creators.
    const Create lives = [&f](levelnodes::LevelController*) { return f.createCannotAffordToPlayModal(); };
    struct Case
    {
        const char* name;
        Create create;
        const char* caption;
        bool allowReset;
        std::vector<std::string> calls;
        bool hides;
    };
    // A restart is not among the recorded calls, so the Retry rows expect an empty list and are
    // judged by the limit flag and by whether the dialog hides. The pause row stands before the
    // limit row, which fixes the order of the two end results checked after the loop.
    const Case kCases[] = {
        {"LevelGoalReachedModal", won, "Back", true, {"goToWorld"}, true},
        {"LevelGoalReachedModal", won, "Next Level", true, {"goToWorld(next)"}, true},
        {"LevelGoalReachedModal", won, "Retry", true, {}, true},
        {"LevelGoalReachedModal", won, "Retry", false, {}, false},
        {"LevelGoalReachedModal", won, "See friends scores", true, {}, true},
        {"LevelGoalReachedModal", won, "You've beaten friend score", true, {}, true},
        {"LevelLostModal", lost, "Back\n", true, {"goToWorld"}, true},
        {"LevelLostModal", lost, "Retry\n", true, {}, true},
        {"LevelLostModal", lost, "Retry\n", false, {}, false},
        {"LevelLostModal", lost, "See friends scores", true, {}, true},
        {"LevelPauseModal", paused, "Keep Playin\n", true, {"resume"}, true},
        {"LevelPauseModal", paused, "Quit", true, {"end 2"}, true},
        {"LevelPauseModal", paused, "SoundEffect Changed\n", true, {}, true},
        {"LevelPauseModal", paused, "Music Changed\n", true, {}, true},
        {"LevelLimitReachedModal", limit, "Quit", true, {"end 1"}, true},
        {"BuyMoreMovesModal", buy, "Cancel", true, {}, true},
        {"CannotAffordToPlayModal", lives, "Get More Lives Now!", true, {}, true},
        {"CannotAffordToPlayModal", lives, "Ask Friends For Lives!", true, {}, true},
        {"CannotAffordToPlayModal", lives, "Quit", true, {}, true},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(std::string(c.name) + " " + c.caption + (c.allowReset ? "" : " (restart refused)"));
        // Leftovers are closed before the journal and calls are cleared, because closing them
        // writes hide lines of its own that would otherwise count for this row.
        closeDialogs();
        journal.clear();
        controller->calls.clear();
        playMode->allowReset = c.allowReset;
        // Raises the limit flag before the tap so that Retry has something to clear. Without it, a
        // refused restart could not be told from an allowed one, as the flag would be down in both
        // cases.
        controller->didReachLimit();
        auto* modal = show<userinterface::DefaultModal>(c.create(controller.get()));
        ASSERT_NE(modal, nullptr);
        tapButton(buttonCaptioned(modal, c.caption));
        host().advance(1.0);
        EXPECT_EQ(controller->calls, c.calls);
        EXPECT_EQ(hidesOf(c.name), c.hides ? 1u : 0u);
        // Finding the word at position 0 is a prefix test, so it covers "Retry" as well as
        // "Retry\n".
        if (std::string(c.caption).rfind("Retry", 0) == 0)
        {
            // A restart clears the level's flags; a refused one leaves them.
            EXPECT_EQ(controller->isLimitReached(), !c.allowReset);
        }
    }
    // Quitting from the pause and from the limit ended the level as quit and as lost.
    EXPECT_EQ(playMode->ended, (std::vector<level::LevelFinishStatus>{level::kLevelFinishStatusQuit,
                                                                      level::kLevelFinishStatusLost}));
}

// Presses the back key twice per dialog, the second time during the slide out, and expects one
// call and one finished hide.
TEST_F(LevelFlowModalsTest, theBackKeyResumesThePauseLeavesFromTheLostAndLosesAtTheLimitOnce)
{
    using Create = std::function<Modal*()>;
    auto* c = controller.get();
    struct Case
    {
        const char* name;
        Create create;
        std::vector<std::string> calls;
    };
    // The limit dialog has to stay last. The lost dialog that follows it is checked after the
    // loop, and a further case would close it first.
    const Case kCases[] = {
        {"LevelPauseModal", [c] { return factory().createLevelPauseModal(c); }, {"resume"}},
        {"LevelLostModal", [c] { return factory().createLevelLostModal(c, true); }, {"goToWorld"}},
        {"LevelGoalReachedModal", [c] { return factory().createLevelGoalReachedModal(c); }, {"goToWorld"}},
        {"LevelLimitReachedModal", [c] { return factory().createLevelLimitReachedModal(c); }, {"end 1"}},
    };
    for (const Case& k : kCases)
    {
        SCOPED_TRACE(k.name);
        closeDialogs();
        journal.clear();
        controller->calls.clear();
        show<userinterface::DefaultModal>(k.create());
        host().backKey();
        // A single step lets the first press take effect without finishing the slide, so the
        // second press meets a dialog that is still on its way out.
        host().step();
        // Pressed again while it slides out: the level hears of it only once.
        host().backKey();
        host().advance(1.0);
        EXPECT_EQ(controller->calls, k.calls);
        EXPECT_EQ(hidesOf(k.name), 1u);
    }
    // The limit's back key recorded the level as lost and offered the lost dialog.
    EXPECT_EQ(playMode->ended, std::vector<level::LevelFinishStatus>{level::kLevelFinishStatusLost});
    // The lost dialog is still up because closeDialogs runs at the start of a case and none
    // follows.
    EXPECT_EQ(shownNames(), std::vector<std::string>{"LevelLostModal"});
}

TEST_F(LevelFlowModalsTest, theWinDialogIgnoresTheBackKeyWhileItMovesOrADialogIsOverIt)
{
    // Enqueued directly and stepped once, since show would advance a full second and the slide in
    // would be over before the key is pressed.
    queue().enqueueModal(factory().createLevelGoalReachedModal(controller.get()));
    host().step();
    // Sliding in.
    host().backKey();
    host().advance(1.0);
    EXPECT_TRUE(controller->calls.empty());
    EXPECT_EQ(hidesOf("LevelGoalReachedModal"), 0u);

    // The back key closes the message pushed over it, not the win dialog under it.
    queue().pushModal(factory().createGenericMessageModal("T", "X", "OK"));
    // The message is pushed, not enqueued, so it appears over the win dialog instead of waiting
    // behind it.
    host().advance(1.0);
    host().backKey();
    host().advance(1.0);
    EXPECT_EQ(hidesOf("GenericMessageModal"), 1u);
    EXPECT_TRUE(controller->calls.empty());

    // With the message gone and the win dialog at rest on top, the same key now leaves for the
    // world.
    host().backKey();
    host().advance(1.0);
    EXPECT_EQ(controller->calls, std::vector<std::string>{"goToWorld"});
    EXPECT_EQ(hidesOf("LevelGoalReachedModal"), 1u);
}

TEST_F(LevelFlowModalsTest, eachPurchaseOfMovesAddsThemAtTheCurrentTierAndRaisesTheTier)
{
    // Exactly enough for two purchases: 23 - 9 = 14 after the first tier and 14 - 14 = 0 after the
    // second, so the third attempt must fail.
    give(kGold, 9 + 14);
    std::vector<int> tiers;
    using PricedLimit = PricedMovesModal<userinterface::LevelLimitReachedModal>;
    using PricedBuy = PricedMovesModal<userinterface::BuyMoreMovesModal>;
    FlowController* c = controller.get();
    // The flag is raised so that the first purchase can be seen to lower it again.
    controller->didReachLimit();

    auto* limit = show<PricedLimit>(createPriced<PricedLimit>(&tiers, [c](PricedLimit& m) { return m.init(c, false, ""); }));
    tapButton(buttonCaptioned(limit, "Keep Playing\n"));
    host().advance(1.0);
    EXPECT_EQ(tiers, std::vector<int>{0});
    EXPECT_EQ(held(kGold), 14u);
    // The bought moves do not stay in storage; they go to the level, whose count rises from 5 to
    // 10.
    EXPECT_EQ(held(Resources::s_moves), 0u);
    EXPECT_EQ(controller->movesLeft(), 10);
    EXPECT_EQ(controller->getMovesTransactionTier(), 1);
    EXPECT_FALSE(controller->isLimitReached());
    EXPECT_TRUE(controller->getLevelResult().isAidedPlay());
    EXPECT_EQ(hidesOf("LevelLimitReachedModal"), 1u);

    auto* buy = show<PricedBuy>(createPriced<PricedBuy>(&tiers, [c](PricedBuy& m) { return m.init(c); }));
    tapButton(buttonCaptioned(buy, "Buy Moves\n"));
    host().advance(1.0);
    // The second dialog asks for tier 1, which shows that the tier is kept by the controller and
    // not by the dialog that raised it.
    EXPECT_EQ(tiers, (std::vector<int>{0, 1}));
    EXPECT_EQ(held(kGold), 0u);
    EXPECT_EQ(controller->movesLeft(), 15);
    EXPECT_EQ(controller->getMovesTransactionTier(), 2);
    EXPECT_EQ(hidesOf("BuyMoreMovesModal"), 1u);

    // The last tier repeats; 19 cannot be paid: the cannot-afford dialog, nothing added, still open.
    buy = show<PricedBuy>(createPriced<PricedBuy>(&tiers, [c](PricedBuy& m) { return m.init(c); }));
    tapButton(buttonCaptioned(buy, "Buy Moves\n"));
    host().advance(1.0);
    EXPECT_EQ(tiers, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(controller->movesLeft(), 15);
    // A refused purchase leaves the tier alone, and at tier 2 canIncreaseMovesTransactionTier
    // would not allow a rise either.
    EXPECT_EQ(controller->getMovesTransactionTier(), 2);
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"BuyMoreMovesModal", "NotEnoughResourcesModal"}));
    auto* lacking = dynamic_cast<userinterface::NotEnoughResourcesModal*>(queue().getShownModals(scene).back());
    ASSERT_NE(lacking, nullptr);
    EXPECT_EQ(lacking->makeMessage(), "You need at least:\n19 goldenGlazons");
}

TEST_F(LevelFlowModalsTest, theFrameworksOwnMovesDialogsNameNoTransactionAndStayOpen)
{
    // More than the dearest tier costs, so a lack of gold cannot be the reason the purchase fails.
    give(kGold, 100);
    for (Modal* modal : {factory().createLevelLimitReachedModal(controller.get()),
                         factory().createBuyMoreMovesModal(controller.get())})
    {
        const std::string name = modal->getContextName();
        SCOPED_TRACE(name);
        closeDialogs();
        journal.clear();
        auto* shown = show<userinterface::DefaultModal>(modal);
        // Taken by position because the two dialogs caption their purchase button differently; it
        // has to remain the first button of both.
        tapButton(buttonsOf(shown).front());
        host().advance(1.0);
        EXPECT_EQ(shownNames(), (std::vector<std::string>{name, "GenericMessageModal"}));
        auto* message = dynamic_cast<userinterface::GenericMessageModal*>(queue().getShownModals(scene).back());
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->getTitle(), "Internal Error");
        // The level still has its starting 5 moves and the gold is untouched: without a
        // transaction neither side of the trade happens.
        EXPECT_EQ(controller->movesLeft(), 5);
        EXPECT_EQ(held(kGold), 100u);
        // On its own, the limit dialog answers the back key by ending the level as lost, so here
        // it matters that the message above takes the key first.
        if (name == "LevelLimitReachedModal")
        {
            // The back key closes the message over the limit dialog and does not lose the level.
            host().backKey();
            host().advance(1.0);
            EXPECT_EQ(shownNames(), std::vector<std::string>{name});
            EXPECT_TRUE(controller->calls.empty());
            EXPECT_TRUE(playMode->ended.empty());
        }
    }
}

TEST_F(LevelFlowModalsTest, theGoalAnnouncementNamesTheLevelsGoalAndWaitsForTheLevelScreen)
{
    auto* modal = dynamic_cast<userinterface::LevelGoalExclaimModal*>(
        factory().createLevelGoalExclaimModal(controller.get()));
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(modal->getGoalName(), "just-score");
    EXPECT_EQ(modal->buildSubtitle(), "NOT DEFINED");
    queue().enqueueModal(modal);
    // A full second passes with nothing shown, so the dialog is held back by the screen and not by
    // a slide still under way.
    host().advance(1.0);
    EXPECT_TRUE(shownNames().empty());

    RecordingScene* levelScreen = RecordingScene::create("Level", journal);
    // The mask is set before the scene starts running, so the queue already finds it when it looks
    // for a place for the waiting dialog.
    levelScreen->bitmask = 2;
    stage::Director::getInstance().replaceScene(levelScreen);
    // From here on shownNames has to ask about the new screen.
    scene = levelScreen;
    host().step();
    host().advance(0.5);
    EXPECT_EQ(shownNames(), std::vector<std::string>{"LevelGoalExclaimModal"});
    // Its display time counts from its entry on the level screen.
    host().advance(0.9);
    EXPECT_TRUE(linesWith("hideStarted").empty());
    // Hiding starts between 0.5 + 0.9 = 1.4 and 1.4 + 0.2 = 1.6 seconds after the entry. Had the
    // second spent waiting counted as well, it would have begun before the previous check. The
    // line looked for is the start of the hide, as the slide out is not over yet.
    host().advance(0.2);
    EXPECT_EQ(linesWith("hideStarted LevelGoalExclaimModal").size(), 1u);
}

} // namespace
} // namespace korvane::test
