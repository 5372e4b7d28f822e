// The tournament's screen over a scripted tournament manager: what it does with the play mode's
// return state, the starter stadium's tutorial, the way into a level (connection, the starter rule,
// tickets), the end of the tournament, the time left, the key reward and the modal hooks.
#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "economy/ResourceStorage/KVSimpleResourceStorage.h"
#include "game/Controllers/UI/GZTournamentDetailLeaderboardDrawerController.h"
#include "game/Controllers/UI/GZTournamentDetailPrizeDrawerController.h"
#include "game/Controllers/UI/GZTournamentDetailRankDrawerController.h"
#include "game/Controllers/GZTournamentPlayModeController.h"
#include "game/Controllers/UI/GZTutorialNodeController.h"
#include "game/GZResources.h"
#include "game/GZTournaments.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/GZLevelScene.h"
#include "game/Nodes/GZLoadingScene.h"
#include "game/Nodes/GZModalFactory.h"
#include "data/KVDataManager.h"
#include "game/Nodes/Modals/GZConnectToFacebookModal.h"
#include "game/Nodes/Modals/GZGlazonKeyRewardModal.h"
#include "game/Nodes/Modals/GZTournamentTicketShopModal.h"
#include "game/Nodes/Tournaments/GZTournamentMapScene.h"
#include "game/Nodes/World/GZSinglePlayerMapScene.h"
#include "platform/stage/Button.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Input.h"
#include "platform/stage/SpriteFrames.h"
#include "platform/stage/Widgets.h"
#include "platform/system/Clock.h"
#include "tests/game/Nodes/Modals/GZGameModalFixture.h"
#include "tournament/DataModels/KVTournament.h"
#include "tournament/KVResources.h"
#include "tournament/KVTournamentManager.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Modals/Base/KVGenericMessageModal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

using glazons::TournamentMapScene;
using levelnodes::PlayModeController;

// The numbers are ids in the stadium list the fixture's constructor hands the manager, so both
// places change together. The screen is then checked through the internal names: 1 is
// starter_stadium, 2 is stadium_4, 3 is stadium_0. An id missing from that list, such as 99, gives
// an unknown stadium.
constexpr int kStarterStadium = 1;
constexpr int kArena = 2;
constexpr int kFirstStadium = 3;

// The connection is the test's to give.
class TestMapScene : public TournamentMapScene
{
public:
    // Starts true so tests can enter levels without setting it; a test turns it off on the running
    // scene, and the next enterLevel sees the change.
    bool network = true;

protected:
    // Replaces the real connection check, which would make the outcome depend on the machine
    // running the tests.
    bool isNetworkAvailable() const override { return network; }
};

// Sets up the services the scene needs, then drives it in a fixed order: tournamentOf makes the
// data, build creates the scene and hands over the state, show makes it the running scene. The
// destinationOfSwitch and enteredLevelIndex helpers then follow the scene out through the loading
// scene. The services are global, so the constructor replaces them and the destructor takes them
// down again.
class TournamentMapSceneTest : public GameModalFixture
{
protected:
    TournamentMapSceneTest()
    {
        // The locator and the economy are global and may still be up from something that ran
        // earlier; each is destroyed first so that init starts from a fresh one.
        if (userinterface::UserInterfaceServiceLocator::isInitialized())
            userinterface::UserInterfaceServiceLocator::destroy();
        userinterface::UserInterfaceServiceLocator::init(new glazons::ModalFactory(), nullptr, nullptr, nullptr);
        if (economy::Economy::isInitialized())
            economy::Economy::destroy();
        economy::Economy::init();
        storage = std::make_shared<economy::SimpleResourceStorage>();
        storage->addType(glazons::Resources::s_goldenGlazons);
        storage->addType(tournament::Resources::s_tickets);
        economy::Economy::getInstance()->getResourceStorage()->addStorage(storage);
        // Five tickets let a test enter a level without touching the storage, and they are the "5"
        // the header test reads. Tests about missing tickets set the amount to 0 themselves.
        storage->add(economy::ResourceAmount(tournament::Resources::s_tickets, 5u));
        // Must be in place before a test builds a scene, because the scene finds its stadium here
        // by the tournament's stadium id.
        manager().setStadiums(json(R"([
            {"id": 1, "name": "Starter Park", "internal_name": "starter_stadium"},
            {"id": 2, "name": "Arena", "internal_name": "stadium_4"},
            {"id": 3, "name": "First Field", "internal_name": "stadium_0"}])"));
    }

