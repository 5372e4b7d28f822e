/*
 * Runs whole level scenes under a headless host: a level that can't be loaded, a tournament level
 * whose start waits for an answer, and levels played to their limit or goal. The fixture gives
 * every test its own writable folder and swaps in test services; catalogue() stores a level there,
 * and enter() then builds and runs the scene. From that point the tests reach the controller and
 * the board through the view that the scene made. Because the managers are shared across the
 * process, their earlier settings are put back afterwards.
 */
#include "levelnodes/Scenes/KVLevelScene.h"

#include "collapse/DataModels/KVLevelDataModel.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVLinearPowerup.h"
#include "collapse/KVResources.h"
#include "collapse/KVSecretAgentPowerup.h"
#include "collapse/KVSwap.h"
#include "data/KVDataManager.h"
#include "level/KVLevelManager.h"
#include "level/KVLevelResult.h"
#include "levelnodes/Controllers/KVBoardTouchHandler.h"
#include "levelnodes/Controllers/KVScoreViewController.h"
#include "tests/levelnodes/KVLevelPlayFixture.h"
#include "tournament/KVTournamentManager.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/KVUserInterfaceState.h"
#include "userinterface/Modals/Base/KVGenericMessageModal.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "utility/KVCallbackList.h"
#include "utility/KVFileUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

using namespace korvane;
namespace c = korvane::collapse;

namespace {

constexpr const char* kSalt = "level-scene-test-salt";

class TestLevelScene : public levelnodes::LevelScene
{
public:
    TestLevelScene(const level::LevelId& id, std::shared_ptr<levelnodes::PlayModeController> playMode,
                   const stage::HeadlessHost& host)
        : LevelScene(id, std::move(playMode)), m_host(host)
    {
    }
    // Keeps the view it hands to the base class, which is how the tests get at the controller and
    // board. A virtual call made from the base constructor would not reach this override, so the
    // view has to be created after construction.
    levelnodes::LevelView* createLevelView() override
    {
        view = test::PlayLevelView::create(getPlayMode(), 64.0f, m_host);
        return view;
    }
    test::PlayLevelView* view = nullptr;

private:
    const stage::HeadlessHost& m_host;
};

// A file that can't be opened gives an empty string, which catalogue() then rejects.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A level catalogue in a fresh writable folder, with the screens' services and the engine.
class LevelSceneTest : public ::testing::Test
{
protected:
    LevelSceneTest()
    {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/kv-level-scene-XXXXXX";
        if (mkdtemp(pattern) != nullptr)
            m_root = pattern;
        // The old path and, further down, the old salt are read before they are replaced, so that
        // the destructor can restore them.
        m_previousWritable = utility::FileUtil::getInstance()->getWriteablePath();
        utility::FileUtil::getInstance()->configure(m_root);
        std::filesystem::create_directories(m_root + "/leveldata");
        // The manager is shared by all tests in the process; clearing it keeps data loaded by an
        // earlier test out of this one.
        data::DataManager::getInstance()->clear();
        m_previousSalt = level::LevelManager::getInstance()->getProtectionSalt();
        level::LevelManager::getInstance()->setProtectionSalt(kSalt);
        modals = new test::CountingModalFactory();
        userinterface::UserInterfaceServiceLocator::init(modals, nullptr, nullptr, nullptr);
        playMode = std::make_shared<test::RecordingPlayMode>();
    }

