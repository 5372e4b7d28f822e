// The game's presentations on the headless stage: a small game board (the game's board model and
// pieces) shown by a board view of the game's tiles and piece nodes at 100-point tiles, inside a
// level view whose game level controller uses the game's presentation table, replays through the
// real play driver and counts every completion per firing.
#pragma once

#include "collapse/KVBoardEvent.h"
#include "collapse/KVBoardInterpreter.h"
#include "game/Controllers/GZLevelController.h"
#include "game/DataModels/Board/GZBoardDataModel.h"
#include "game/DataModels/Board/GZPiece.h"
#include "game/Nodes/GZBoardTile.h"
#include "game/Nodes/GZBoardView.h"
#include "game/Nodes/GZPieceNode.h"
#include "game/Nodes/GZUIEventFactory.h"
#include "levelnodes/Controllers/KVBoardController.h"
#include "levelnodes/Controllers/KVSuggestionsController.h"
#include "levelnodes/Controllers/KVTwoSwapTouchHandler.h"
#include "levelnodes/Events/KVUIEvent.h"
#include "levelnodes/Views/KVLevelView.h"
#include "tests/game/GZBoardLookFixture.h"
#include "tests/levelnodes/KVLevelPlayFixture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korvane::test {

// The game's tile, recording every flash it is asked for.
class FlashRecordingTile : public glazons::BoardTile
{
public:
    struct Flash
    {
        collapse::Point location;
        stage::Rgb colour;
        float duration;
        float strength;
    };

    static FlashRecordingTile* create(levelnodes::BoardView* view, std::shared_ptr<collapse::Cell> cell,
                                      std::vector<Flash>* flashes)
    {
        if (!cell)
            return nullptr;
        auto* tile = new (std::nothrow) FlashRecordingTile();
        if (tile == nullptr)
            return nullptr;
        tile->m_flashes = flashes;
        if (!tile->initWithCell(view, cell->getLocation(), cell))
        {
            delete tile;
            return nullptr;
        }
        tile->autorelease();
        return tile;
    }

    void throb(const stage::Rgb& colour, float duration, float strength) override
    {
        m_flashes->push_back({getBoardLocation(), colour, duration, strength});
        glazons::BoardTile::throb(colour, duration, strength);
    }

private:
    std::vector<Flash>* m_flashes = nullptr;
};

// The game's board view at 100-point tiles from its origin; it records the score pops.
class PresentationBoardView : public glazons::BoardView
{
public:
    static constexpr float kTile = 100.0f;

    struct Pop
    {
        std::shared_ptr<collapse::BoardEvent> event;
        int colour;
    };

    static PresentationBoardView* create() { return stage::create<PresentationBoardView>(); }

    bool init() override
    {
        m_controller = std::make_shared<levelnodes::BoardController>(this);
        m_cellSize = kTile;
        return glazons::BoardView::init();
    }
    stage::Vector2 boardTilePosition(const collapse::Point& p) override
    {
        return {kTile / 2 + kTile * static_cast<float>(p.x), kTile / 2 + kTile * static_cast<float>(p.y)};
    }
    levelnodes::BoardTile* createBoardTile(std::shared_ptr<collapse::Cell> cell) override
    {
        FlashRecordingTile* tile = FlashRecordingTile::create(this, std::move(cell), &flashes);
        if (tile != nullptr)
        {
            getLowerDecorationLayer()->addChild(tile->getCellLayerNode());
            getUpperDecorationLayer()->addChild(tile->getDecorationNode());
        }
        return tile;
    }
    levelnodes::PieceNode* createPiece() override
    {
        glazons::PieceNode* node = glazons::PieceNode::create();
        node->setBoardView(this);
        return node;
    }
    void setTouchHandler() override
    {
        m_touchHandler = new levelnodes::TwoSwapTouchHandler(this, {});
        m_touchHandler->setListenerOnNode(this);
    }
    levelnodes::SuggestionsController* createSuggestionsController() override
    {
        return new levelnodes::SuggestionsController();
    }
    void cellLocationsSelected(const std::vector<collapse::Point>&) override {}
    std::vector<collapse::Point> getSelectedCellLocations(const stage::Vector2&) override { return {}; }
    std::vector<collapse::Point> getSelectedCellLocations(stage::Touch*) override { return {}; }

    void popScore(std::shared_ptr<collapse::BoardEvent> event, int colour) override
    {
        pops.push_back({std::move(event), colour});
    }

    std::vector<FlashRecordingTile::Flash> flashes;
    std::vector<Pop> pops;
};

// The game's level controller with the game's table, every completion counted per firing.
class PresentationLevelController : public glazons::LevelController
{
public:
    PresentationLevelController(levelnodes::LevelView* view, std::shared_ptr<levelnodes::PlayModeController> playMode,
                                const stage::HeadlessHost& host)
        : glazons::LevelController(view, std::move(playMode)), counter(host)
    {
    }

    void setUIEventFactory() override { installUIEventFactory(new glazons::UIEventFactory()); }

    void handleEvent(std::shared_ptr<collapse::BoardEvent> event, std::function<void()> done) override
    {
        glazons::LevelController::handleEvent(event, counter.wrap(event->getDescription(), std::move(done)));
    }

    // A board model and a fresh driver without a level file: what setup does after its model.
    void wire(std::shared_ptr<collapse::MatchBoardModel> model)
    {
        setUIEventFactory();
        m_uiEventFactory->init();
        m_boardModel = std::move(model);
        m_interpreter = std::make_shared<collapse::BoardInterpreter>(m_boardModel);
        m_interpreter->setDelegate(this);
        m_boardController = getView()->getBoardView()->getController().get();
        m_boardController->setInterpreter(m_interpreter.get());
        m_boardController->loadLevel(m_boardModel);
    }

