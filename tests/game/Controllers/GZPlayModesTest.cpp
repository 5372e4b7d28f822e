// The game's play modes: lives with unlimited lives honoured and the refill timer, tournament starts
// and their refusals, and where each mode sends the player through the loading scene.
#include "collapse/KVCollapseFactory.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVLevelResultInterpreter.h"
#include "collapse/KVMatchFactory.h"
#include "collapse/KVPowerupSwapConfigurator.h"
#include "collapse/KVResources.h"
#include "collapse/Utility/KVCellUtility.h"
#include "collapse/DataModels/Board/KVPiece.h"
#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "game/Controllers/GZSinglePlayModeController.h"
#include "game/Controllers/GZTournamentPlayModeController.h"
#include "game/GZResourceProducers.h"
#include "game/GZResources.h"
#include "game/Nodes/GZLoadingScene.h"
#include "game/Nodes/World/GZSinglePlayerMapScene.h"
#include "game/Nodes/Tournaments/GZTournamentMapScene.h"
#include "garden/KVGarden.h"
#include "level/KVLevelResult.h"
#include "platform/stage/FileUtilities.h"
#include "tests/economy/KVEconomyTestSupport.h"
#include "tests/game/Nodes/Modals/GZGameModalFixture.h"
#include "tournament/DataModels/KVTournament.h"
#include "tournament/KVResources.h"
#include "tournament/KVTournamentManager.h"
#include "userinterface/Utility/KVAssetConfig.h"
#include "utility/KVCallbackList.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVEventListenerList.h"
#include "utility/KVSha1ContentProtector.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace korvane::test {
namespace {

namespace fs = std::filesystem;
using economy::ResourceAmount;
using levelnodes::PlayModeController;
using tournament::StartState;

// Runs the single player and tournament play mode controllers on live economy, producer and scene
// services, and checks lives, tickets, start answers and the scene the player ends up in. The
// fixture starts these services, stands in for the level result interpreter and collects economy
// transactions. A test sets resource amounts, calls a controller and reads the answers its
// callback received. Where the controller changes scenes, destinationOfSwitch() waits for the
// loading scene and returns the scene it built. Tournament tests can also record goBack() without
// leaving the current scene.
constexpr const char* kSalt = "play-modes-test-salt";
// The key "unlimited_lives_3" is the id that the unlimited lives test passes to
// startUnlimitedLives(), so the two must stay the same.
constexpr const char* kProducers =
    R"({"lives": "30:00", "worldKeys": ["1:00:00"], "unlimited_lives": {"unlimited_lives_3": "3:00:00"}})";

// Keeps just the finish status of each result and saves nothing. The service locator hands it to
// the controllers, so its list shows which results they passed on.
class RecordingInterpreter : public collapse::LevelResultInterpreter
{
public:
    void saveLevelResult(level::LevelResult& result) override { saved.push_back(result.getLevelFinishStatus()); }
    std::vector<level::LevelFinishStatus> saved;
};

// Records each goBack() call, and carries it out only when navigate is set. With navigate left
// false a test can check the return reason without a scene switch. setAwardedWorldKey() writes the
// inherited field directly, so a key can be present without a tournament having been won.
class RecordingTournamentPlay : public glazons::TournamentPlayModeController
{
public:
    void goBack(ReturnState state) override
    {
        returns.push_back(state);
        if (navigate)
            glazons::TournamentPlayModeController::goBack(state);
    }
    void setAwardedWorldKey(int world) { m_awardedWorldKey = world; }
    std::vector<ReturnState> returns;
    bool navigate = false;
};

class PlayModesTest : public GameModalFixture
{
protected:
    void SetUp() override
    {
        store = recordingDataManager();
        ASSERT_NE(store, nullptr);
        store->clear();
        // The garden gets callbacks that do nothing. It comes up first here and goes down last in
        // TearDown(), which takes the services down in reverse order.
        garden::Garden::init([](std::function<void(float)>) {}, [] {});
        economy::Economy::init();
        collapse::Resources::init();
        glazons::Resources::init();
        tournament::Resources::init();
        startProducers();
        // An instance left over from elsewhere would not know this fixture's interpreter, so it is
        // replaced.
        if (collapse::CollapseServiceLocator::peekInstance() != nullptr)
            collapse::CollapseServiceLocator::destroy();
        // The locator receives the address of a fixture member, so it has to be destroyed in
        // TearDown(), before that member goes.
        collapse::CollapseServiceLocator::init(new collapse::CollapseFactory(), new collapse::MatchFactory(),
                                               new collapse::PowerupSwapConfigurator(), new collapse::PieceFactory(),
                                               new collapse::CellUtility(), &interpreter, nullptr);
        // Collects the payload of each economy transaction, which lets a test show that a start
        // cost nothing.
        utility::EventDispatcher::getInstance()->addListener(
            listeners.create([this](const std::string&, const data::Value& payload) { transactions.push_back(payload); }),
            economy::Economy::kEventKeyEconomyTransaction);
    }

