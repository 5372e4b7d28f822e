// The game's level screen on the headless stage, for tests of the game's views and presentations:
// a level scene whose level view is the game's, a level catalogue in a fresh writable folder, the
// game's engine, the stand-in assets, and a fixture level entered without its start-up (no intro,
// no start-up boosters) whose play driver counts, per firing, how often each presentation
// completed. Levels are played by injected touches.
#pragma once

#include "collapse/KVBoardEvent.h"
#include "collapse/KVBoardInterpreter.h"
#include "collapse/KVBoardInterpreterDelegate.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVLevelResultInterpreter.h"
#include "collapse/Utility/KVGameHistory.h"
#include "data/KVDataManager.h"
#include "game/GZCellUtility.h"
#include "game/GZCollapseFactory.h"
#include "game/GZMatchFactory.h"
#include "game/GZPieceFactory.h"
#include "game/GZPowerupSwapConfigurator.h"
#include "game/GZProtoDataManager.h"
#include "game/Nodes/GZBoardView.h"
#include "game/Nodes/GZLevelView.h"
#include "level/KVLevelManager.h"
#include "levelnodes/Controllers/KVBoardTouchHandler.h"
#include "levelnodes/Controllers/KVLevelController.h"
#include "levelnodes/Scenes/KVLevelScene.h"
#include "platform/files/FileLookup.h"
#include "platform/stage/AudioPlayer.h"
#include "platform/stage/Director.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/SpriteFrames.h"
#include "tests/levelnodes/KVLevelPlayFixture.h"
#include "tests/support/KVLogCapture.h"
#include "userinterface/Audio/KVAudioManager.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Utility/KVAssetManager.h"
#include "utility/KVFileUtil.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace korvane::test {

// The level scene of the game's screens, reduced to its level view.
class GameLevelScene : public levelnodes::LevelScene
{
public:
    using LevelScene::LevelScene;

    levelnodes::LevelView* createLevelView() override { return glazons::LevelView::create(getPlayMode()); }
    glazons::LevelView* gameLevelView() const { return dynamic_cast<glazons::LevelView*>(getLevelView()); }
};

// Between the play driver and the level controller: every completion handed to a presentation is
// counted (a second call fails the test), everything else goes through unchanged.
class CountingDriverDelegate final : public collapse::BoardInterpreterDelegate
{
public:
    CountingDriverDelegate(levelnodes::LevelController& controller, const stage::HeadlessHost& host)
        : counter(host), m_controller(controller)
    {
    }
    void handleEvent(std::shared_ptr<collapse::BoardEvent> event, std::function<void()> done) override
    {
        fired.push_back(event);
        m_controller.handleEvent(event, counter.wrap(event->getDescription(), std::move(done)));
    }
    void piecesMoved(const std::vector<collapse::PieceMovement*>& movements, std::function<void()> done) override
    {
        ++waves;
        m_controller.piecesMoved(movements, std::move(done));
    }
    void zeroPiecesMoved() override { m_controller.zeroPiecesMoved(); }
    void playDidFinish() override
    {
        ++playsFinished;
        m_controller.playDidFinish();
    }

    CompletionCounter counter;
    std::vector<std::shared_ptr<collapse::BoardEvent>> fired;
    int waves = 0;
    int playsFinished = 0;

private:
    levelnodes::LevelController& m_controller;
};

// A rectangle of plain cells (columns x rows), a score goal and a move limit.
inline std::string plainLevelText(int columns, int rows, int moves = 20, int typeCount = 5, int firstColumn = 0)
{
    std::string cells;
    for (int x = firstColumn; x < firstColumn + columns; ++x)
        for (int y = 0; y < rows; ++y)
            cells += (cells.empty() ? "" : ", ") + std::string("\"") + std::to_string(x) + "," + std::to_string(y) +
                     "\": {}";
    return std::string("{\"board\": {\"board-cells\": {") + cells +
           "}}, \"level\": {\"allow-bonus\": 1.0, \"goal\": {\"star-thresholds\": [10000, 20000, 35000], "
           "\"type\": \"just-score\"}, \"limit\": {\"move-count\": " +
           std::to_string(moves) + ", \"type\": \"moves\"}, \"type-count\": " + std::to_string(typeCount) + "}}";
}

class GameLevelSceneFixture : public ::testing::Test
{
protected:
    GameLevelSceneFixture()
    {
        const std::string source = KV_TEST_SOURCE_DIR;
        platform::files::setSearchRoots({source + "/assets/files", source + "/data/assets"});
        glazons::ProtoDataManager::resetInstance();
        for (const char* sheet : {"Glazons/level/cannon/cannon.plist", "Glazons/level/pieces/pieces.plist",
                                  "Glazons/effects/effects.plist"})
            stage::SpriteFrameCache::getInstance().addFramesFromSheet(sheet);
        userinterface::AudioManager::resetInstance();
        userinterface::AudioManager::getInstance()->configure("audioManifest.csv", "ogg", "ogg");
        char pattern[] = "/tmp/gz-level-scene-XXXXXX";
        if (mkdtemp(pattern) != nullptr)
            m_root = pattern;
        m_previousWritable = utility::FileUtil::getInstance()->getWriteablePath();
        utility::FileUtil::getInstance()->configure(m_root);
        std::filesystem::create_directories(m_root + "/leveldata");
        data::DataManager::getInstance()->clear();
        m_previousSalt = level::LevelManager::getInstance()->getProtectionSalt();
        level::LevelManager::getInstance()->setProtectionSalt("game-level-scene-fixture");
        modals = new CountingModalFactory();
        userinterface::UserInterfaceServiceLocator::init(modals, nullptr, nullptr, nullptr);
        installLevelResultInterpreter(nullptr);
        playMode = std::make_shared<RecordingPlayMode>();
    }