    CompletionCounter counter;
};

// The generic level view around the test board view and controller, counting the exclamations.
class PresentationLevelView : public levelnodes::LevelView
{
public:
    PresentationLevelView(std::shared_ptr<levelnodes::PlayModeController> playMode, const stage::HeadlessHost& host)
        : LevelView(std::move(playMode)), m_host(host)
    {
    }
    static PresentationLevelView* create(std::shared_ptr<levelnodes::PlayModeController> playMode,
                                         const stage::HeadlessHost& host)
    {
        return stage::create<PresentationLevelView>(std::move(playMode), host);
    }
    bool init() override
    {
        if (!LevelView::init())
            return false;
        board = PresentationBoardView::create();
        addChild(board);
        setBoardView(board);
        controller = new PresentationLevelController(this, getPlayMode(), m_host);
        setController(controller);
        return true;
    }
    void exclaimScramble() override { ++scrambleExclamations; }

    PresentationBoardView* board = nullptr;
    PresentationLevelController* controller = nullptr;
    int scrambleExclamations = 0;

private:
    const stage::HeadlessHost& m_host;
};

// A board of the game from text: the engine installed, the game's board model, a game piece for
// every digit.
class GameBoard
{
public:
    explicit GameBoard(const BoardRows& rows, int typeCount = 7)
    {
        collapse::GameDefinition* definition = engine.definition();
        definition->setWidth(BoardText::width(rows));
        definition->setHeight(BoardText::height(rows));
        definition->setTypeCount(typeCount);
        source = std::make_unique<collapse::BoardDataSource>(BoardText::boardSection(rows), definition, nullptr,
                                                             typeCount, 1.0f);
        model = std::make_shared<glazons::BoardDataModel>(source.get(), engine.matchFactory()->getMatchGameDefinition(),
                                                          definition);
        model->setDelegate(&delegate);
        BoardText::placePieces(*model->getState(), rows);
        auto state = model->getState();
        for (int y = 0; y < state->getHeight(); ++y)
            for (int x = 0; x < state->getWidth(); ++x)
                if (auto piece = state->pieceAt(collapse::Point(x, y)))
                    state->setPieceAt(std::make_shared<glazons::Piece>(piece->getType()), collapse::Point(x, y));
    }

    ScenarioEngine engine;
    RecordingDelegate delegate;
    std::unique_ptr<collapse::BoardDataSource> source;
    std::shared_ptr<glazons::BoardDataModel> model;
};

// A child that counts how often it is handed to the driver and never completes, so the driver's
// step bookkeeping is left alone.
class HandOnCountingChild : public collapse::BoardEvent
{
public:
    explicit HandOnCountingChild(int& handOns) : m_handOns(handOns) {}
    void doEvent() override {}
    void notifyDelegate(collapse::BoardInterpreterDelegate*, std::function<void()>) override { ++m_handOns; }
    std::string getDescription() override { return "HandOnCountingChild"; }

private:
    int& m_handOns;
};

class GamePresentationFixture : public BoardLookFixture
{
protected:
    explicit GamePresentationFixture(const BoardRows& rows = {"0010", "1201", "2012"}) : board(rows)
    {
        playMode = std::make_shared<RecordingPlayMode>();
        levelView = PresentationLevelView::create(playMode, host);
        scene->addChild(levelView.get());
        controller()->wire(board.model);
    }
    ~GamePresentationFixture() override
    {
        // The views go while the engine and the board they show are still there.
        if (levelView)
            levelView->removeFromParent();
        levelView.reset();
        stage::ReleasePool::instance().drain();
    }

    PresentationLevelController* controller() const { return levelView->controller; }
    PresentationBoardView* view() const { return levelView->board; }
    CompletionCounter& counter() const { return controller()->counter; }
    glazons::PieceNode* pieceNode(const collapse::Point& p) const
    {
        return dynamic_cast<glazons::PieceNode*>(view()->getPiece(p));
    }

    // Fires the table's presentation of the event, as the controller would, with a counted completion.
    void fire(const std::shared_ptr<collapse::BoardEvent>& event, const std::string& label,
              std::function<void()> then = {})
    {
        controller()->getUIEventFactory()->getUiEvent(event)->fireEvent(event, controller(),
                                                                        counter().wrap(label, std::move(then)));
    }

    // Begins the play on the driver and waits (watchdog) until its completion ran.
    bool playThrough(std::shared_ptr<collapse::Play> play, const std::string& what)
    {
        play->setModel(board.model.get());
        auto finished = std::make_shared<bool>(false);
        if (!controller()->getInterpreter()->beginPlay(play, [finished]() { *finished = true; }))
            return false;
        return advanceUntil(host, [finished]() { return *finished; }, what);
    }

    void clearSounds()
    {
        // A sound is not played again within a tenth of a second of its last start.
        host.advance(0.2);
        stage::AudioPlayer::getInstance().clearJournal();
    }
    int timesPlayed(const std::string& prefix) const
    {
        int count = 0;
        for (const std::string& file : effectsPlayed())
            count += file.find("/" + prefix) != std::string::npos ? 1 : 0;
        return count;
    }

    QuietStdout quiet;
    GameBoard board;
    std::shared_ptr<RecordingPlayMode> playMode;
    stage::Handle<PresentationLevelView> levelView;
};

} // namespace korvane::test