    void TearDown() override
    {
        // A scene switch still under way gets time to finish while the services it may use are
        // alive.
        settle(2.0);
        collapse::CollapseServiceLocator::destroy();
        glazons::ResourceProducers::destroy();
        economy::Economy::destroy();
        garden::Garden::destroy();
        userinterface::AssetConfig::getInstance()->setContentProtectedSalt("");
    }

    // The producers read their timings from a protected file of their own folder.
    void startProducers()
    {
        // The process id in the folder name keeps test processes running side by side from sharing
        // or deleting each other's file.
        const fs::path root = fs::path(testing::TempDir()) / ("gz_play_modes_" + std::to_string(::getpid()));
        fs::create_directories(root);
        std::string content = kProducers;
        // The content is locked in place, so this must come before the write, and with the same
        // salt that the asset configuration is given below.
        utility::Sha1ContentProtector(kSalt).lock(content);
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the producers read it.
        std::ofstream(root / "resourceProducers.json", std::ios::binary) << content;
        userinterface::AssetConfig::getInstance()->setContentProtectedSalt(kSalt);
        stage::FileUtilities& files = stage::FileUtilities::getInstance();
        // The asset roots are shared, so they point at the temporary folder only while the
        // producers start. They are put back afterwards because the scenes built later need the
        // usual ones.
        const std::vector<std::string> saved = files.getAssetRoots();
        files.setAssetRoots({root.string()});
        glazons::ResourceProducers::init();
        files.setAssetRoots(saved);
        fs::remove_all(root);
    }

    uint64_t amount(const economy::Resource& resource) const
    {
        return economy::Economy::getInstance()->getResourceStorage()->getAmount(resource);
    }
    // Reaches n with one transaction that either takes or gives the difference. From 5 held to 0
    // the price is 5 and the gain is empty; from 0 to 5 it is the other way round; at equal
    // amounts both are empty. The comparisons also keep the unsigned subtraction from wrapping.
    void setAmount(const economy::Resource& resource, uint64_t n)
    {
        auto* economy = economy::Economy::getInstance();
        const uint64_t held = amount(resource);
        auto change = economy->getTransactionDatabase()->makeTransaction(
            "test", held > n ? economy::Price{ResourceAmount(resource, held - n)} : economy::Price{},
            n > held ? economy::Price{ResourceAmount(resource, n - held)} : economy::Price{},
            economy::TransactionType::Gift);
        ASSERT_TRUE(economy->getTransactionManager()->perform(change));
        // The adjustment is itself a transaction and would be collected too, so the list is
        // emptied for the test that follows.
        transactions.clear();
    }

    // The scene that the loading scene builds after a switch.
    userinterface::Scene* destinationOfSwitch()
    {
        glazons::LoadingScene* loading = nullptr;
        // A timeout is recorded as a failure but does not stop the function, hence the null check
        // after it.
        EXPECT_TRUE(host.runUntil(
            [&]() {
                // The cast gives null as long as some other scene is running, which keeps the wait
                // going.
                loading = dynamic_cast<glazons::LoadingScene*>(stage::Director::getInstance().getRunningScene());
                return loading != nullptr;
            },
            2.0));
        if (loading == nullptr)
            return nullptr;
        // The loading scene can be up before its destination exists, so this is a second wait. If
        // it runs out the result is null, and callers check for that after their cast.
        EXPECT_TRUE(host.runUntil([&]() { return loading->getDestinationScene() != nullptr; }, 5.0));
        return loading->getDestinationScene();
    }

