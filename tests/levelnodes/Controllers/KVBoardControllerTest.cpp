/*
 * Checks a board controller through the board view that owns the pieces on screen. The tests take
 * the controller from the fixture's view, call it directly and then ask the view which cells hold
 * a piece. Both run on the same small board with a single frozen cell, so the frozen state, the
 * reload and a fall can be checked by coordinates.
 */
#include "levelnodes/Controllers/KVBoardController.h"

#include "collapse/KVPieceMovement.h"
#include "tests/levelnodes/KVLevelNodesFixture.h"

#include <gtest/gtest.h>

using korvane::collapse::PieceMovement;
using korvane::collapse::Point;
using korvane::test::BoardViewFixture;

namespace {

class BoardControllerTest : public BoardViewFixture
{
protected:
    BoardControllerTest() : BoardViewFixture({"012", "120"}, korvane::test::parseJson(R"({"1,1":{"freeze":1}})")) {}
};

} // namespace

TEST_F(BoardControllerTest, frozenPiecesAreThoseOnFrozenCellsOfTheBoard)
{
    auto controller = view->getController();
    // One frozen cell, one ordinary cell, points past either edge and the null point: a location
    // off the board must answer false.
    const struct
    {
        Point at;
        bool frozen;
    } cases[] = {{{1, 1}, true}, {{0, 0}, false}, {{5, 5}, false}, {{-1, 0}, false}, {Point::NULL_POINT, false}};
    for (const auto& c : cases)
        EXPECT_EQ(controller->isPieceFrozen(c.at), c.frozen) << c.at;
}

TEST_F(BoardControllerTest, loadingALevelRebuildsTheViewAndForgetsTheGoal)
{
    auto controller = view->getController();
    controller->didReachGoal();
    EXPECT_TRUE(controller->isGoalReached());
    // The hole makes the rebuild visible, since loading the same model has to bring this piece
    // back.
    view->removePieceAtLocation({0, 0});
    controller->loadLevel(scenario.model);
    EXPECT_FALSE(controller->isGoalReached());
    EXPECT_TRUE(view->existsPieceAtLocation({0, 0}));
    EXPECT_EQ(controller->getBoardModel(), scenario.model);

    // The driver's falls reach the view.
    PieceMovement fall(Point(0, 1), Point(0, 0), false, {}, {}, Point::NULL_POINT);
    // Emptying the target first matters: otherwise the check at (0,0) would hold even if the fall
    // had moved nothing.
    view->removePieceAtLocation({0, 0});
    int done = 0;
    controller->piecesMoved({&fall}, [&] { ++done; });
    host.advance(0.5);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(view->existsPieceAtLocation({0, 0}));
    EXPECT_FALSE(view->existsPieceAtLocation({0, 1}));
}