    // The order matters: modals go first, while the map they are looked up by still exists, then
    // the queue, the map and the director let go, and the drain frees what the pool still held.
    // Economy and interface services come last, so nodes freed by the drain can still reach them.
    ~TournamentMapSceneTest() override
    {
        // Whatever is still up or waiting goes, so nothing outlives the test.
        if (map)
            for (userinterface::Modal* modal : queue().getShownModals(map.get()))
            {
                // No frame runs between hiding and disposing here, unlike in the tests, which hide
                // with false and then let the stage settle.
                modal->hideModal(true);
                modal->onDispose();
            }
        // Modals still waiting in the queue were not shown, so they are disposed of without being
        // hidden.
        for (userinterface::Modal* modal : queue().getPendingModals())
            modal->onDispose();
        queue().reset();
        map.reset();
        stage::Director::getInstance().reset();
        stage::ReleasePool::instance().drain();
        // The manager is not destroyed here, so its stadium list has to be emptied by hand or the
        // next user of the singleton would find these three.
        manager().setStadiums(json("[]"));
        economy::Economy::destroy();
        userinterface::UserInterfaceServiceLocator::destroy();
    }

    static tournament::TournamentManager& manager() { return *tournament::TournamentManager::getInstance(); }
    static data::Value json(const std::string& text) { return data::JsonValueFormatter().parseString(text); }

    // A tournament of the stadium with the levels, the first `completed` of them played, ending
    // `secondsLeft` after now.
    static std::shared_ptr<tournament::Tournament> tournamentOf(int stadium, int levels, int completed,
                                                                long long secondsLeft = 3600)
    {
        // The end time is absolute and taken from the clock at this call, so a test that sets the
        // virtual clock must do so before calling. With stadium 2, two levels and one completed,
        // the result has levels 0 and 1 of world 100001 and a single score entry.
        std::string text = R"({"id": 7, "name": "Spring Cup", "stadium_id": )" + std::to_string(stadium) +
                           R"(, "end_time": )" + std::to_string(glazons::Tournaments::nowSeconds() + secondsLeft) +
                           R"(, "tournament_levels": [)";
        // The comma goes before each entry but the first, so zero levels still gives a valid empty
        // array. The level number equals the position in the list, which enteredLevelIndex relies
        // on.
        for (int i = 0; i < levels; ++i)
            text += std::string(i ? "," : "") + R"({"world_number": 100001, "level_number": )" + std::to_string(i) + "}";
        text += "]}";
        std::string state = R"({"level_scores": [)";
        // The number of score entries is what marks levels as played. It is not clamped to the
        // level count, so callers keep `completed` at or below `levels`.
        for (int i = 0; i < completed; ++i)
            state += std::string(i ? "," : "") + R"({"score": "100", "stars": 1})";
        state += "]}";
        auto cup = std::make_shared<tournament::Tournament>();
        cup->configure(json(text));
        cup->setUserState(json(state));
        return cup;
    }

    // A scene handed what a play mode hands it, before it runs.
    TestMapScene* build(std::shared_ptr<tournament::Tournament> cup, int returnState = 0, int lastPlayed = -1,
                        int worldKey = -1)
    {
        TestMapScene* created = glazons::createAndInit<TestMapScene>();
        EXPECT_NE(created, nullptr);
        // The fixture holds just the latest scene: a second build drops this reference to the one
        // before, which then lives on only if something else, such as the director, holds it.
        map = stage::Handle<TestMapScene>(created);
        created->setTournament(std::move(cup));
        // With the defaults the scene is opened plainly: state 0, and -1 for no level played and
        // no key to award. All of this is set before the scene runs, because it acts on these
        // values as it enters.
        created->setReturnState(returnState);
        created->setLastPlayedLevel(lastPlayed);
        created->setWorldKeyToAward(worldKey);
        // Advance is derived from the return state, so a test cannot ask for the walk to the next
        // level without also saying that a level was won.
        created->setAdvance(returnState == PlayModeController::ReturnStateWonNextLevel);
        return created;
    }