    // Builds a cup with the given number of levels and a user state holding one score for each
    // completed level, counted from the first. tournamentOf(2, 0) has levels 0 and 1 and an empty
    // score list. The rank is fixed at 12, which the start test expects to read back.
    static std::shared_ptr<tournament::Tournament> tournamentOf(int levels, int completed)
    {
        std::string text = R"({"id": 7, "stadium_id": 2, "name": "Cup", "tournament_levels": [)";
        for (int i = 0; i < levels; ++i)
            text += std::string(i ? "," : "") + R"({"world_number": 100001, "level_number": )" + std::to_string(i) + "}";
        text += "]}";
        std::string state = R"({"rank": 12, "level_scores": [)";
        for (int i = 0; i < completed; ++i)
            state += std::string(i ? "," : "") + R"({"score": "100", "stars": 1})";
        state += "]}";
        auto cup = std::make_shared<tournament::Tournament>();
        cup->configure(data::JsonValueFormatter().parseString(text));
        cup->setUserState(data::JsonValueFormatter().parseString(state));
        return cup;
    }

    RecordingDataManager* store = nullptr;
    RecordingInterpreter interpreter;
    utility::EventListenerList listeners;
    std::vector<data::Value> transactions;
    utility::CallbackList callbacks;
};

TEST_F(PlayModesTest, unlimitedLivesStartWithoutALivesTransactionAndAlwaysAllowARestart)
{
    glazons::ResourceProducers::peekInstance()->startUnlimitedLives("unlimited_lives_3");
    // Lives are set after the unlimited period starts, and setAmount() empties the transaction
    // list, so the check below sees only what startLevel() does.
    setAmount(collapse::Resources::s_lives, 0);
    auto mode = std::make_shared<glazons::SinglePlayModeController>();
    std::vector<bool> answers;
    mode->startLevel(callbacks.create<void(bool)>([&](bool started) { answers.push_back(started); }));
    // The answer is read straight after the call, so the callback has to run inside startLevel().
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_TRUE(transactions.empty());
    EXPECT_TRUE(mode->canReset());
    EXPECT_EQ(stage::Director::getInstance().getRunningScene(), scene.get()) << "no way back to the map";

    // Once the period is over a life is needed again.
    glazons::ResourceProducers::peekInstance()->stopUnlimitedLives();
    // The lives are still at 0, so with the period stopped this start has to be refused.
    answers.clear();
    mode->startLevel(callbacks.create<void(bool)>([&](bool started) { answers.push_back(started); }));
    EXPECT_EQ(answers, std::vector<bool>{false});
}

TEST_F(PlayModesTest, theFirstSpentLifeStartsTheRefillAndFullLivesStopIt)
{
    glazons::ResourceProducers* producers = glazons::ResourceProducers::peekInstance();
    setAmount(collapse::Resources::s_lives, 5);
    // Stopping the refill here gives a known beginning, so a running refill later can only come
    // from the life that was spent.
    producers->stopProducingLives();
    auto mode = std::make_shared<glazons::SinglePlayModeController>();
    bool started = false;
    mode->startLevel(callbacks.create<void(bool)>([&](bool ok) { started = ok; }));
    ASSERT_TRUE(started);
    EXPECT_EQ(amount(collapse::Resources::s_lives), 4u);
    EXPECT_TRUE(producers->isProducingLives());

    // A second life spent keeps the running refill.
    const garden::Duration next = producers->getTimeForNextLive();
    // This takes the lives from 4 to 3. The time of the next life must stay the same, as a
    // restarted refill would push it back.
    mode->startLevel(callbacks.create<void(bool)>([&](bool ok) { started = ok; }));
    EXPECT_EQ(producers->getTimeForNextLive(), next);

    // A won level gives its life back. The first win takes the lives from 3 to 4 and leaves the
    // refill running; the second takes them from 4 to 5, which is full, and stops it.
    level::LevelResult won;
    won.setLevelFinishStatus(level::kLevelFinishStatusWon);
    mode->levelEnded(won);
    EXPECT_EQ(amount(collapse::Resources::s_lives), 4u);
    EXPECT_TRUE(producers->isProducingLives()) << "not yet full";
    mode->levelEnded(won);
    EXPECT_EQ(amount(collapse::Resources::s_lives), 5u);
    EXPECT_FALSE(producers->isProducingLives());
    // Both results must also have reached the interpreter.
    EXPECT_EQ(interpreter.saved.size(), 2u);
}

TEST_F(PlayModesTest, backAndNextGoThroughTheLoadingSceneToTheWorldMapCentredOnTheLevel)
{
    struct Case
    {
        const char* name;
        bool next;
        int returnState;
        bool advance;
    };
    // The return state is a plain int because going next is expected to leave 0 there, which is
    // written without a name. Only going next asks the map to move on from the level.
    const Case cases[] = {{"back for want of lives", false, PlayModeController::ReturnStateNoLives, false},
                          {"next", true, 0, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto mode = std::make_shared<glazons::SinglePlayModeController>();
        mode->setLevelId(level::LevelId(2, 5));
        if (c.next)
            mode->goNext();
        else
            mode->goBack(static_cast<PlayModeController::ReturnState>(c.returnState));
        auto* map = dynamic_cast<glazons::SinglePlayerMapScene*>(destinationOfSwitch());
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->getCenterLevel(), level::LevelId(2, 5));
        EXPECT_EQ(map->getMoveToNext(), c.advance);
        EXPECT_EQ(map->getReturnState(), c.returnState);
        // destinationOfSwitch() accepts whichever loading scene is running, so the switch of this
        // case has to be over before the next one begins.
        settle(2.0);
    }
}

TEST_F(PlayModesTest, withoutLivesARestartSendsThePlayerBackToTheMap)
{
    setAmount(collapse::Resources::s_lives, 0);
    auto mode = std::make_shared<glazons::SinglePlayModeController>();
    mode->setLevelId(level::LevelId(1, 0));
    // Without lives canReset() does more than answer false: it also starts the switch to the map
    // that the next line waits for.
    EXPECT_FALSE(mode->canReset());
    auto* map = dynamic_cast<glazons::SinglePlayerMapScene*>(destinationOfSwitch());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getReturnState(), PlayModeController::ReturnStateNoLives);
}

