// Many rounds through the game's screens on the headless stage, always through the loading scene:
// world map, a level quit at once or won and left from its result, world map; every tenth round also the tournament map and back. After
// each round the world map's tree, every stage object and callback list alive, the texture cache, the
// event bus, the modal queue, and the play modes and board models handed out are back where the first
// round left them.
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVResources.h"
#include "collapse/KVSwap.h"
#include "game/Nodes/GZBoardView.h"
#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "economy/ResourceStorage/KVSimpleResourceStorage.h"
#include "game/Controllers/GZSinglePlayModeController.h"
#include "game/GZResources.h"
#include "game/GZTournaments.h"
#include "game/Nodes/GZLevelScene.h"
#include "game/Nodes/GZLoadingScene.h"
#include "game/Nodes/GZModalFactory.h"
#include "game/Nodes/GZSceneSwitch.h"
#include "game/Nodes/Tournaments/GZTournamentMapScene.h"
#include "game/Nodes/World/GZSinglePlayerMapScene.h"
#include "platform/stage/SpriteFrames.h"
#include "platform/stage/Texture.h"
#include "tests/game/Nodes/Modals/GZGameModalFixture.h"
#include "tests/support/GZLevelSceneFixture.h"
#include "tournament/DataModels/KVTournament.h"
#include "tournament/KVResources.h"
#include "tournament/KVTournamentManager.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "utility/KVCallbackList.h"
#include "utility/KVEventDispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace korvane::test {

// Looks into the bus's table, which no caller can see otherwise.
struct EventDispatcherInspector
{
    // Adds up the listeners of all entries, so an object that subscribes and is never removed
    // raises the total round after round. One listener lost and another gained would cancel out.
    static size_t listenerCount()
    {
        size_t count = 0;
        for (const auto& entry : utility::EventDispatcher::getInstance()->m_listeners)
            count += entry.second.size();
        return count;
    }
};

namespace {

// Odd rounds quit the level and even rounds win it. With these numbers that makes 100 quits, 80
// wins alone and 20 wins followed by the tournament map.
constexpr int kRounds = 200;
constexpr int kTournamentEvery = 10;

// Counts the node itself too, so a leaf gives 1. The node must not be null.
size_t nodesBelow(const stage::Node* node)
{
    size_t count = 1;
    for (const stage::Node* child : node->getChildren())
        count += nodesBelow(child);
    return count;
}

struct Snapshot
{
    size_t nodes = 0;
    // Kept by key and not as a count, so that a failure shows which texture stayed.
    std::vector<std::string> textures;
    size_t listeners = 0;
    size_t pendingModals = 0;
    // Every stage object alive (nodes, actions, presentations' nodes, textures) and every callback list.
    size_t liveObjects = 0;
    size_t callbackLists = 0;