    // Runs it as the stage's scene (and the queue's context).
    TestMapScene* show(TestMapScene* created)
    {
        stage::Director::getInstance().replaceScene(created);
        // Two steps are needed before the checks below: one for the replacement to happen and one
        // for a frame of the new scene. A scene that leaves again as it enters would fail those
        // checks, so such a test replaces the scene itself.
        host.step();
        // Its first frame of its own.
        host.step();
        EXPECT_EQ(stage::Director::getInstance().getRunningScene(), created);
        EXPECT_EQ(queue().getActiveContext(), created);
        return created;
    }

    // Asks for the modals of the map's own context, so one shown over another scene is not
    // counted.
    std::vector<userinterface::Modal*> shown() const { return userinterface::ModalQueue::getInstance()->getShownModals(map.get()); }

    template <class T>
    T* shownOf() const
    {
        // Returns the first match in the queue's order; a modal derived from T matches as well.
        // Null means no such modal is showing now, though one may still be pending.
        for (userinterface::Modal* modal : shown())
            if (auto* found = dynamic_cast<T*>(modal))
                return found;
        return nullptr;
    }

    // The scene the loading scene builds after a switch; null when no switch comes in two seconds.
    userinterface::Scene* destinationOfSwitch()
    {
        // Waits in two stages: up to two seconds for a loading scene to run, then up to five for
        // it to build its destination. A test that expects null therefore also moves the stage on
        // by two seconds, which matters when it goes on to check timing.
        glazons::LoadingScene* loading = nullptr;
        // The result is ignored on purpose, since no switch is a valid answer; the pointer set
        // inside the lambda tells the cases apart.
        host.runUntil(
            [&]() {
                loading = dynamic_cast<glazons::LoadingScene*>(stage::Director::getInstance().getRunningScene());
                return loading != nullptr;
            },
            2.0);
        if (loading == nullptr)
            return nullptr;
        // Once a loading scene runs, a destination must follow, so a timeout here fails the test
        // instead of passing as "no switch".
        EXPECT_TRUE(host.runUntil([&]() { return loading->getDestinationScene() != nullptr; }, 5.0));
        return loading->getDestinationScene();
    }

    // The tournament level index of the level scene a switch built; -1 when it built none.
    int enteredLevelIndex()
    {
        // The cast gives null both when no switch came and when the switch led to some other kind
        // of scene, so -1 covers both.
        auto* level = dynamic_cast<glazons::LevelScene*>(destinationOfSwitch());
        if (level == nullptr)
            return -1;
        auto* mode = dynamic_cast<glazons::TournamentPlayModeController*>(level->getPlayMode().get());
        EXPECT_NE(mode, nullptr);
        if (mode == nullptr)
            return -1;
        // Still reads the map after the switch, which works because the fixture's handle keeps the
        // scene alive once the director has moved on.
        EXPECT_EQ(mode->getTournament(), map->getTournament());
        // Ties the index to the level it stands for: index 3 must be level 3 of world 100001, as
        // tournamentOf numbers them. The level scene must carry the same id as its play mode.
        EXPECT_EQ(mode->getLevelId(), level::LevelId(100001, mode->getLevelIndex()));
        EXPECT_EQ(level->getLevelId(), mode->getLevelId());
        return mode->getLevelIndex();
    }

    std::string tutorialText() const
    {
        if (!map->getTutorialBubble())
            return "<no bubble>";
        return textOf(find(map->getTutorialBubble()->getBubbleNode(), "infoText"));
    }

    // Shared with the economy, so setting an amount here changes what the scene reads from then
    // on.
    std::shared_ptr<economy::SimpleResourceStorage> storage;
    // A counted reference, so a test can still ask the scene about its state after another scene
    // has replaced it.
    stage::Handle<TestMapScene> map;
};

