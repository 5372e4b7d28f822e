// A level of the game on the headless stage: the game's engine factories and definitions, a level
// file put into a throwaway catalogue, a level scene whose view holds the game's board view (the
// game's tiles and piece nodes, so that landed pieces bounce) and the game's level controller,
// with every play it runs and every presentation completion recorded against the virtual clock.
#pragma once

#include "collapse/DataModels/KVLevelDataModel.h"
#include "collapse/DataModels/KVLevelDataSource.h"
#include "collapse/DataModels/KVLevelLimit.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVBoardEvent.h"
#include "collapse/KVBoardInterpreter.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVSwap.h"
#include "data/KVDataManager.h"
#include "economy/KVEconomy.h"
#include "game/Controllers/GZBoardController.h"
#include "game/Controllers/GZLevelController.h"
#include "game/GZCellUtility.h"
#include "game/GZCollapseFactory.h"
#include "game/GZGameHistory.h"
#include "game/GZMatchFactory.h"
#include "game/GZPieceFactory.h"
#include "game/GZPowerupSwapConfigurator.h"
#include "level/KVLevelManager.h"
#include "levelnodes/Controllers/KVSuggestionsController.h"
#include "levelnodes/Controllers/KVTwoSwapTouchHandler.h"
#include "levelnodes/Controllers/KVBoardTouchHandler.h"
#include "levelnodes/Nodes/KVAnimationFactory.h"
#include "levelnodes/Scenes/KVLevelScene.h"
#include "native/Ads/KVAdManager.h"
#include "platform/system/Random.h"
#include "tests/game/GZBoardViewFixture.h"
#include "tests/support/GZBoardStageFixture.h"
#include "tests/levelnodes/KVLevelPlayFixture.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "utility/KVCallbackList.h"
#include "utility/KVFileUtil.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace korvane::test {

// The game's board view at 64-point tiles with the game's board controller: a two-cell selection
// is a swap, and every landing bounce goes to that controller. It counts the bounces.
class GameStageBoardView : public StageBoardView
{
public:
    static constexpr float kTile = 64.0f;

    GameStageBoardView() : StageBoardView(Options{kTile, true}) {}
    static GameStageBoardView* create() { return stage::create<GameStageBoardView>(); }

    void landedPieceBouncedBack() override
    {
        ++bounces;
        StageBoardView::landedPieceBouncedBack();
    }

    // How many bounces the board has heard of (the base keeps their times).
    int bounces = 0;
};

// An ad manager whose eligibility and loaded video the test sets; a video it shows answers when the
// test calls didCompleteIncentivizedVideo.
class FixedAdManager : public native::AdManager
{
public:
    bool eligibleForAd(native::KVAdType type) override
    {
        asked.push_back(type);
        return eligible;
    }
    bool canViewAd(native::KVAdType type) override { return eligibleForAd(type); }
    bool isIncentivizedVideoLoaded(bool) override { return videoLoaded; }
    bool showIncentivizedVideo(VideoCallback callback) override
    {
        ++videosShown;
        AdManager::showIncentivizedVideo(std::move(callback));
        return true;
    }
    bool eligible = false;
    bool videoLoaded = false;
    int videosShown = 0;
    std::vector<native::KVAdType> asked;
};

// The game's level controller with the plays it runs and their presentations recorded.
class RecordingGameLevelController : public glazons::LevelController
{
public:
    struct PlayStart
    {
        std::string play;
        double at;
        size_t completionsBefore;
        int waggleState;
    };

    RecordingGameLevelController(levelnodes::LevelView* view, std::shared_ptr<levelnodes::PlayModeController> playMode,
                                 const stage::HeadlessHost& host)
        : glazons::LevelController(view, std::move(playMode)), counter(host), m_host(host)
    {
    }

    void handleEvent(std::shared_ptr<collapse::BoardEvent> event, std::function<void()> done) override
    {
        if (event->getParent() == nullptr && dynamic_cast<collapse::Play*>(event.get()) != nullptr)
            starts.push_back({event->getDescription(), m_host.getElapsed(), answers, getWaggleState()});
        glazons::LevelController::handleEvent(event, counter.wrap(event->getDescription(), std::move(done)));
    }

    std::vector<std::string> playsStarted() const
    {
        std::vector<std::string> names;
        for (const PlayStart& start : starts)
            names.push_back(start.play);
        return names;
    }

