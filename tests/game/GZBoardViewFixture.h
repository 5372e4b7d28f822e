// A board of the game's tiles and piece nodes over a board from text, on the board-look fixture.
#pragma once

#include "game/Nodes/GZBoardTile.h"
#include "game/Nodes/GZPieceNode.h"
#include "tests/collapse/KVBoardScenario.h"
#include "tests/game/GZBoardLookFixture.h"
#include "tests/support/GZBoardStageFixture.h"

#include <functional>

namespace korvane::test {

// The game's board view at 70-point tiles from its origin, recording its bounce notices.
class RecordingBoardView : public StageBoardView
{
public:
    static constexpr float kTile = 70.0f;

    RecordingBoardView() : StageBoardView(Options{kTile, false}) {}
    static RecordingBoardView* create() { return stage::create<RecordingBoardView>(); }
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