TEST_F(TournamentMapSceneTest, theScreenShowsItsStadiumAndTournamentAndPreloadsItsSheets)
{
    TestMapScene* scene = show(build(tournamentOf(kArena, 5, 0)));
    EXPECT_EQ(textOf(find(scene, "stadiumNameLabel")), "Arena");
    EXPECT_EQ(textOf(find(scene, "tournamentNameLabel")), "Spring Cup");
    EXPECT_EQ(scene->getStadium().getInternalName(), "stadium_4");
    EXPECT_EQ(scene->getButtons().size(), 6u);
    EXPECT_NE(scene->getDrawerNode(), nullptr);
    EXPECT_EQ(textOf(scene->getTicketLabel()), "5");
    ASSERT_NE(scene->getCurtains().getCurtainsNode(), nullptr);
    EXPECT_EQ(scene->getCurtains().getCurtainsNode()->getLocalZOrder(), 1000);
    const auto atlases = scene->getAtlasesToPreload();
    ASSERT_EQ(atlases.size(), 3u);
    EXPECT_EQ(atlases.back(), userinterface::AtlasFiles("Glazons/medals/medals.plist", "Glazons/medals/medals.png"));

    // A stadium the manager does not know leaves it empty, so no stadium rule applies.
    TestMapScene* unknown = build(tournamentOf(99, 2, 0));
    EXPECT_EQ(unknown->getStadium().getInternalName(), "");
    EXPECT_EQ(unknown->getStadiumDefinition(), nullptr);
    EXPECT_FALSE(unknown->isStarterStadium());
    EXPECT_EQ(unknown->getTutorialListener(), nullptr);
}

// The map is made before the loading scene preloads its sheets: the stadium's pictures, frames of
// those sheets, are put up once it runs, and then they show.
TEST_F(TournamentMapSceneTest, theStadiumsPicturesShowFromTheSheetsPreloadedBeforeItRuns)
{
    stage::SpriteFrameCache& frames = stage::SpriteFrameCache::getInstance();
    TestMapScene* scene = build(tournamentOf(kFirstStadium, 5, 0));
    // The frame cache is shared, so the sheets may already be loaded; removing them recreates the
    // moment before the loading scene has done its work.
    for (const userinterface::AtlasFiles& atlas : scene->getAtlasesToPreload())
        frames.removeFramesOfSheet(atlas.first);
    // build already set the tournament while the sheets might have been there. Setting it again
    // makes the scene ask for its pictures with the frames gone.
    scene->setTournament(scene->getTournament());
    stage::Node* path = find(scene, "pathAnchor");
    stage::Node* stadium = find(scene, "stadiumAnchor");
    ASSERT_NE(path, nullptr);
    ASSERT_NE(stadium, nullptr);
    EXPECT_TRUE(path->getChildren().empty()) << "asked for before its sheet was there";
    // Plays the loading scene's part: the sheets the scene names are loaded before it runs.
    for (const userinterface::AtlasFiles& atlas : scene->getAtlasesToPreload())
        ASSERT_TRUE(frames.addFramesFromSheet(atlas.first, atlas.second)) << atlas.first;
    show(scene);
    // Exactly one child, although the tournament was set twice and the pictures are put up again
    // on entering: they must not pile up.
    ASSERT_EQ(path->getChildren().size(), 1u);
    EXPECT_NE(stage::HeadlessHost::dumpTree(path).find("stadium0_path.png"), std::string::npos)
        << stage::HeadlessHost::dumpTree(path);
    ASSERT_EQ(stadium->getChildren().size(), 1u);
    EXPECT_NE(stage::HeadlessHost::dumpTree(stadium).find("stadium0_stadium.png"), std::string::npos)
        << stage::HeadlessHost::dumpTree(stadium);
}

TEST_F(TournamentMapSceneTest, aWonLevelWalksOnIntoTheNextLevel)
{
    // It walks on as it enters, so it never settles as the running scene.
    stage::Director::getInstance().replaceScene(
        build(tournamentOf(kArena, 5, 1), PlayModeController::ReturnStateWonNextLevel, 0));
    host.step();
    EXPECT_FALSE(map->isLeaving()) << "the character first jumps to the next level";
    // Five levels stand on every other node: two jumps, then the pause on arrival.
    EXPECT_TRUE(host.runUntil([&] { return map->isLeaving(); }, 4.0));
    EXPECT_EQ(map->getReturnState(), PlayModeController::ReturnStateWonNextLevel) << "only 3 and 4 are consumed";
    EXPECT_EQ(enteredLevelIndex(), 1);
}

TEST_F(TournamentMapSceneTest, aWonLastLevelStaysOnTheMap)
{
    // All five levels are done and the last played is index 4, so the next would be 5, which does
    // not exist, and the advance has nowhere to go.
    show(build(tournamentOf(kArena, 5, 5), PlayModeController::ReturnStateWonNextLevel, 4));
    EXPECT_EQ(destinationOfSwitch(), nullptr);
    EXPECT_EQ(stage::Director::getInstance().getRunningScene(), map.get());
    EXPECT_FALSE(map->isLeaving());
}

