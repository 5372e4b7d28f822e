/*
 * Checks how a board tile copies its cell's counts, decrements them, derives a neighbour mask from
 * them and flashes its display node. The fixture puts a honey board of four columns and three rows
 * on the headless stage, and each test fetches its tiles from the view by location. Expected masks
 * are built from the geometry's own neighbour list, so they don't depend on which direction has
 * which bit. Time moves only through host.step, which makes the colours in the throb test
 * repeatable.
 */
#include "levelnodes/Nodes/KVBoardTile.h"

#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/DataModels/Board/KVCell.h"
#include "tests/levelnodes/KVLevelNodesFixture.h"
#include "tests/support/KVAssertGuard.h"
#include "utility/KVAssertHandler.h"

#include <gtest/gtest.h>

using korvane::collapse::Cell;
using korvane::collapse::Point;
using korvane::levelnodes::BoardTile;
using korvane::test::BoardViewFixture;

namespace {

korvane::data::Value honeyCells()
{
    // Honey 2 right of the corner, 1 above it; the corner itself has 3.
    return korvane::test::parseJson(R"({"0,0":{"honey":3},"1,0":{"honey":2},"0,1":{"honey":1}})");
}

class BoardTileTest : public BoardViewFixture
{
protected:
    BoardTileTest() : BoardViewFixture({"0123", "1230", "2301"}, honeyCells()) {}
};

// The square geometry's neighbours of a point, in its fixed order.
int maskOf(const std::vector<Point>& neighbours, const std::vector<Point>& set)
{
    int mask = 0;
    for (size_t i = 0; i < neighbours.size(); ++i)
    {
        // Bit i stands for neighbours[i]: a set holding just the second neighbour gives 2. Points
        // in the set that are no neighbours add nothing.
        for (const Point& p : set)
            mask |= neighbours[i] == p ? 1 << i : 0;
    }
    return mask;
}

} // namespace

TEST_F(BoardTileTest, tileStartsFromTheCellsCountsAndSitsOnItsCentre)
{
    BoardTile* corner = view->getCell({0, 0});
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->getCountForKey(Cell::kCellAttributeHoney), corner->getAttributeCount(Cell::kCellAttributeHoney));
    // Without this the equality above would also hold if the honey had never been loaded and both
    // counts were 0.
    EXPECT_GT(corner->getCountForKey(Cell::kCellAttributeHoney), 0);
    EXPECT_EQ(corner->getCountForKey(Cell::kCellAttributePunk), 0);
    EXPECT_EQ(corner->getCountForKey("unknown"), 0);
    EXPECT_EQ(corner->getPosition(), view->boardTilePosition({0, 0}));

    // The tile is centred on (32, 32) and 64 points wide, so it spans 0 to 64 and x = 65 falls
    // outside.
    EXPECT_TRUE(corner->containsTouchPoint({1.0f, 1.0f}));
    EXPECT_TRUE(corner->containsTouchPoint({63.0f, 63.0f}));
    EXPECT_FALSE(corner->containsTouchPoint({65.0f, 32.0f}));
}

TEST_F(BoardTileTest, decrementingAVisibleCountStopsAtZero)
{
    BoardTile* tile = view->getCell({2, 2});
    tile->setCountForKey(Cell::kCellAttributeFreeze, 1);
    EXPECT_TRUE(tile->decrementCountForKey(Cell::kCellAttributeFreeze));
    EXPECT_EQ(tile->getCountForKey(Cell::kCellAttributeFreeze), 0);
    EXPECT_FALSE(tile->decrementCountForKey(Cell::kCellAttributeFreeze));
    EXPECT_EQ(tile->getCountForKey(Cell::kCellAttributeFreeze), 0);

    {
        // Decrementing a key that was never set trips an assertion, which throws only within this
        // scope; the same call after it returns false. Reading such a key just gives 0.
        korvane::test::AssertThrowingScope throwing;
        EXPECT_THROW(tile->decrementCountForKey("never set"), korvane::utility::AssertException);
    }
    EXPECT_FALSE(tile->decrementCountForKey("never set"));
}

TEST_F(BoardTileTest, adjacencyMaskOfACornerCountsOnlyNeighboursOnTheBoard)
{
    auto* geometry = scenario.model->getGeometry();
    const std::vector<Point> neighbours = geometry->adjacentsAt({0, 0});
    BoardTile* corner = view->getCell({0, 0});

    std::vector<Point> onBoard;
    for (const Point& p : neighbours)
    {
        if (p.x >= 0 && p.y >= 0 && p.x < 4 && p.y < 3)
            onBoard.push_back(p);
    }
    ASSERT_FALSE(onBoard.empty());
    // A minimum of 0 admits neighbours without honey too, so only the board's edge limits the
    // mask.
    EXPECT_EQ(corner->getAdjacentsMask(0), maskOf(neighbours, onBoard));

    // With a minimum only neighbours showing as much honey count; the tile's visible count rules.
    std::vector<Point> honeyOf2;
    for (const Point& p : onBoard)
    {
        if (view->getCell(p)->getCountForKey(Cell::kCellAttributeHoney) >= 2)
            honeyOf2.push_back(p);
    }
    EXPECT_EQ(corner->getAdjacentsMask(2), maskOf(neighbours, honeyOf2));
    // Names the expected neighbour outright, since the loop above reads the same visible counts as
    // the tile.
    EXPECT_EQ(corner->getAdjacentsMask(2), maskOf(neighbours, {{1, 0}}));

    view->getCell({1, 0})->setCountForKey(Cell::kCellAttributeHoney, 1);
    // Both honey neighbours now show 1, so none reaches 2, while a minimum of 1 admits both.
    EXPECT_EQ(corner->getAdjacentsMask(2), 0);
    EXPECT_EQ(corner->getAdjacentsMask(1), maskOf(neighbours, onBoard) & maskOf(neighbours, {{1, 0}, {0, 1}}));
}

TEST_F(BoardTileTest, throbFlashesTowardsWhiteByItsStrengthAndReturnsToWhite)
{
    BoardTile* tile = view->getCell({1, 1});
    ASSERT_NE(tile->getCellDisplayNode(), nullptr);
    tile->throb(stage::Rgb{0, 100, 200}, 0.4f, 0.5f);
    host.step(0.2);
    // Halfway through the 0.4 s, strength 0.5 has the colour midway to white: 0 gives 127.5,
    // rounded to 128, and 100 gives 178.
    EXPECT_EQ(tile->getCellDisplayNode()->getColor(), (stage::Rgb{128, 178, 228}));
    host.step(0.4);
    EXPECT_EQ(tile->getCellDisplayNode()->getColor(), (stage::Rgb{255, 255, 255}));
}
