#include "levelnodes/Scenes/KVLevelScene.h"

#include "collapse/DataModels/KVLevelDataModel.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVSwap.h"
#include "data/KVDataManager.h"
#include "level/KVLevelManager.h"
#include "levelnodes/Controllers/KVBoardTouchHandler.h"
#include "levelnodes/Controllers/KVScoreViewController.h"
#include "tests/levelnodes/KVLevelPlayFixture.h"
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
    levelnodes::LevelView* createLevelView() override
    {
        view = test::PlayLevelView::create(getPlayMode(), 64.0f, m_host);
        return view;
    }
    test::PlayLevelView* view = nullptr;

private:
    const stage::HeadlessHost& m_host;
};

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
        char pattern[] = "/tmp/kv-level-scene-XXXXXX";
        if (mkdtemp(pattern) != nullptr)
            m_root = pattern;
        m_previousWritable = utility::FileUtil::getInstance()->getWriteablePath();
        utility::FileUtil::getInstance()->configure(m_root);
        std::filesystem::create_directories(m_root + "/leveldata");
        data::DataManager::getInstance()->clear();
        m_previousSalt = level::LevelManager::getInstance()->getProtectionSalt();
        level::LevelManager::getInstance()->setProtectionSalt(kSalt);
        modals = new test::CountingModalFactory();
        userinterface::UserInterfaceServiceLocator::init(modals, nullptr, nullptr, nullptr);
        playMode = std::make_shared<test::RecordingPlayMode>();
    }

    ~LevelSceneTest() override
    {
        if (scene)
            stage::Director::getInstance().reset();
        scene.reset();
        stage::ReleasePool::instance().drain();
        level::LevelManager::getInstance()->setProtectionSalt(m_previousSalt);
        if (!m_previousWritable.empty())
            utility::FileUtil::getInstance()->configure(m_previousWritable);
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    void catalogue(const level::LevelId& id, const std::string& text)
    {
        ASSERT_FALSE(text.empty());
        ASSERT_TRUE(level::LevelManager::getInstance()->saveLevelData(id, std::vector<char>(text.begin(), text.end())));
    }

    void enter(const level::LevelId& id)
    {
        scene = stage::create<TestLevelScene>(id, playMode, host);
        stage::Director::getInstance().runWithScene(scene.get());
        host.step();
    }

    levelnodes::LevelController* controller() const { return scene->view->controller; }
    test::PitchedBoardView* board() const { return scene->view->board; }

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
    EXPECT_TRUE(playMode->wentBack.empty());
    message->onOkClicked(nullptr);
    EXPECT_EQ(playMode->wentBack, std::vector<levelnodes::PlayModeController::ReturnState>{
                                      levelnodes::PlayModeController::ReturnStateLeft});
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
        controller()->startLevel({}, callbacks.create<void(bool)>([&started](bool answer) { started = answer; }));
        ASSERT_TRUE(started);
        // The start dialog's closing enables the level; the generic level shows none.
        scene->setEnabled(true);

        std::mt19937 random(7);
        auto model = controller()->getBoardModel();
        auto* counting = scene->view->controller;
        int turns = 0;
        while (!controller()->isGoalReached() && !controller()->isLimitReached() && turns < maxTurns)
        {
            ASSERT_TRUE(board()->getTouchHandler()->areTouchesEnabled()) << "turn " << turns;
            std::vector<std::shared_ptr<c::Swap>> swaps;
            for (const auto& move : model->allMoves())
                if (auto swap = std::dynamic_pointer_cast<c::Swap>(move))
                    swaps.push_back(swap);
            ASSERT_FALSE(swaps.empty());
            auto swap = swaps[random() % swaps.size()];
            const int before = board()->swapsDone;
            host.drag(board()->boardTilePosition(swap->getFrom()), board()->boardTilePosition(swap->getTo()));
            ASSERT_TRUE(test::advanceUntil(
                host,
                [&]() {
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
    ASSERT_TRUE(controller()->isLimitReached());
    EXPECT_FALSE(controller()->isGoalReached());
    EXPECT_EQ(modals->made("LevelLimitReachedModal"), 1);
    EXPECT_TRUE(playMode->results.empty());
}

TEST_F(WholeLevelTest, aLevelWonByItsGoalEnqueuesTheWonDialogAndRecordsTheResult)
{
    const level::LevelId id(0, 1);
    catalogue(id, kQuickWinLevel);
    playToTheEnd(id, 10);
    ASSERT_TRUE(controller()->isGoalReached());
    EXPECT_EQ(modals->made("LevelGoalReachedModal"), 1);
    ASSERT_EQ(playMode->results.size(), 1u);
    const level::LevelResult& result = playMode->results[0];
    EXPECT_EQ(result.getLevelFinishStatus(), level::kLevelFinishStatusWon);
    EXPECT_EQ(result.getScore(), controller()->getLevelDataModel()->getScore());
    EXPECT_EQ(result.getLevelId(), id);
    EXPECT_GE(result.getStarsAchieved(), 1);
    // The board stays off once the goal is reached.
    EXPECT_FALSE(board()->getTouchHandler()->areTouchesEnabled());
}