TEST_F(PlayModesTest, aTournamentStartRefusedByTheServerSendsThePlayerBackByTheReason)
{
    struct Case
    {
        StartState state;
        bool started;
        std::vector<PlayModeController::ReturnState> returns;
    };
    // Only two of the refusals send the player back, one for lack of tickets and one for a failed
    // start. Error1001 and Error1004 just answer false and leave the player where they are.
    const Case cases[] = {
        {StartState::Started, true, {}},
        {StartState::Error1002, false, {PlayModeController::ReturnStateNotEnoughTickets}},
        {StartState::Failed, false, {PlayModeController::ReturnStateTournamentFailed}},
        {StartState::Error1001, false, {}},
        {StartState::Error1004, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.state));
        auto mode = std::make_shared<RecordingTournamentPlay>();
        std::vector<bool> answers;
        // The callback captures the loop's variables by reference, which works because
        // tournamentResponse() calls it before the iteration ends.
        mode->setCallback(callbacks.create<void(bool)>([&](bool ok) {
            // The player is sent back before the level hears the answer.
            EXPECT_EQ(mode->returns, c.returns);
            answers.push_back(ok);
        }));
        // The response is passed in directly, so no server is involved.
        mode->tournamentResponse(c.state);
        EXPECT_EQ(answers, std::vector<bool>{c.started});
        // Checked again after the call, to catch a return made once the callback had already run.
        EXPECT_EQ(mode->returns, c.returns);
    }
}

TEST_F(PlayModesTest, aTournamentStartKeepsTheRankAndWhetherItIsAFirstTryOfTheLastLevel)
{
    struct Case
    {
        int levels;
        int completed;
        int index;
        bool lastLevelFirstWin;
    };
    // With three levels the last index is 2. The first row plays it with no scores and counts as a
    // first try; the second has three scores, so the level was already completed; the third plays
    // index 1, which is not the last.
    const Case cases[] = {{3, 0, 2, true}, {3, 3, 2, false}, {3, 0, 1, false}};
    for (const Case& c : cases)
    {
        auto mode = std::make_shared<RecordingTournamentPlay>();
        mode->setTournament(tournamentOf(c.levels, c.completed));
        mode->setLevelIndex(c.index);
        mode->startLevel(callbacks.create<void(bool)>([](bool) {}));
        // Both values are set by startLevel(), so they are read only after it.
        EXPECT_EQ(mode->getRankAtStart(), 12);
        EXPECT_EQ(mode->isLastLevelFirstWin(), c.lastLevelFirstWin) << c.completed << " " << c.index;
    }
    // Without a tournament nothing can start.
    auto lost = std::make_shared<RecordingTournamentPlay>();
    std::vector<bool> answers;
    lost->startLevel(callbacks.create<void(bool)>([&](bool ok) { answers.push_back(ok); }));
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(lost->returns, std::vector<PlayModeController::ReturnState>{PlayModeController::ReturnStateTournamentFailed});
}

