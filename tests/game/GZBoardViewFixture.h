// A board of the game's tiles and piece nodes over a board from text, on the board-look fixture.
#pragma once

#include "game/Nodes/GZBoardTile.h"
#include "game/Nodes/GZPieceNode.h"
#include "game/Nodes/GZBoardView.h"
#include "levelnodes/Controllers/KVBoardController.h"
#include "levelnodes/Controllers/KVSuggestionsController.h"
#include "levelnodes/Controllers/KVTwoSwapTouchHandler.h"
#include "tests/collapse/KVBoardScenario.h"
#include "tests/game/GZBoardLookFixture.h"

#include <functional>

namespace korvane::test {

// The game's board view at 70-point tiles from its origin; it records the bounce notices and puts
// each tile's decoration and cell layer nodes into its layers, as the game's board view does.
class RecordingBoardView : public glazons::BoardView
{
public:
    static constexpr float kTile = 70.0f;

    static RecordingBoardView* create() { return stage::create<RecordingBoardView>(); }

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
        glazons::BoardTile* tile = glazons::BoardTile::createWithCell(this, std::move(cell));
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

    void landedPieceBouncedBack() override { bounces.push_back(clock()); }

    std::function<double()> clock;
    std::vector<double> bounces;
};

class BoardViewLookFixture : public BoardLookFixture
{
protected:
    // The views go while the engine and the board they show are still there.
    ~BoardViewLookFixture() override { dropBoard(); }

    void dropBoard()
    {
        if (view)
            view->removeFromParent();
        view.reset();
        stage::ReleasePool::instance().drain();
        scenario.reset();
    }

    // A board of the game's views over the rows (top row first) and cells (by "x,y").
    void showBoard(const BoardRows& rows, const data::Value& cells = data::Value())
    {
        // One engine at a time: the old board goes before the new one is made.
        dropBoard();
        scenario = std::make_unique<BoardScenario>(rows, cells);
        scenario->engine.definition()->setTypeCount(7);
        view = RecordingBoardView::create();
        view->clock = [this]() { return host.getElapsed(); };
        scene->addChild(view.get());
        view->getController()->loadLevel(scenario->model);
    }

    glazons::BoardTile* tile(const collapse::Point& p) { return dynamic_cast<glazons::BoardTile*>(view->getCell(p)); }
    glazons::PieceNode* pieceNode(const collapse::Point& p)
    {
        return dynamic_cast<glazons::PieceNode*>(view->getPiece(p));
    }

    std::unique_ptr<BoardScenario> scenario;
    stage::Handle<RecordingBoardView> view;
};

} // namespace korvane::test
