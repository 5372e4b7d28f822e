// The game's board and level views as the tests of the level screen build them on the headless
// stage: one board view of the game's tiles and piece nodes on square tiles from the view's origin,
// recording what the player would see of it (cell flashes, score pops, landing bounces), and one
// level view around it and a level controller of the test's choice. The level-controller,
// board-view and presentation fixtures all build their screens from these.
#pragma once

#include "collapse/KVBoardEvent.h"
#include "game/Controllers/GZBoardController.h"
#include "game/Nodes/GZBoardTile.h"
#include "game/Nodes/GZBoardView.h"
#include "game/Nodes/GZPieceNode.h"
#include "levelnodes/Controllers/KVBoardController.h"
#include "levelnodes/Controllers/KVSuggestionsController.h"
#include "levelnodes/Controllers/KVTwoSwapTouchHandler.h"
#include "levelnodes/Views/KVLevelView.h"
#include "platform/stage/HeadlessHost.h"

#include <functional>
#include <memory>
#include <new>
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
        if (m_flashes != nullptr)
            m_flashes->push_back({getBoardLocation(), colour, duration, strength});
        glazons::BoardTile::throb(colour, duration, strength);
    }

private:
    std::vector<Flash>* m_flashes = nullptr;
};

// The game's board view with cell (x, y) centred at ((x + 0.5) T, (y + 0.5) T) for a tile size T,
// no hints, and a two-cell touch handler. It records the flashes of its tiles (when asked to),
// every score pop in both forms (and still shows the pop's label, as the game does) and the time of every landing
// bounce. With the game's board controller a two-cell selection is a swap and a bounce reaches
// the controller; with the generic one selections do nothing.
class StageBoardView : public glazons::BoardView
{
public:
    struct Options
    {
        float tile = 70.0f;
        bool gameController = false;
        // Tiles that record their flashes; they are made without the board's passthrough flag,
        // which only the game's own creation reads.
        bool recordFlashes = false;
    };

    // A pop by piece type, as a match or a destroy asks for it.
    struct Pop
    {
        std::shared_ptr<collapse::BoardEvent> event;
        int colour;
    };
    // A pop in a colour of its own, as the obstacles ask for it; the label shows it.
    struct ColourPop
    {
        std::shared_ptr<collapse::BoardEvent> event;
        stage::Rgb colour;
    };

    explicit StageBoardView(Options options) : m_options(options) {}

    bool init() override
    {
        if (m_options.gameController)
            m_controller = std::make_shared<glazons::BoardController>(this);
        else
            m_controller = std::make_shared<levelnodes::BoardController>(this);
        m_cellSize = m_options.tile;
        return glazons::BoardView::init();
    }
    stage::Vector2 boardTilePosition(const collapse::Point& p) override
    {
        const float t = m_options.tile;
        return {t / 2 + t * static_cast<float>(p.x), t / 2 + t * static_cast<float>(p.y)};
    }
    levelnodes::BoardTile* createBoardTile(std::shared_ptr<collapse::Cell> cell) override
    {
        glazons::BoardTile* tile = m_options.recordFlashes
                                       ? FlashRecordingTile::create(this, std::move(cell), &flashes)
                                       : glazons::BoardTile::createWithCell(this, std::move(cell));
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
    void cellLocationsSelected(const std::vector<collapse::Point>& cells) override
    {
        if (m_options.gameController && cells.size() == 2)
            swapPieces(cells[0], cells[1], [this]() { ++swapsDone; });
    }
    std::vector<collapse::Point> getSelectedCellLocations(const stage::Vector2& point) override
    {
        return m_options.gameController ? cellsAt(point) : std::vector<collapse::Point>();
    }
    std::vector<collapse::Point> getSelectedCellLocations(stage::Touch* touch) override
    {
        return m_options.gameController ? cellsAt(touch->getLocation()) : std::vector<collapse::Point>();
    }

    void popScore(std::shared_ptr<collapse::BoardEvent> event, int type) override
    {
        pops.push_back({event, type});
        glazons::BoardView::popScore(std::move(event), type);
    }
    void popScore(std::shared_ptr<collapse::BoardEvent> event, const stage::Rgb& colour) override
    {
        colourPops.push_back({event, colour});
        glazons::BoardView::popScore(std::move(event), colour);
    }

    void landedPieceBouncedBack() override
    {
        bounces.push_back(clock ? clock() : 0.0);
        if (auto controller = std::dynamic_pointer_cast<glazons::BoardController>(m_controller))
            controller->landedPieceBouncedBack();
    }

    glazons::BoardController* gameController() const
    {
        return dynamic_cast<glazons::BoardController*>(m_controller.get());
    }

    // The colour pops of the event, in order.
    std::vector<stage::Rgb> colourPopsOf(const std::shared_ptr<collapse::BoardEvent>& event) const
    {
        std::vector<stage::Rgb> colours;
        for (const ColourPop& pop : colourPops)
            if (pop.event == event)
                colours.push_back(pop.colour);
        return colours;
    }

    std::function<double()> clock;
    std::vector<FlashRecordingTile::Flash> flashes;
    std::vector<Pop> pops;
    std::vector<ColourPop> colourPops;
    std::vector<double> bounces;
    int swapsDone = 0;

private:
    std::vector<collapse::Point> cellsAt(const stage::Vector2& world)
    {
        stage::Vector2 local = getTileLayer()->convertToNode(world);
        for (const auto& entry : getBoardTiles())
            if (entry.second->containsTouchPoint(local))
                return {entry.first};
        return {};
    }

    Options m_options;
};

// The generic level view around a board view and a level controller of the test's choice: the
// board is made, added and set as the level's board, and the controller, made for this view, its
// play mode and the host's clock, replaces the view's own.
template <class Board, class Controller>
class StageLevelView : public levelnodes::LevelView
{
public:
    StageLevelView(std::shared_ptr<levelnodes::PlayModeController> playMode, const stage::HeadlessHost& host)
        : LevelView(std::move(playMode)), m_host(host)
    {
    }
    bool init() override
    {
        if (!LevelView::init())
            return false;
        addHud();
        board = Board::create();
        if (board == nullptr)
            return false;
        board->clock = [this]() { return m_host.getElapsed(); };
        addChild(board);
        setBoardView(board);
        controller = new Controller(this, getPlayMode(), m_host);
        setController(controller);
        return true;
    }

    Board* board = nullptr;
    Controller* controller = nullptr;

protected:
    // Nodes of the level's HUD that the view needs before its board is made.
    virtual void addHud() {}

    const stage::HeadlessHost& m_host;
};

} // namespace korvane::test