    CompletionCounter counter;
    std::vector<PlayStart> starts;
    // The test counts here the answers it gets from the queue.
    size_t answers = 0;
    FixedAdManager ads;
    int videoLoads = 0;

protected:
    native::AdManager* getAdManager() const override { return const_cast<FixedAdManager*>(&ads); }
    void loadIncentivizedVideo() override { ++videoLoads; }

private:
    const stage::HeadlessHost& m_host;
};

// The generic level view around the game's board view and level controller, with a moves button
// in a bar of its own and the celebrations recorded.
class GameStageLevelView : public StageLevelView<GameStageBoardView, RecordingGameLevelController>
{
public:
    using StageLevelView::StageLevelView;

    void celebrateWaggle() override { celebrations.push_back("waggle"); }
    void celebrateWaggleMoves() override { celebrations.push_back("waggle moves"); }
    void exclaimPraise() override { ++praises; }

    stage::Node* topBar = nullptr;
    stage::Node* movesButton = nullptr;
    std::vector<std::string> celebrations;
    int praises = 0;

protected:
    void addHud() override
    {
        topBar = stage::Node::create();
        topBar->setName("topBar");
        addChild(topBar);
        movesButton = stage::Node::create();
        movesButton->setName(glazons::LevelController::kMovesButtonName);
        movesButton->setPosition(120.0f, 900.0f);
        topBar->addChild(movesButton);
    }
};

class GameStageLevelScene : public levelnodes::LevelScene
{
public:
    GameStageLevelScene(const level::LevelId& id, std::shared_ptr<levelnodes::PlayModeController> playMode,
                        const stage::HeadlessHost& host)
        : LevelScene(id, std::move(playMode)), m_host(host)
    {
    }
    levelnodes::LevelView* createLevelView() override
    {
        view = stage::create<GameStageLevelView>(getPlayMode(), m_host);
        return view;
    }
    GameStageLevelView* view = nullptr;

private:
    const stage::HeadlessHost& m_host;
};

// The counting dialog factory, counting also the goal announcement and the offer of moves.
class GameCountingModalFactory : public CountingModalFactory
{
public:
    userinterface::Modal* createLevelGoalExclaimModal(levelnodes::LevelController* controller) override
    {
        return counted(ModalFactory::createLevelGoalExclaimModal(controller));
    }
    userinterface::Modal* createBuyMoreMovesModal(levelnodes::LevelController* controller) override
    {
        return counted(ModalFactory::createBuyMoreMovesModal(controller));
    }

private:
    userinterface::Modal* counted(userinterface::Modal* modal)
    {
        if (modal != nullptr)
            ++counts[modal->getContextName()];
        return modal;
    }
};

// A level file of width x height plain cells, the given goal and move count, optional pieces.
inline std::string gameLevelText(int width, int height, const std::string& goal, int moves,
                                 const std::string& pieces = "{}", int typeCount = 5)
{
    std::string cells;
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            cells += (cells.empty() ? "" : ", ") + std::string("\"") + std::to_string(x) + "," + std::to_string(y) + "\": {}";
    return std::string(R"({"board": {"board-cells": {)") + cells + R"(}, "pieces": )" + pieces +
           R"(}, "level": {"allow-bonus": 0.05, "goal": )" + goal + R"(, "limit": {"move-count": )" +
           std::to_string(moves) + R"(, "type": "moves"}, "type-count": )" + std::to_string(typeCount) + "}}";
}

// A goal the first match meets.
constexpr const char* kFirstMatchGoal = R"({"star-thresholds": [1, 2, 3], "type": "just-score"})";
// A goal out of reach.
constexpr const char* kUnreachableGoal = R"({"star-thresholds": [100000000, 200000000, 300000000], "type": "just-score"})";

class GameLevelFixture : public BoardLookFixture
{
protected:
    static constexpr const char* kSalt = "game-level-controller-test-salt";