TEST_F(PlayModesTest, nextAfterATournamentLevelGoesOnBackOrToTheWorldMapToSpendTheKey)
{
    struct Case
    {
        const char* name;
        int index;
        bool starter;
        int key;
        bool worldMap;
        int returnState;
        bool advance;
    };
    // A key of -1 means that none was awarded. The cup has two levels, so index 0 has a level
    // after it and index 1 is the last. The world map is chosen only when the last level, the
    // starter stadium and a key come together; with the key but another stadium, the player goes
    // to the tournament map.
    const Case cases[] = {
        {"a level follows", 0, false, -1, false, PlayModeController::ReturnStateWonNextLevel, true},
        {"last level, other stadium", 1, false, 1, false, PlayModeController::ReturnStateLeft, false},
        {"last level, starter stadium, no key", 1, true, -1, false, PlayModeController::ReturnStateLeft, false},
        {"last level, starter stadium, key", 1, true, 1, true, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto mode = std::make_shared<RecordingTournamentPlay>();
        // Without this the overridden goBack() would only record, and a switch that goes through
        // it would not take place.
        mode->navigate = true;
        auto cup = tournamentOf(2, 0);
        mode->setTournament(cup);
        mode->setLevelIndex(c.index);
        mode->setStarterStadium(c.starter);
        mode->setAwardedWorldKey(c.key);
        mode->goNext();
        userinterface::Scene* destination = destinationOfSwitch();
        if (c.worldMap)
        {
            EXPECT_NE(dynamic_cast<glazons::SinglePlayerMapScene*>(destination), nullptr);
            settle(2.0);
            // The checks below are for the tournament map alone.
            continue;
        }
        auto* map = dynamic_cast<glazons::TournamentMapScene*>(destination);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->getTournament(), cup);
        EXPECT_EQ(map->getReturnState(), c.returnState);
        EXPECT_EQ(map->getAdvance(), c.advance);
        EXPECT_EQ(map->getLastPlayedLevel(), c.index);
        // The key is passed on to the tournament map even when it is -1.
        EXPECT_EQ(map->getWorldKeyToAward(), c.key);
        settle(2.0);
    }
}

TEST_F(PlayModesTest, aTournamentRestartNeedsTheLevelsTicketsElseGoesToTheTournamentScreen)
{
    auto mode = std::make_shared<RecordingTournamentPlay>();
    mode->setTournament(tournamentOf(2, 0));
    mode->setLevelIndex(0);
    setAmount(tournament::Resources::s_tickets, 0);
    // As with lives, a refused restart starts the scene switch itself. navigate is still false
    // here, so the switch does not depend on the overridden goBack().
    EXPECT_FALSE(mode->canReset());
    auto* map = dynamic_cast<glazons::TournamentMapScene*>(destinationOfSwitch());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getReturnState(), PlayModeController::ReturnStateNotEnoughTickets);
    settle(2.0);
    // The same controller is asked again once the switch is over, so only the tickets have
    // changed.
    setAmount(tournament::Resources::s_tickets, 5);
    EXPECT_TRUE(mode->canReset());
}

TEST_F(PlayModesTest, aLostTournamentLevelPostsNothingAndIsStillRecorded)
{
    auto mode = std::make_shared<RecordingTournamentPlay>();
    // The cup has a single level, so the lost one is also the last, and still no world key may be
    // awarded.
    mode->setTournament(tournamentOf(1, 0));
    mode->setLevelIndex(0);
    level::LevelResult lost;
    lost.setLevelFinishStatus(level::kLevelFinishStatusLost);
    mode->levelEnded(lost);
    EXPECT_EQ(interpreter.saved, std::vector<level::LevelFinishStatus>{level::kLevelFinishStatusLost});
    EXPECT_EQ(mode->getAwardedWorldKey(), -1);
    // levelEnded() by itself must not send the player anywhere.
    EXPECT_TRUE(mode->returns.empty());
}

} // namespace
} // namespace korvane::test