TEST_F(TournamentMapSceneTest, eachHeaderButtonOpensItsDrawerAndClosesTheOtherTwo)
{
    show(build(tournamentOf(kArena, 5, 1)));
    // Names the visible drawers in a fixed order, so one string comparison proves both that the
    // wanted drawer is open and that the others are closed.
    auto shownDrawers = [&] {
        std::string shown;
        if (map->getLeaderboardDrawer()->getDrawerNode()->isVisible())
            shown += "leaderboard ";
        if (map->getPrizeDrawer()->getDrawerNode()->isVisible())
            shown += "prizes ";
        if (map->getRankDrawer()->getDrawerNode()->isVisible())
            shown += "ranks ";
        return shown;
    };
    EXPECT_EQ(shownDrawers(), "");
    // The handlers are called directly, without a tap or a sender, so the test covers what they do
    // to the drawers and not the buttons' touch handling.
    map->onRankButtonClicked(nullptr);
    settle(0.5);
    EXPECT_EQ(shownDrawers(), "ranks ");
    map->onPrizeButtonClicked(nullptr);
    settle(0.5);
    EXPECT_EQ(shownDrawers(), "prizes ");
    map->onLeaderBoardButtonClicked(nullptr);
    settle(0.5);
    EXPECT_EQ(shownDrawers(), "leaderboard ");
    // The same button again closes its drawer.
    map->onLeaderBoardButtonClicked(nullptr);
    settle(0.5);
    EXPECT_EQ(shownDrawers(), "");
}

TEST_F(TournamentMapSceneTest, tooFewTicketsOnReturnOpenTheTicketShop)
{
    show(build(tournamentOf(kArena, 5, 1), PlayModeController::ReturnStateNotEnoughTickets, 0));
    // The state is already back to 0 after the first frames, before the shop is checked for.
    EXPECT_EQ(map->getReturnState(), 0);
    settle(0.5);
    EXPECT_NE(shownOf<glazons::TournamentTicketShopModal>(), nullptr);
    EXPECT_EQ(destinationOfSwitch(), nullptr);
}

TEST_F(TournamentMapSceneTest, aFailedStartOnReturnDisablesTheScreenAndSaysOopsAfterASecond)
{
    TestMapScene* scene = show(build(tournamentOf(kArena, 5, 1), PlayModeController::ReturnStateTournamentFailed, 0));
    EXPECT_EQ(scene->getReturnState(), 0);
    for (stage::Button* button : scene->getButtons())
        EXPECT_FALSE(button->isEnabled());
    // 0.9 and then 0.2 seconds put the one-second delay between the two checks. The frames already
    // run by show are few enough to stay below it at the first one.
    host.advance(0.9);
    EXPECT_TRUE(shown().empty());
    host.advance(0.2);
    settle(0.5);
    auto* message = shownOf<userinterface::GenericMessageModal>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getTitle(), "Oops!");
    EXPECT_EQ(message->getText(),
              "Internet connection not available. Please connect to the internet to play a tournament.");
    EXPECT_EQ(message->getButtonText(), "OK");

    // The buttons follow the dialogs: off while one shows, on once all have gone.
    message->hideModal(false);
    settle(1.0);
    EXPECT_TRUE(shown().empty());
    for (stage::Button* button : scene->getButtons())
        EXPECT_TRUE(button->isEnabled());
}