    GameLevelFixture()
    {
        char pattern[] = "/tmp/gz-level-controller-XXXXXX";
        if (mkdtemp(pattern) != nullptr)
            m_root = pattern;
        m_previousWritable = utility::FileUtil::getInstance()->getWriteablePath();
        utility::FileUtil::getInstance()->configure(m_root);
        std::filesystem::create_directories(m_root + "/leveldata");
        data::DataManager::getInstance()->clear();
        m_previousSalt = level::LevelManager::getInstance()->getProtectionSalt();
        level::LevelManager::getInstance()->setProtectionSalt(kSalt);
        if (!economy::Economy::isInitialized())
            economy::Economy::init();
        if (collapse::CollapseServiceLocator::peekInstance() != nullptr)
            collapse::CollapseServiceLocator::destroy();
        collapse::CollapseServiceLocator::init(new glazons::CollapseFactory(), new glazons::MatchFactory(),
                                               new glazons::PowerupSwapConfigurator(), new glazons::PieceFactory(),
                                               new glazons::CellUtility(), nullptr, &history);
        levelnodes::AnimationFactory::factory = &animations;
        modals = new GameCountingModalFactory();
        userinterface::UserInterfaceServiceLocator::init(modals, nullptr, nullptr, nullptr);
        playMode = std::make_shared<RecordingPlayMode>();
        platform::random::seedAll(11);
    }

    ~GameLevelFixture() override
    {
        if (levelScene)
            stage::Director::getInstance().reset();
        levelScene.reset();
        stage::ReleasePool::instance().drain();
        userinterface::ModalQueue::getInstance()->reset();
        levelnodes::AnimationFactory::factory = nullptr;
        collapse::CollapseServiceLocator::destroy();
        level::LevelManager::getInstance()->setProtectionSalt(m_previousSalt);
        if (!m_previousWritable.empty())
            utility::FileUtil::getInstance()->configure(m_previousWritable);
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    // The level file as level id of the catalogue, entered on the stage; the game's controller
    // starts the level itself in its set-up.
    void enter(const level::LevelId& id, const std::string& text)
    {
        ASSERT_TRUE(level::LevelManager::getInstance()->saveLevelData(id, std::vector<char>(text.begin(), text.end())));
        playMode->setLevelId(id);
        levelScene = stage::create<GameStageLevelScene>(id, playMode, host);
        stage::Director::getInstance().runWithScene(levelScene.get());
        host.step();
        ASSERT_NE(controller(), nullptr);
        ASSERT_NE(controller()->getBoardModel(), nullptr);
    }

    // Lets the goal announcement go and waits until the board takes touches.
    bool waitForInput(const std::string& what = "the board to take touches")
    {
        return advanceUntil(host, [this]() { return board()->getTouchHandler()->areTouchesEnabled(); }, what);
    }

    // A swap that makes a match, or none.
    std::shared_ptr<collapse::Swap> anyValidSwap() const
    {
        for (const auto& move : controller()->getBoardModel()->allMoves())
            if (auto swap = std::dynamic_pointer_cast<collapse::Swap>(move))
                return swap;
        return nullptr;
    }

    // A swap of two neighbours of different colours that makes no match, or none.
    std::shared_ptr<collapse::Swap> anInvalidSwap() const
    {
        auto model = controller()->getBoardModel();
        auto state = model->getState();
        for (int y = 0; y < state->getHeight(); ++y)
            for (int x = 0; x + 1 < state->getWidth(); ++x)
            {
                collapse::Point a(x, y), b(x + 1, y);
                auto pa = state->pieceAt(a), pb = state->pieceAt(b);
                if (pa && pb && pa->getType() != pb->getType() && !model->matchForSwap(a, b))
                    return std::make_shared<collapse::Swap>(a, b);
            }
        return nullptr;
    }

    void drag(const collapse::Point& from, const collapse::Point& to)
    {
        host.drag(board()->boardTilePosition(from), board()->boardTilePosition(to));
    }

    int movesLeft() const { return controller()->getLevelDataModel()->getLimit()->limitRemaining(); }

    RecordingGameLevelController* controller() const { return levelScene ? levelScene->view->controller : nullptr; }
    GameStageBoardView* board() const { return levelScene->view->board; }
    GameStageLevelView* view() const { return levelScene->view; }

    QuietStdout quiet;
    glazons::GameHistory history;
    levelnodes::AnimationFactory animations;
    GameCountingModalFactory* modals = nullptr;
    std::shared_ptr<RecordingPlayMode> playMode;
    stage::Handle<GameStageLevelScene> levelScene;
    std::string m_root;
    std::string m_previousSalt;
    std::string m_previousWritable;
};

} // namespace korvane::test