    ~GameLevelSceneFixture() override
    {
        leaveLevel();
        collapse::CollapseServiceLocator::destroy();
        delete userinterface::AssetManager::factory;
        userinterface::AssetManager::factory = nullptr;
        stage::SpriteFrameCache::getInstance().removeAll();
        level::LevelManager::getInstance()->setProtectionSalt(m_previousSalt);
        if (!m_previousWritable.empty())
            utility::FileUtil::getInstance()->configure(m_previousWritable);
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    // The game's board engine, with the given recorder of finished levels (none: the play modes
    // record nothing) in place of the one installed before.
    void installLevelResultInterpreter(collapse::LevelResultInterpreter* interpreter)
    {
        if (collapse::CollapseServiceLocator::peekInstance() != nullptr)
            collapse::CollapseServiceLocator::destroy();
        collapse::CollapseServiceLocator::init(new glazons::CollapseFactory(), new glazons::MatchFactory(),
                                               new glazons::PowerupSwapConfigurator(), new glazons::PieceFactory(),
                                               new glazons::CellUtility(), interpreter, &history);
    }

    // Catalogues the level, shows the scene and loads the level; the driver's events go through the
    // counter. The level has asked its play mode to start, which may not have answered yet.
    void openLevel(const level::LevelId& id, const std::string& text)
    {
        ASSERT_TRUE(level::LevelManager::getInstance()->saveLevelData(id, std::vector<char>(text.begin(), text.end())));
        leaveLevel();
        std::shared_ptr<levelnodes::PlayModeController> mode = scenePlayMode;
        if (mode == nullptr)
            mode = playMode;
        mode->setLevelId(id);
        scene = stage::create<GameLevelScene>(id, mode);
        ASSERT_TRUE(scene);
        stage::Director::getInstance().runWithScene(scene.get());
        ASSERT_NE(levelView(), nullptr);
        ASSERT_NE(controller()->getInterpreter(), nullptr) << "the level did not load";
        counting = new CountingDriverDelegate(*controller(), host);
        controller()->getInterpreter()->setDelegate(counting);
    }

    // Opens the level and waits until the board takes touches (its play mode must answer at once).
    void enterLevel(const level::LevelId& id, const std::string& text)
    {
        openLevel(id, text);
        if (HasFatalFailure())
            return;
        waitForTouches();
    }

    // Until the level's goal announcement, which holds the board, has closed.
    void waitForTouches()
    {
        scene->setEnabled(true);
        host.step();
        ASSERT_TRUE(advanceUntil(
            host, [this]() { return board()->getTouchHandler()->areTouchesEnabled(); }, "the board to take touches"));
    }

    // The scene goes with everything on the stage; a test may then enter another level.
    void leaveLevel()
    {
        if (scene)
        {
            stage::Director::getInstance().reset();
            // The stage as the host made it: a view of the default frame.
            if (stage::Director::getInstance().getView() == nullptr)
                stage::Director::getInstance().setView(stage::View::create("headless"));
        }
        scene.reset();
        stage::ReleasePool::instance().drain();
        delete counting;
        counting = nullptr;
    }

    glazons::LevelView* levelView() const { return scene ? scene->gameLevelView() : nullptr; }
    levelnodes::LevelController* controller() const { return levelView()->getController(); }
    glazons::BoardView* board() const { return dynamic_cast<glazons::BoardView*>(levelView()->getBoardView()); }
    // A cell's centre on the screen.
    stage::Vector2 screenPoint(const collapse::Point& p) const
    {
        return board()->convertToWorld(board()->boardTilePosition(p));
    }
    // A drag from one cell to the other, as a finger makes it.
    void dragCells(const collapse::Point& from, const collapse::Point& to)
    {
        host.drag(screenPoint(from), screenPoint(to));
    }
    // Frames until the play has run out: every presentation completed and the board takes touches
    // again (or the level has ended); the watchdog fails a wait of 30 simulated seconds.
    bool settle(const std::string& what)
    {
        return advanceUntil(
            host,
            [this]() {
                const int pending = board()->getPendingMovements();
                const bool ended = controller()->isGoalReached() || controller()->isLimitReached();
                return counting->counter.outstanding() == 0 && (pending == 0 || pending == INT_MAX) &&
                       !controller()->isBoardScrambling() &&
                       (board()->getTouchHandler()->areTouchesEnabled() || ended);
            },
            what);
    }

    QuietStdout quiet;
    LogCapture log;
    stage::HeadlessHost host;
    collapse::GameHistory history;
    std::string m_root;
    std::string m_previousSalt;
    std::string m_previousWritable;
    CountingModalFactory* modals = nullptr;
    std::shared_ptr<RecordingPlayMode> playMode;
    // When set, the levels are played in this mode instead of the recording one.
    std::shared_ptr<levelnodes::PlayModeController> scenePlayMode;
    stage::Handle<GameLevelScene> scene;
    CountingDriverDelegate* counting = nullptr;
};

} // namespace korvane::test