TEST_F(TournamentMapSceneTest, aLevelIsEnteredOnlyWithAConnectionAndEnoughTickets)
{
    // No connection: the message and nothing else.
    TestMapScene* scene = show(build(tournamentOf(kArena, 5, 0)));
    // Five tickets are in the storage, so the missing connection is the one thing that can stop
    // the entry here.
    scene->network = false;
    scene->enterLevel(0);
    auto* message = shownOf<userinterface::GenericMessageModal>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getTitle(), "Oops!");
    EXPECT_EQ(destinationOfSwitch(), nullptr);
    message->hideModal(false);
    settle(1.0);

    // Too few tickets: the shop opens before any play mode could send the player away.
    scene->network = true;
    // The connection is back and the tickets are gone, so this time the refusal can only come from
    // the ticket check.
    storage->set(economy::ResourceAmount(tournament::Resources::s_tickets, 0u));
    scene->enterLevel(0);
    EXPECT_NE(shownOf<glazons::TournamentTicketShopModal>(), nullptr);
    EXPECT_EQ(destinationOfSwitch(), nullptr);
    EXPECT_FALSE(scene->isLeaving());
    shownOf<glazons::TournamentTicketShopModal>()->hideModal(false);
    settle(1.0);

    // Outside the level list nothing happens.
    storage->set(economy::ResourceAmount(tournament::Resources::s_tickets, 1u));
    // Five levels have the indices 0 to 4, so 5 is the first one past the end and -1 lies just
    // before the start. Connection and ticket are both present, so nothing else explains the
    // silence.
    scene->enterLevel(5);
    scene->enterLevel(-1);
    EXPECT_TRUE(shown().empty());
    EXPECT_FALSE(scene->isLeaving());

    // No level has been played yet, so this also shows that outside the starter stadium a later
    // level can be entered directly.
    scene->enterLevel(3);
    EXPECT_EQ(enteredLevelIndex(), 3);
}

TEST_F(TournamentMapSceneTest, theStarterStadiumKeepsThePlayerOnItsSecondLevelOnceTheFirstIsDone)
{
    TestMapScene* scene = show(build(tournamentOf(kStarterStadium, 5, 1)));
    // One level is done, so index 0 is refused without any message and the player stays on the
    // map, while index 1 opens below.
    scene->enterLevel(0);
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(destinationOfSwitch(), nullptr);
    scene->enterLevel(1);
    EXPECT_EQ(enteredLevelIndex(), 1);
}

TEST_F(TournamentMapSceneTest, theTutorialTextsFollowTheStepsTimeAndTapsThenTheFirstLevelOpensByItself)
{
    TestMapScene* scene = build(tournamentOf(kStarterStadium, 5, 0));
    ASSERT_NE(scene->getTutorialListener(), nullptr);
    EXPECT_EQ(tutorialText(), "This is a tournament. Finish all 5 levels so I can get some coffee.");
    EXPECT_EQ(scene->getTutorialStep(), 1);
    for (stage::Button* button : scene->getButtons())
        EXPECT_FALSE(button->isEnabled());
    show(scene);

    // Brackets the five seconds of the first text: just under them the text still stands, and 0.2
    // later it has changed.
    host.advance(4.9);
    EXPECT_EQ(tutorialText(), "This is a tournament. Finish all 5 levels so I can get some coffee.");
    host.advance(0.2);
    settle(0.6);
    EXPECT_EQ(tutorialText(), "Then I'll unlock the next world for you.");

    // A tap shows the next text at once.
    host.tap({320, 568});
    host.step();
    settle(0.6);
    EXPECT_EQ(tutorialText(), "Your rank is your combined best score of each tournament level.");
    host.tap({320, 568});
    host.step();
    settle(0.6);
    EXPECT_EQ(tutorialText(), "Play the first level and show me what you\u2019ve got.");
    // There are four texts, yet the step reads 1 at the first and 3 at the last, so it must not be
    // taken for the number of texts shown.
    EXPECT_EQ(scene->getTutorialStep(), 3);
    EXPECT_FALSE(scene->getTutorialListener()->isEnabled());

    // The last text: taps change nothing and the first level opens five seconds after it.
    host.tap({320, 568});
    host.step();
    settle(0.6);
    EXPECT_EQ(tutorialText(), "Play the first level and show me what you\u2019ve got.");
    // Still short of the five seconds, so the map must be running. The remaining time passes while
    // enteredLevelIndex waits for the loading scene.
    host.advance(3.0);
    EXPECT_EQ(stage::Director::getInstance().getRunningScene(), scene);
    EXPECT_EQ(enteredLevelIndex(), 0);
}