    ~LevelSceneTest() override
    {
        // Order matters here: the director gives up the running scene, then the handle drops it,
        // and draining the pool frees what was waiting for release. That all happens while the
        // test's folder and salt are still in place. A test that has already dropped its scene
        // skips the first step.
        if (scene)
            stage::Director::getInstance().reset();
        scene.reset();
        stage::ReleasePool::instance().drain();
        level::LevelManager::getInstance()->setProtectionSalt(m_previousSalt);
        if (!m_previousWritable.empty())
            utility::FileUtil::getInstance()->configure(m_previousWritable);
        // With an error code remove_all reports failure through it instead of throwing filesystem
        // errors out of a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    // ASSERT macros return from the enclosing function, so they need a void one. A failure here
    // ends this helper, not the calling test.
    void catalogue(const level::LevelId& id, const std::string& text)
    {
        ASSERT_FALSE(text.empty());
        ASSERT_TRUE(level::LevelManager::getInstance()->saveLevelData(id, std::vector<char>(text.begin(), text.end())));
    }

    // Without a mode of its own a test gets the fixture's recording one. The mode is told its
    // level before the scene is built from the same id, and the one step gives the scene its first
    // frame.
    void enter(const level::LevelId& id, std::shared_ptr<levelnodes::PlayModeController> mode = nullptr)
    {
        if (mode == nullptr)
            mode = playMode;
        mode->setLevelId(id);
        scene = stage::create<TestLevelScene>(id, mode, host);
        stage::Director::getInstance().runWithScene(scene.get());
        host.step();
    }

    // These two go through the scene's view, so they can be used only after enter().
    levelnodes::LevelController* controller() const { return scene->view->controller; }
    test::PitchedBoardView* board() const { return scene->view->board; }

    // Built from top to bottom before the constructor's body runs and destroyed from the bottom
    // up, so the host, slots and engine exist for as long as the scene does.
    test::QuietStdout quiet;
    stage::HeadlessHost host;
    test::LevelNodesSlots slots;
    test::ScenarioEngine engine;
    std::string m_root;
    std::string m_previousSalt;
    std::string m_previousWritable;
    test::CountingModalFactory* modals = nullptr;
    std::shared_ptr<test::RecordingPlayMode> playMode;
    stage::Handle<TestLevelScene> scene;
};

// Cells without a piece hold null and are skipped.
size_t piecesOn(const c::BoardDataModel& model)
{
    size_t count = 0;
    const auto& pieces = model.getState()->getPieces();
    for (auto it = pieces.begin(); it != pieces.end(); ++it)
        count += *it ? 1 : 0;
    return count;
}

} // namespace

TEST_F(LevelSceneTest, aLevelMissingFromTheCatalogueSaysOopsAndItsOkGoesBack)
{
    // No test data is stored for this id, so the lookup in the fresh folder finds nothing and no
    // board model is made.
    enter(level::LevelId(0, 7));
    EXPECT_EQ(controller()->getBoardModel(), nullptr);
    EXPECT_TRUE(userinterface::UserInterfaceState::getInstance()->getCurrentLevel().isNull());
    std::vector<userinterface::Modal*> shown = userinterface::ModalQueue::getInstance()->getShownModals(scene.get());
    ASSERT_EQ(shown.size(), 1u);
    auto* message = dynamic_cast<userinterface::GenericMessageModal*>(shown[0]);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getTitle(), "Oops!");
    EXPECT_EQ(message->getText(), "Error loading level, try it again!");
    EXPECT_EQ(message->getButtonText(), "OK");
    // Showing the message must not leave the level by itself; that happens on the OK click.
    EXPECT_TRUE(playMode->wentBack.empty());
    message->onOkClicked(nullptr);
    EXPECT_EQ(playMode->wentBack, std::vector<levelnodes::PlayModeController::ReturnState>{
                                      levelnodes::PlayModeController::ReturnStateLeft});
}

namespace {

// A tournament play whose start waits for the test's answer, as it waits for the game server. Its
// tournament and level index are not the numbers of the level it plays.
class HeldTournamentPlay : public levelnodes::TournamentPlayModeController
{
public:
    // Keeps the callback and answers nothing. The test later plays the server by calling
    // tournamentResponse(), which lets it look at the state in between.
    void startLevel(LevelCallback done) override
    {
        ++starts;
        setCallback(std::move(done));
    }
    int getTournamentId() const override { return 7; }
    int getTournamentLevelIndex() const override { return 2; }
    void goBack(ReturnState state) override { wentBack.push_back(state); }

    int starts = 0;
    std::vector<ReturnState> wentBack;
};

// The powerups on the board: linear, colour bombs, secret agents.
std::vector<int> powerupsOn(const c::BoardDataModel& model)
{
    std::vector<int> counts(3, 0);
    const auto& pieces = model.getState()->getPieces();
    for (auto it = pieces.begin(); it != pieces.end(); ++it)
    {
        // An empty cell or a plain piece leaves this null, and casting a null pointer gives null,
        // so it adds nothing to the counts.
        const std::shared_ptr<c::Powerup> powerup = *it ? (*it)->getPowerup() : nullptr;
        counts[0] += std::dynamic_pointer_cast<c::LinearPowerup>(powerup) ? 1 : 0;
        counts[1] += std::dynamic_pointer_cast<c::ColorBombPowerup>(powerup) ? 1 : 0;
        counts[2] += std::dynamic_pointer_cast<c::SecretAgentPowerup>(powerup) ? 1 : 0;
    }
    return counts;
}

} // namespace