    // A field added to the struct has to be added here and to the printing below, or a change in
    // it goes unnoticed.
    bool operator==(const Snapshot& o) const
    {
        return nodes == o.nodes && textures == o.textures && listeners == o.listeners &&
               pendingModals == o.pendingModals && liveObjects == o.liveObjects && callbackLists == o.callbackLists;
    }
};

// The test framework uses this to print both snapshots when they differ. It has to stay in the
// namespace of Snapshot to be found.
std::ostream& operator<<(std::ostream& out, const Snapshot& s)
{
    return out << "nodes " << s.nodes << ", textures " << ::testing::PrintToString(s.textures) << ", listeners " << s.listeners
               << ", pending modals " << s.pendingModals << ", live objects " << s.liveObjects << ", callback lists "
               << s.callbackLists;
}

// Sets up the process-wide services the scenes rely on and puts them back or destroys them at the
// end. The helpers drive one round each and leave the world map running, which is the state in
// which snapshot() may be taken.
class SceneSoakTest : public GameModalFixture
{
protected:
    SceneSoakTest()
    {
        // A test run earlier in the process may have left a locator behind; it is dropped so that
        // this test's modal factory is the one in use.
        if (userinterface::UserInterfaceServiceLocator::isInitialized())
            userinterface::UserInterfaceServiceLocator::destroy();
        userinterface::UserInterfaceServiceLocator::init(new glazons::ModalFactory(), nullptr, nullptr, nullptr);
        if (economy::Economy::isInitialized())
            economy::Economy::destroy();
        economy::Economy::init();
        collapse::Resources::init();
        storage = std::make_shared<economy::SimpleResourceStorage>();
        storage->addType(collapse::Resources::s_lives);
        storage->addType(glazons::Resources::s_goldenGlazons);
        storage->addType(tournament::Resources::s_tickets);
        economy::Economy::getInstance()->getResourceStorage()->addStorage(storage);
        // The test enters 202 levels, two to warm up and 200 in the rounds, so 1000 lives last
        // even if each level costs one.
        storage->add(economy::ResourceAmount(collapse::Resources::s_lives, 1000u));
        storage->add(economy::ResourceAmount(tournament::Resources::s_tickets, 5u));
        // The id 2 is the stadium_id that tournament() refers to.
        tournament::TournamentManager::getInstance()->setStadiums(
            data::JsonValueFormatter().parseString(R"([{"id": 2, "name": "Arena", "internal_name": "stadium_4"}])"));

        // The new locator receives the address of the history member, so the destructor body
        // destroys the locator while that member still exists.
        if (collapse::CollapseServiceLocator::peekInstance() != nullptr)
            collapse::CollapseServiceLocator::destroy();
        collapse::CollapseServiceLocator::init(new glazons::CollapseFactory(), new glazons::MatchFactory(),
                                               new glazons::PowerupSwapConfigurator(), new glazons::PieceFactory(),
                                               new glazons::CellUtility(), nullptr, &history);
        for (const char* sheet : {"Glazons/level/cannon/cannon.plist", "Glazons/level/pieces/pieces.plist",
                                  "Glazons/effects/effects.plist"})
            stage::SpriteFrameCache::getInstance().addFramesFromSheet(sheet);

        // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
        // array.
        char pattern[] = "/tmp/gz-scene-soak-XXXXXX";
        if (mkdtemp(pattern) != nullptr)
            m_root = pattern;
        // The writable path and the salt belong to objects shared by the whole process, so their
        // old values are remembered for the destructor.
        m_previousWritable = utility::FileUtil::getInstance()->getWriteablePath();
        utility::FileUtil::getInstance()->configure(m_root);
        std::filesystem::create_directories(m_root + "/leveldata");
        m_previousSalt = level::LevelManager::getInstance()->getProtectionSalt();
        // Set before the level is saved below, so that saving and later loading work with the same
        // salt.
        level::LevelManager::getInstance()->setProtectionSalt("scene-soak");
        // Its first match is worth three stars.
        std::string text = plainLevelText(6, 6, 3);
        const std::string thresholds = "[10000, 20000, 35000]";
        // The searched text must occur letter for letter in what plainLevelText returns: on a
        // miss, find gives npos and replace throws, so a changed format stops the test here. With
        // 1, 2 and 3 as thresholds, a score of 3 already reaches the last one.
        text.replace(text.find(thresholds), thresholds.size(), "[1, 2, 3]");
        const std::string bonus = "\"allow-bonus\": 1.0";
        text.replace(text.find(bonus), bonus.size(), "\"allow-bonus\": 0.05");
        level::LevelManager::getInstance()->saveLevelData(kLevel, std::vector<char>(text.begin(), text.end()));
    }

    ~SceneSoakTest() override
    {
        // The running scene goes first, ahead of the services its nodes were built on.
        stage::Director::getInstance().reset();
        queue().reset();
        collapse::CollapseServiceLocator::destroy();
        // Objects still waiting for release are destroyed here, before the economy and the user
        // interface locator go.
        stage::ReleasePool::instance().drain();
        tournament::TournamentManager::getInstance()->setStadiums(data::JsonValueFormatter().parseString("[]"));
        level::LevelManager::getInstance()->setProtectionSalt(m_previousSalt);
        if (!m_previousWritable.empty())
            utility::FileUtil::getInstance()->configure(m_previousWritable);
        std::error_code ignored;
        // With the error code passed in, a failed removal is reported there and not thrown, which
        // a destructor must not let happen.
        std::filesystem::remove_all(m_root, ignored);
        economy::Economy::destroy();
        userinterface::UserInterfaceServiceLocator::destroy();
    }

    // Frames until the scene of the class runs (and is the queue's context).
    template <class T>
    T* waitFor(const char* what)
    {
        T* found = nullptr;
        // The cast gives null while the loading scene or another screen runs, so the wait goes on.
        // Running alone is not enough: the modal queue must also have taken the scene as its
        // context.
        auto arrivedNow = [&]() {
            found = dynamic_cast<T*>(stage::Director::getInstance().getRunningScene());
            return found != nullptr && queue().getActiveContext() == found;
        };
        // Frames of simulated time only; real time passes only while a background load is under way.
        bool arrived = false;
        // At most 600 turns, after which the wait counts as failed.
        for (int frame = 0; frame < 10 * 60 && !arrived; ++frame)
        {
            // A pending texture load does not advance with simulated frames, so the loop gives it
            // real time, bounded by 1.0 per turn.
            if (stage::TextureCache::getInstance().getPendingLoadCount() > 0)
                host.runUntil([]() { return stage::TextureCache::getInstance().getPendingLoadCount() == 0; }, 1.0);
            else
                host.step();
            arrived = arrivedNow();
        }
        // An EXPECT, because an ASSERT cannot be used in a function that returns a value. The
        // callers therefore test the returned pointer and stop themselves.
        EXPECT_TRUE(arrived) << what;
        // The scene may have been found without being the queue's context yet; that case returns
        // null as well.
        return arrived ? found : nullptr;
    }