TEST_F(TournamentMapSceneTest, theTutorialSpeaksOfTheLevelToPlayAndEndsWithTheSecondLevel)
{
    struct Case
    {
        int completed;
        // The text the bubble opens with; null means the scene must have no tutorial at all,
        // neither listener nor bubble.
        const char* first;
    };
    const Case cases[] = {
        {0, "This is a tournament. Finish all 5 levels so I can get some coffee."},
        {1, "I\u2019d say good job but I don\u2019t want you to think we\u2019re friends."},
        {2, nullptr},
        {5, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.completed);
        TestMapScene* scene = build(tournamentOf(kStarterStadium, 5, c.completed));
        if (c.first == nullptr)
        {
            EXPECT_EQ(scene->getTutorialListener(), nullptr);
            EXPECT_EQ(scene->getTutorialBubble(), nullptr);
            continue;
        }
        EXPECT_EQ(tutorialText(), c.first);
    }
    // Only the starter stadium has it.
    EXPECT_EQ(build(tournamentOf(kArena, 5, 0))->getTutorialListener(), nullptr);
}

TEST_F(TournamentMapSceneTest, theTutorialsTouchesGoWithTheScene)
{
    TestMapScene* scene = show(build(tournamentOf(kStarterStadium, 5, 0)));
    stage::Handle<stage::TouchListener> listener(scene->getTutorialListener());
    ASSERT_TRUE(listener);
    // The count includes the handle above, which keeps the listener alive so it can still be
    // inspected when the scene has dropped it.
    const unsigned registered = listener->referenceCount();
    stage::Director::getInstance().replaceScene(RecordingScene::create("Elsewhere", journal));
    host.step();
    EXPECT_EQ(scene->getTutorialListener(), nullptr);
    EXPECT_LT(listener->referenceCount(), registered) << "the dispatcher let go of it";

    // A scene dropped before it ever ran takes its listener too.
    stage::Handle<stage::TouchListener> second;
    {
        TestMapScene* unshown = build(tournamentOf(kStarterStadium, 5, 0));
        second = stage::Handle<stage::TouchListener>(unshown->getTutorialListener());
        ASSERT_TRUE(second);
        // The scene was never run, so the fixture's handle and the release pool are what hold it.
        // Letting go of both destroys it, and the raw pointer must not be used after that.
        map.reset();
        stage::ReleasePool::instance().drain();
    }
    // One reference is this test's own handle, so neither the scene nor the dispatcher still holds
    // the listener.
    EXPECT_EQ(second->referenceCount(), 1u);
}

TEST_F(TournamentMapSceneTest, anEndedTournamentLeavesForTheWorldMapExactlyOnce)
{
    TestMapScene* scene = show(build(tournamentOf(kArena, 5, 0, 2)));
    int loadingScenes = 0;
    stage::Scene* previous = scene;
    userinterface::Scene* destination = nullptr;
    // The tournament ends two seconds in and the loop covers six seconds at 60 frames each,
    // leaving time for a second, unwanted switch to show up.
    for (int frame = 0; frame < 6 * 60; ++frame)
    {
        host.step();
        stage::Scene* running = stage::Director::getInstance().getRunningScene();
        // Counts changes of the running scene and not frames, so a loading scene that stays up for
        // many frames counts once.
        if (running != previous)
        {
            if (auto* loading = dynamic_cast<glazons::LoadingScene*>(running))
            {
                ++loadingScenes;
                destination = loading->getDestinationScene();
            }
            previous = running;
        }
        // The destination may be built some frames after the loading scene starts, so it is looked
        // up on each frame and not just at the change.
        if (auto* loading = dynamic_cast<glazons::LoadingScene*>(running); loading && loading->getDestinationScene())
            destination = loading->getDestinationScene();
    }
    EXPECT_TRUE(scene->isLeaving());
    EXPECT_EQ(loadingScenes, 1);
    EXPECT_NE(dynamic_cast<glazons::SinglePlayerMapScene*>(destination), nullptr);
}

TEST_F(TournamentMapSceneTest, theTimeLeftReadsDigitalUpToADayAndNaturalBeyond)
{
    struct Case
    {
        long long secondsLeft;
        const char* text;
    };
    // A day is 86400 seconds: exactly that many still reads as hours, 24:00:00, and 86401 switches
    // to days. At 59 seconds the hours are left out.
    const Case cases[] = {
        {24 * 3600, "24:00:00 Left"},
        {24 * 3600 + 1, "1d Left"},
        {59, "00:59 Left"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.secondsLeft);
        // A whole second, so the frame stays within it.
        platform::clock::setVirtual(glazons::Tournaments::nowSeconds() * 1000000);
        TestMapScene* scene = show(build(tournamentOf(kArena, 5, 0, c.secondsLeft)));
        EXPECT_EQ(textOf(scene->getTimeLeftLabel()), c.text);
    }
}