TEST_F(LevelSceneTest, aTournamentLevelIsNamedByItsTournamentAndStartsOnlyOnTheServersYes)
{
    const level::LevelId id(100001, 5);
    catalogue(id, readText(std::string(KV_TEST_SOURCE_DIR) + "/data/levels/sample_score.json"));
    auto play = std::make_shared<HeldTournamentPlay>();
    enter(id, play);
    ASSERT_NE(controller()->getBoardModel(), nullptr);
    userinterface::UserInterfaceState* state = userinterface::UserInterfaceState::getInstance();
    EXPECT_EQ(state->getCurrentLevel(), id);
    // The ids differ on purpose from those in the level's own id, 100001 and 5, so a mix-up of the
    // two pairs would show.
    EXPECT_EQ(state->getCurrentLevelTournamentId(), 7);
    EXPECT_EQ(state->getCurrentLevelTournamentLevelNumber(), 2);
    const level::LevelResult& result = controller()->getLevelResult();
    EXPECT_TRUE(result.isTournamentPlay());
    EXPECT_EQ(result.getTournamentId(), 7);
    EXPECT_EQ(result.getTournamentLevelNumber(), 2);

    // The colour bomb is listed twice, with the linear booster between, so a lost duplicate or a
    // changed order would be visible in the result.
    const economy::Resource* boosters[] = {&c::Resources::s_colorBombStartupBooster,
                                           &c::Resources::s_linearStartupBooster,
                                           &c::Resources::s_colorBombStartupBooster};
    const std::vector<const economy::Resource*> startup(std::begin(boosters), std::end(boosters));
    const c::BoardDataModel& model = *controller()->getBoardModel();
    // Taken before any start as the baseline, so the later checks hold whatever powerups the level
    // itself places.
    const std::vector<int> before = powerupsOn(model);
    // A reference, not a copy: it is read again after each start and shows what has been recorded
    // by then.
    const data::Value& recorded = result.getLevelResultValue();
    utility::CallbackList callbacks;
    std::vector<bool> answers;
    // Each call makes a new callback, but all of them append to the same list, which therefore
    // holds the answers to both starts in order.
    auto answer = [&]() { return callbacks.create<void(bool)>([&answers](bool ok) { answers.push_back(ok); }); };

    // Refused: the answer reaches the caller, and nothing of the start follows.
    controller()->startLevel(startup, answer());
    EXPECT_TRUE(answers.empty()) << "the start waits for the server";
    EXPECT_TRUE(scene->view->controller->configurationEvents.empty());
    play->tournamentResponse(tournament::StartState::Error1002);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(powerupsOn(model), before);
    EXPECT_FALSE(recorded.exists(level::LevelResult::kLevelResultKeyBoosters));
    EXPECT_FALSE(recorded.exists(level::LevelResult::kLevelResultKeyStartTime));
    EXPECT_TRUE(scene->view->controller->configurationEvents.empty());

    // Started: each booster on the board and in the result once, in the order given, then the
    // announcement.
    controller()->startLevel(startup, answer());
    play->tournamentResponse(tournament::StartState::Started);
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    // One linear booster and two colour bombs were asked for, so the counts rise by 1 and 2 and
    // the secret agents stay as they were.
    EXPECT_EQ(powerupsOn(model), (std::vector<int>{before[0] + 1, before[1] + 2, before[2]}));
    EXPECT_EQ(recorded.at(level::LevelResult::kLevelResultKeyBoosters).asString(),
              "collapse_startupBooster_color_bomb,collapse_startupBooster_linear,collapse_startupBooster_color_bomb");
    EXPECT_TRUE(result.isAidedPlay());
    EXPECT_TRUE(recorded.exists(level::LevelResult::kLevelResultKeyStartTime));
    // One event over both attempts: the refused start announced nothing.
    EXPECT_EQ(scene->view->controller->configurationEvents, std::vector<std::string>{"levelStarted"});
    EXPECT_EQ(play->starts, 2);
    EXPECT_TRUE(play->wentBack.empty());

    // Leaving the level forgets the tournament with the level.
    stage::Director::getInstance().reset();
    // The model and the result belong to the scene's controller, so the references taken above
    // must not be read after this. The state is a shared instance and can still be asked.
    scene.reset();
    EXPECT_TRUE(state->getCurrentLevel().isNull());
    EXPECT_FALSE(state->isCurrentLevelTournament());
}

namespace {

// A 4 x 4 level whose goal the first match meets.
constexpr const char* kQuickWinLevel = R"({"board": {"board-cells": {
    "0,0": {}, "0,1": {}, "0,2": {}, "0,3": {}, "1,0": {}, "1,1": {}, "1,2": {}, "1,3": {},
    "2,0": {}, "2,1": {}, "2,2": {}, "2,3": {}, "3,0": {}, "3,1": {}, "3,2": {}, "3,3": {}}},
  "level": {"allow-bonus": 1.0, "goal": {"star-thresholds": [10, 20, 30], "type": "just-score"},
            "limit": {"move-count": 30, "type": "moves"}, "type-count": 4}})";