    Snapshot snapshot()
    {
        // First of all, because objects waiting in the pool still count as alive and may hold
        // textures.
        stage::ReleasePool::instance().drain();
        // What only the cache holds goes, as the next loading scene would drop it; the rest is held
        // by something alive.
        stage::SpriteFrameCache::getInstance().removeUnusedFrames();
        // Follows the sprite frames, since a cached frame keeps its texture in use.
        stage::TextureCache::getInstance().removeUnusedTextures();
        Snapshot s;
        s.nodes = nodesBelow(stage::Director::getInstance().getRunningScene());
        s.textures = stage::TextureCache::getInstance().getKeys();
        // Sorted so that the order in which the cache lists its keys cannot make two equal sets
        // differ.
        std::sort(s.textures.begin(), s.textures.end());
        s.listeners = EventDispatcherInspector::listenerCount();
        s.pendingModals = queue().getPendingModals().size();
        s.liveObjects = stage::Counted::liveCount();
        s.callbackLists = utility::CallbackList::liveCount();
        return s;
    }

    // Makes a new tournament on each call. Its end lies 30 days, or 2592000 seconds, after the
    // present moment, so it is still open whenever the test runs.
    std::shared_ptr<tournament::Tournament> tournament() const
    {
        auto cup = std::make_shared<tournament::Tournament>();
        cup->configure(data::JsonValueFormatter().parseString(
            R"({"id": 7, "name": "Cup", "stadium_id": 2, "end_time": )" +
            std::to_string(glazons::Tournaments::nowSeconds() + 30 * 24 * 3600) +
            R"(, "tournament_levels": [{"world_number": 100001, "level_number": 0}]})"));
        return cup;
    }

    // A level and back: quit at once, or won with its first move and left from the result.
    void levelRound(bool win)
    {
        auto mode = std::make_shared<glazons::SinglePlayModeController>();
        // Watches the controller without keeping it alive, so the check at the end of the round
        // can tell whether anything else still does.
        std::weak_ptr<levelnodes::PlayModeController> handedOut = mode;
        mode->setLevelId(kLevel);
        ASSERT_TRUE(glazons::goToLevel(kLevel, mode));
        // The test's own reference has to go, or the weak pointer could not expire.
        mode.reset();
        glazons::LevelScene* level = waitFor<glazons::LevelScene>("the level");
        ASSERT_NE(level, nullptr);
        // The chain of pointers is checked link by link before the board model is taken from it,
        // so a failed load is reported where it broke off.
        ASSERT_NE(level->getLevelView(), nullptr);
        ASSERT_NE(level->getLevelView()->getController(), nullptr);
        ASSERT_NE(level->getLevelView()->getController()->getInterpreter(), nullptr) << "the level did not load";
        std::weak_ptr<collapse::MatchBoardModel> boardModel = level->getLevelView()->getController()->getBoardModel();
        ASSERT_FALSE(boardModel.expired());
        host.advance(0.5);
        if (win)
        {
            levelnodes::LevelController* controller = level->getLevelView()->getController();
            auto* board = dynamic_cast<glazons::BoardView*>(level->getLevelView()->getBoardView());
            ASSERT_NE(board, nullptr);
            // A move that makes no match (or one undone by a reshuffle) leaves the board to the next one.
            for (int attempt = 0; attempt < 5 && !controller->isGoalReached(); ++attempt)
            {
                // The drag goes in as touch input, so the board has to be accepting touches before
                // it starts.
                ASSERT_TRUE(advanceUntil(
                    host, [&]() { return board->getTouchHandler()->areTouchesEnabled(); }, "the board to take touches"));
                std::shared_ptr<collapse::Swap> swap;
                // Takes the first possible move that is a swap and passes over other kinds. When
                // none is, the last cast leaves swap null and the assertion below reports it.
                for (const auto& move : controller->getBoardModel()->allMoves())
                    if ((swap = std::dynamic_pointer_cast<collapse::Swap>(move)))
                        break;
                ASSERT_TRUE(swap) << "no move on the board";
                // The tile positions are in the board's own coordinates, while the host drags in
                // world coordinates.
                host.drag(board->convertToWorld(board->boardTilePosition(swap->getFrom())),
                          board->convertToWorld(board->boardTilePosition(swap->getTo())));
                // Ends either with the goal reached or with the board taking touches again. In the
                // second case the loop tries another move, up to five in all.
                advanceUntil(
                    host,
                    [&]() { return controller->isGoalReached() || board->getTouchHandler()->areTouchesEnabled(); },
                    "the move");
            }
            // Reaching the goal comes before the result appears, so both are awaited: goNext is
            // meant to leave from the shown result.
            ASSERT_TRUE(advanceUntil(
                host, [&]() { return controller->isGoalReached() && !queue().getShownModals(level).empty(); },
                "the result"));
            level->getPlayMode()->goNext();
        }
        else
        {
            level->getPlayMode()->goBack();
        }
        // From here on the level scene has been replaced, so the pointers into it must not be used
        // any more.
        ASSERT_NE(waitFor<glazons::SinglePlayerMapScene>("the world map after the level"), nullptr);
        // Objects released during the last frame could still hold the controller or the board
        // model, so the pool is emptied before the two checks.
        stage::ReleasePool::instance().drain();
        EXPECT_TRUE(handedOut.expired()) << "the level's play mode outlived it";
        EXPECT_TRUE(boardModel.expired()) << "the level's board model, with its factories' pieces, outlived it";
    }