TEST_F(TournamentMapSceneTest, withoutTicketsTheHeaderCountsDownToTheNextFreeOneAndNeverBelowZero)
{
    storage->set(economy::ResourceAmount(tournament::Resources::s_tickets, 0u));
    platform::clock::setVirtual(glazons::Tournaments::nowSeconds() * 1000000);
    const long long now = glazons::Tournaments::nowSeconds();
    TestMapScene* scene = show(build(tournamentOf(kArena, 5, 0)));
    // 125 seconds are two minutes and five seconds, hence 02:05. The refill time arrives after the
    // scene is up, so the header is refreshed by hand.
    manager().processUserState(json(R"({"next_ticket_refill_at": )" + std::to_string(now + 125) + "}"));
    scene->updateHeader();
    EXPECT_EQ(textOf(scene->getTicketLabel()), "02:05");
    // The refill time is now 30 seconds in the past; the label must stop at zero and not show a
    // negative time.
    manager().processUserState(json(R"({"next_ticket_refill_at": )" + std::to_string(now - 30) + "}"));
    scene->updateHeader();
    EXPECT_EQ(textOf(scene->getTicketLabel()), "00:00");
}

TEST_F(TournamentMapSceneTest, aKeyRewardInTheStarterStadiumLeavesForTheWorldMapWhenItsDialogHides)
{
    show(build(tournamentOf(kStarterStadium, 5, 5), PlayModeController::ReturnStateLeft, 4, 2));
    host.advance(0.5);
    auto* reward = shownOf<glazons::GlazonKeyRewardModal>();
    ASSERT_NE(reward, nullptr);
    // The 2 given to build as the world key to award comes out as the dialog's key count.
    EXPECT_EQ(reward->getKeyCount(), 2);
    EXPECT_FALSE(map->isLeaving());
    // Hiding the dialog is what triggers leaving; until then the map stays, as the check above
    // shows.
    reward->hideModal(false);
    EXPECT_NE(dynamic_cast<glazons::SinglePlayerMapScene*>(destinationOfSwitch()), nullptr);
    EXPECT_TRUE(map->isLeaving());
}

TEST_F(TournamentMapSceneTest, aKeyWonInAnotherStadiumLeavesForTheWorldMapAfterAMoment)
{
    show(build(tournamentOf(kArena, 5, 5), PlayModeController::ReturnStateLeft, 4, 3));
    // No dialog holds the map here, so the switch runs on time alone: not within the first second,
    // but within the two more that destinationOfSwitch waits.
    host.advance(1.0);
    EXPECT_EQ(stage::Director::getInstance().getRunningScene(), map.get());
    EXPECT_NE(dynamic_cast<glazons::SinglePlayerMapScene*>(destinationOfSwitch()), nullptr);
}

TEST_F(TournamentMapSceneTest, theFirstStadiumAsksOnceForTheSocialConnection)
{
    data::DataManager* store = data::DataManager::getInstance();
    // The store is global, and a flag left in it would keep the question from being asked.
    store->clear();
    show(build(tournamentOf(kFirstStadium, 5, 0)));
    host.advance(0.9);
    EXPECT_EQ(shownOf<glazons::ConnectToFacebookModal>(), nullptr);
    host.advance(0.2);
    EXPECT_NE(shownOf<glazons::ConnectToFacebookModal>(), nullptr);
    // The fallback is false, so true can only come from a stored flag: asking is recorded when the
    // dialog is shown, whatever the player answers.
    EXPECT_TRUE(store->getBool(glazons::Tournaments::s_firstStadiumAskForFacebookKey, false));
}

TEST_F(TournamentMapSceneTest, theFirstStadiumDoesNotAskAgainOnceAsked)
{
    data::DataManager* store = data::DataManager::getInstance();
    store->clear();
    store->setBool(glazons::Tournaments::s_firstStadiumAskForFacebookKey, true);
    show(build(tournamentOf(kFirstStadium, 5, 0)));
    // Well past the one second after which the question would appear. No modal of any kind may
    // show, which is stricter than looking for that one dialog.
    host.advance(1.5);
    EXPECT_TRUE(shown().empty());
}

} // namespace
} // namespace korvane::test