class WholeLevelTest : public LevelSceneTest
{
protected:
    // Random valid swaps, each injected as a drag and waited for (watchdog), until the goal or the
    // limit; every turn ends with one node per piece and the engine's score on display.
    void playToTheEnd(const level::LevelId& id, int maxTurns)
    {
        enter(id);
        ASSERT_NE(controller()->getBoardModel(), nullptr);
        EXPECT_EQ(userinterface::UserInterfaceState::getInstance()->getCurrentLevel(), id);
        bool started = false;
        utility::CallbackList callbacks;
        // No boosters are given, and the recording play mode has to answer within the call, since
        // the flag is checked right after it.
        controller()->startLevel({}, callbacks.create<void(bool)>([&started](bool answer) { started = answer; }));
        ASSERT_TRUE(started);
        // The start dialog's closing enables the level; the generic level shows none.
        scene->setEnabled(true);

        // A fixed seed and the plain remainder below repeat the same choices from run to run,
        // given the same lists of swaps; the sequence of mt19937 is set by the C++ standard.
        std::mt19937 random(7);
        auto model = controller()->getBoardModel();
        auto* counting = scene->view->controller;
        int turns = 0;
        while (!controller()->isGoalReached() && !controller()->isLimitReached() && turns < maxTurns)
        {
            ASSERT_TRUE(board()->getTouchHandler()->areTouchesEnabled()) << "turn " << turns;
            std::vector<std::shared_ptr<c::Swap>> swaps;
            // Moves that aren't swaps are left out, because a turn is played by dragging from one
            // tile to another.
            for (const auto& move : model->allMoves())
                if (auto swap = std::dynamic_pointer_cast<c::Swap>(move))
                    swaps.push_back(swap);
            ASSERT_FALSE(swaps.empty());
            auto swap = swaps[random() % swaps.size()];
            // Remembered so that the wait below ends on this turn's swap and not on an earlier
            // one.
            const int before = board()->swapsDone;
            host.drag(board()->boardTilePosition(swap->getFrom()), board()->boardTilePosition(swap->getTo()));
            ASSERT_TRUE(test::advanceUntil(
                host,
                [&]() {
                    // A turn is over when its swap is done, no counted callback is outstanding and
                    // the board isn't scrambling. Touches must be back on as well, except after
                    // the goal or the limit: a won board stays off, and waiting for it would run
                    // into the watchdog.
                    return board()->swapsDone > before && counting->counter.outstanding() == 0 &&
                           !controller()->isBoardScrambling() &&
                           (board()->getTouchHandler()->areTouchesEnabled() || controller()->isGoalReached() ||
                            controller()->isLimitReached());
                },
                "turn " + std::to_string(turns)));
            ++turns;
            EXPECT_EQ(board()->getPieceNodes().size(), piecesOn(*model)) << "turn " << turns;
            EXPECT_EQ(scene->view->getScoreViewController()->getScore(),
                      static_cast<unsigned long>(controller()->getLevelDataModel()->getScore()))
                << "turn " << turns;
        }
        // Without a single firing the check that each callback fired once would have nothing to
        // judge, so this comes first.
        EXPECT_GT(counting->counter.firings().size(), 0u);
        counting->counter.expectEachOnce();
    }
};

} // namespace

TEST_F(WholeLevelTest, aLevelPlayedToItsLimitOffersTheLimitDialog)
{
    const level::LevelId id(0, 0);
    catalogue(id, readText(std::string(KV_TEST_SOURCE_DIR) + "/data/levels/sample_score.json"));
    playToTheEnd(id, 100);
    // Tells a real limit from a loop that merely ran out of its 100 turns.
    ASSERT_TRUE(controller()->isLimitReached());
    EXPECT_FALSE(controller()->isGoalReached());
    EXPECT_EQ(modals->made("LevelLimitReachedModal"), 1);
    // Offering the limit dialog does not finish the level yet, so no result has reached the play
    // mode.
    EXPECT_TRUE(playMode->results.empty());
}

TEST_F(WholeLevelTest, aLevelWonByItsGoalEnqueuesTheWonDialogAndRecordsTheResult)
{
    const level::LevelId id(0, 1);
    catalogue(id, kQuickWinLevel);
    // Ten turns stay below the level's limit of 30 moves, which leaves the goal as the expected
    // end.
    playToTheEnd(id, 10);
    ASSERT_TRUE(controller()->isGoalReached());
    EXPECT_EQ(modals->made("LevelGoalReachedModal"), 1);
    // An ASSERT, because the next line reads the first element.
    ASSERT_EQ(playMode->results.size(), 1u);
    const level::LevelResult& result = playMode->results[0];
    EXPECT_EQ(result.getLevelFinishStatus(), level::kLevelFinishStatusWon);
    EXPECT_EQ(result.getScore(), controller()->getLevelDataModel()->getScore());
    EXPECT_EQ(result.getLevelId(), id);
    // One star is certain once the goal is met; how many more depends on how far the matches carry
    // the score past the thresholds of 20 and 30.
    EXPECT_GE(result.getStarsAchieved(), 1);
    // The board stays off once the goal is reached.
    EXPECT_FALSE(board()->getTouchHandler()->areTouchesEnabled());
}