    void tournamentRound()
    {
        std::shared_ptr<tournament::Tournament> cup = tournament();
        // The callback makes the scene and holds its own reference to the cup, so the cup stays
        // alive for as long as the callback may still be called. A failed creation is passed on as
        // null.
        ASSERT_TRUE(glazons::goToSceneThroughLoading([cup]() -> userinterface::Scene* {
            glazons::TournamentMapScene* map = glazons::TournamentMapScene::create();
            if (map != nullptr)
                map->setTournament(cup);
            return map;
        }));
        glazons::TournamentMapScene* map = waitFor<glazons::TournamentMapScene>("the tournament map");
        ASSERT_NE(map, nullptr);
        host.advance(0.5);
        // Calls the button's handler directly, with no button as the sender.
        map->onBackButtonPressed(nullptr);
        ASSERT_NE(waitFor<glazons::SinglePlayerMapScene>("the world map after the tournament"), nullptr);
        stage::ReleasePool::instance().drain();
    }

    // The constructor saves the prepared level under this id, and levelRound() enters the same
    // one.
    const level::LevelId kLevel{0, 0};
    collapse::GameHistory history;
    std::shared_ptr<economy::SimpleResourceStorage> storage;
    std::string m_root;
    std::string m_previousSalt;
    std::string m_previousWritable;
};

TEST_F(SceneSoakTest, roundsThroughTheScreensLeaveNothingBehind)
{
    ASSERT_TRUE(glazons::goToSceneThroughLoading([]() -> userinterface::Scene* { return glazons::SinglePlayerMapScene::create(); }));
    ASSERT_NE(waitFor<glazons::SinglePlayerMapScene>("the first world map"), nullptr);

    // The first rounds of each kind warm the caches; from then on every round ends as they did.
    levelRound(false);
    // Together with the quit level above and the tournament below, this loads what each kind of
    // round needs before any baseline is taken.
    levelRound(true);
    tournamentRound();
    // A won level leaves its last screen's objects until the next switch drops them, so each kind of
    // round is held to the first round of its kind.
    std::map<std::pair<bool, bool>, Snapshot> baselines;
    for (int round = 1; round <= kRounds; ++round)
    {
        SCOPED_TRACE(round);
        // Round 1 quits, round 2 wins, and round 10 wins and then visits the tournament map.
        const bool win = round % 2 == 0;
        const bool tournament = round % kTournamentEvery == 0;
        levelRound(win);
        if (tournament)
            tournamentRound();
        // A fatal assertion inside a helper leaves only that helper, so the test has to stop here
        // itself before it takes a snapshot of a wrong screen.
        if (HasFatalFailure())
            return;
        const Snapshot now = snapshot();
        // emplace stores the snapshot only if this kind of round has none yet. The first round of
        // a kind is therefore compared with itself, and round 4 with round 2.
        auto known = baselines.emplace(std::make_pair(win, tournament), now);
        // Compared with the first round of the kind and not with the previous one, so small growth
        // adds up and cannot pass as normal.
        ASSERT_EQ(now, known.first->second);
    }
    // Three kinds and not four: multiples of ten are even, so a tournament never follows a level
    // that was quit.
    EXPECT_EQ(baselines.size(), 3u);
}

} // namespace
} // namespace korvane::test
