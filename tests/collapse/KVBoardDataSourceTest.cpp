/*
 * Checks how a board description in JSON becomes a BoardDataSource, and how a BoardState is then
 * built from that source. Each test opens an engine scope for its game definition, passes a parsed
 * board through sourceFor and reads the result back. The main subject is the fill order: row by
 * row with x running fastest, except where a warp makes part of a column wait. The rest covers
 * defaults for absent values, entries that are ignored, and points off the grid.
 */
#include "collapse/DataModels/Board/KVBoardDataSource.h"
#include "collapse/DataModels/Board/KVBoardState.h"
#include "tests/collapse/KVCollapseTestSupport.h"
#include "tests/support/KVLogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

using namespace korvane::collapse;
using korvane::test::EngineScope;
using korvane::test::loadJson;
using korvane::test::parseJson;
using Points = std::vector<Point>;

namespace {

std::unique_ptr<BoardDataSource> sourceFor(const korvane::data::Value& board, GameDefinition* definition)
{
    // The 5 and the 1.0f are read back as type count and allow bonus in
    // readsCellsPiecesAndPollenSources, so a change here must be made there too.
    return std::make_unique<BoardDataSource>(board, definition, nullptr, 5, 1.0f);
}

// The warp example: an entry at (2,1) whose exit (6,5) lies higher, so the column above the entry
// waits for a second pass; the hole and the passthrough column change nothing in the order.
Points expectedWarpColumnOrder(const BoardDataSource& source)
{
    // The first pass takes the used locations row by row but leaves out column 2 from row 1 on,
    // the entry itself included.
    Points order;
    for (int y = 0; y < source.getHeight(); ++y)
        for (int x = 0; x < source.getWidth(); ++x)
            if (source.locationIsUsed(Point(x, y)) && !(x == 2 && y >= 1))
                order.push_back(Point(x, y));
    // The second pass appends the column without asking whether its locations are used, so it fits
    // only boards with no hole there. With 12 rows it adds 11 points.
    for (int y = 1; y < source.getHeight(); ++y)
        order.push_back(Point(2, y));
    return order;
}

} // namespace

TEST(BoardDataSourceTest, sampleWarpBoardFillsTheDeferredColumnLast)
{
    EngineScope engine;
    korvane::data::Value level = loadJson("data/levels/sample_warp_passthrough_hole.json");
    korvane::data::Value fixture = loadJson("tests/fixtures/collapse/warp_passthrough_hole.json");
    // The level's board and the separate fixture have to give the same results, so both go through
    // the same checks.
    for (const korvane::data::Value* board : std::vector<const korvane::data::Value*>{&level.at("board"), &fixture})
    {
        auto source = sourceFor(*board, engine.definition());
        ASSERT_EQ(source->getWidth(), 8);
        ASSERT_EQ(source->getHeight(), 12);
        EXPECT_FALSE(source->locationIsUsed(Point(5, 7)));
        EXPECT_FALSE(source->locationIsUsed(Point(5, 8)));
        EXPECT_TRUE(source->locationIsPassthrough(Point(4, 3)));
        EXPECT_TRUE(source->locationIsPassthrough(Point(4, 4)));
        EXPECT_FALSE(source->locationIsPassthrough(Point(4, 9)));

        const Points& fill = source->getFillOrder();
        // The grid has 8 x 12 = 96 points, and the two holes at (5,7) and (5,8) leave 94.
        ASSERT_EQ(fill.size(), 94u);
        EXPECT_EQ(fill, expectedWarpColumnOrder(*source));
        // The deferred column is written out in full here, so that this check does not depend on
        // the helper that built the expected order.
        EXPECT_EQ(Points(fill.end() - 11, fill.end()),
                  (Points{{2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}, {2, 7}, {2, 8}, {2, 9}, {2, 10}, {2, 11}}));
        EXPECT_EQ(source->initialHoneyCount(), 3);
        EXPECT_EQ(source->getMinX(), 0);
        EXPECT_EQ(source->getMaxY(), 11);
        EXPECT_EQ(source->getPieces().at(Point(3, 3)).getType(), 2);
        // Working out a warp order gave every used location a description, empty where the file has none.
        EXPECT_EQ(source->getCells().size(), 94u);
        EXPECT_TRUE(source->getCells().at(Point(1, 1)).getCounters().empty());
    }
}

TEST(BoardDataSourceTest, warpExitBelowItsEntryIsPlacedInTheFirstPass)
{
    EngineScope engine;
    // The exit is in row 1 and the entry in row 5, so a walk by rows has placed the exit before it
    // reaches the entry. Nothing needs to wait, and plain row order results although the keys are
    // listed differently.
    korvane::data::Value board = parseJson(R"({"board-cells": {"2,5": {}, "2,6": {}, "6,1": {}, "0,0": {}},
                                              "cells": {"2,5": {"warpEntry": 1}, "6,1": {"warpExit": 1}}})");
    auto source = sourceFor(board, engine.definition());
    EXPECT_EQ(source->getFillOrder(), (Points{{0, 0}, {6, 1}, {2, 5}, {2, 6}}));
}

TEST(BoardDataSourceTest, unpairedWarpEntryEndsAfterBoundedPassesWithTheRestInIndexOrder)
{
    EngineScope engine;
    // Capturing starts before the source is built, so a message logged during construction is
    // caught too.
    korvane::test::LogCapture log;
    auto source = sourceFor(loadJson("tests/fixtures/collapse/unpaired_warp.json"), engine.definition());
    // Column 1 from row 1 on cannot be placed, as its entry has no exit to wait for. The other
    // locations come first, then the three left over are appended, so no used location is lost
    // from the order.
    EXPECT_EQ(source->getFillOrder(), (Points{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {2, 2}, {0, 3}, {2, 3},
                                              {1, 1}, {1, 2}, {1, 3}}));
    EXPECT_TRUE(log.contains("warp"));
}

TEST(BoardDataSourceTest, boardCellsOnlyGiveDefaultCellsInIndexOrder)
{
    EngineScope engine;
    // The keys are out of order on purpose, and the last three lie off the grid: x 9 is past the
    // last column, x -1 is before the first, and y 99 is past the last row. They must be dropped,
    // not clamped to the edge.
    korvane::data::Value board = parseJson(R"({"board-cells": {"1,0": {}, "0,1": {"slideIn": 2}, "0,0": {},
                                                              "9,0": {}, "-1,2": {}, "3,99": {}}})");
    auto source = sourceFor(board, engine.definition());
    EXPECT_EQ(source->getFillOrder(), (Points{{0, 0}, {1, 0}, {0, 1}}));
    // Without warps no description is added.
    EXPECT_TRUE(source->getCells().empty());
    EXPECT_TRUE(source->getPieces().empty());
    EXPECT_TRUE(source->getPollenSources().empty());
    // The dropped keys must not widen the bounds either; had "9,0" counted, this would be 9.
    EXPECT_EQ(source->getMaxX(), 1);
    EXPECT_EQ(source->getMaxY(), 1);
    // The cast gives null if the location is of another type, so the next check ends the test
    // before the pointer is used.
    auto used = dynamic_cast<LocationUsed*>(source->getLocations().at(Point(0, 1)));
    ASSERT_NE(used, nullptr);
    EXPECT_EQ(used->getSlideIn(), 2);
    // An absent slide value reads as -1, which keeps it apart from a given 0.
    EXPECT_EQ(used->getSlideOut(), -1);
    EXPECT_FALSE(source->locationIsUsed(Point(-1, 2)));
    EXPECT_FALSE(source->locationIsUsed(Point::NULL_POINT));

    auto empty = sourceFor(parseJson("{}"), engine.definition());
    EXPECT_TRUE(empty->getFillOrder().empty());
    // With no used location the bounds stay inverted, minimum above maximum. Code that loops from
    // one to the other does nothing, but a width computed from them would overflow.
    EXPECT_EQ(empty->getMinX(), INT_MAX);
    EXPECT_EQ(empty->getMaxX(), INT_MIN);
}

TEST(BoardDataSourceTest, passthroughIsAPositiveIntegerOrTrue)
{
    EngineScope engine;
    // Each entry is the JSON object placed at location (1,1), paired with the expected answer. The
    // cases include a text value and an absent key, which both count as false.
    struct Case
    {
        const char* entry;
        bool passthrough;
    } cases[] = {{R"({"passthrough": 1})", true}, {R"({"passthrough": true})", true},
                 {R"({"passthrough": 0})", false}, {R"({"passthrough": false})", false},
                 {R"({"passthrough": "yes"})", false}, {R"({"passthrough": 3})", true},
                 {R"({})", false}};
    for (const Case& c : cases)
    {
        auto source = sourceFor(parseJson(std::string(R"({"board-cells": {"1,1": )") + c.entry + "}}"),
                                engine.definition());
        // The location is used in each case; the passthrough value decides only the second
        // question.
        EXPECT_TRUE(source->locationIsUsed(Point(1, 1)));
        EXPECT_EQ(source->locationIsPassthrough(Point(1, 1)), c.passthrough) << c.entry;
    }
}

TEST(BoardDataSourceTest, readsCellsPiecesAndPollenSources)
{
    EngineScope engine;
    // Some values are of the wrong kind on purpose: the text "x" among a cell's counters and the
    // bare 5 among the pollen sources. One piece has no type.
    korvane::data::Value board = parseJson(R"({"board-cells": {"0,0": {}, "1,0": {}},
        "cells": {"0,0": {"honey": 2, "tag": "x"}, "1,0": {"honey": 1}},
        "pieces": {"0,0": {}, "1,0": {"type": 3}},
        "pollen-sources": ["0,7", "1,7", 5]})");
    auto source = sourceFor(board, engine.definition());
    EXPECT_EQ(source->getCells().at(Point(0, 0)).getCountForKey("honey"), 2);
    // Just honey is kept; the text value of "tag" does not become a counter.
    EXPECT_EQ(source->getCells().at(Point(0, 0)).getCounters().size(), 1u);
    EXPECT_EQ(source->getCells().at(Point(0, 0)).getCountForKey("bear"), 0);
    // A piece described without a type gets -100000, so it cannot be mistaken for colour 0.
    EXPECT_EQ(source->getPieces().at(Point(0, 0)).getType(), -100000);
    EXPECT_EQ(source->getPieces().at(Point(1, 0)).getType(), 3);
    // The type can also be read as a counter under its own key.
    EXPECT_EQ(source->getPieces().at(Point(1, 0)).getCountForKey("type"), 3);
    // Both points are kept although neither is listed in board-cells, so a pollen source need not
    // be on a used location.
    EXPECT_EQ(source->getPollenSources(), (Points{{0, 7}, {1, 7}}));
    // The sum over the cells: 2 at (0,0) and 1 at (1,0).
    EXPECT_EQ(source->initialHoneyCount(), 3);
    EXPECT_EQ(source->getTypeCount(), 5);
    EXPECT_FLOAT_EQ(source->getAllowBonus(), 1.0f);
}

TEST(BoardStateTest, buildsOneCellPerGridPointFromTheDescriptions)
{
    EngineScope engine;
    auto source = sourceFor(loadJson("tests/fixtures/collapse/warp_passthrough_hole.json"), engine.definition());
    BoardState state(*source);
    int cells = 0;
    for (auto it = state.getCells().begin(); it != state.getCells().end(); ++it)
    {
        ASSERT_TRUE(*it);
        EXPECT_EQ((*it)->getLocation(), it.getPoint());
        // The fixture describes pieces, such as the one at (3,3), but building the state does not
        // place them.
        EXPECT_EQ(state.pieceAt(it.getPoint()), nullptr);
        ++cells;
    }
    // All 8 x 12 grid points get a cell, the two holes included, unlike the 94 entries of the fill
    // order.
    EXPECT_EQ(cells, 96);
    EXPECT_EQ(state.cellAt(Point(0, 0))->getCountForKey(Cell::kCellAttributeHoney), 2);
    EXPECT_EQ(state.cellAt(Point(2, 1))->getWarpEntryIdentifier(), 1);
    EXPECT_EQ(state.cellAt(Point(6, 5))->getWarpExitIdentifier(), 1);
    // The hole still has a plain cell.
    EXPECT_TRUE(state.cellAt(Point(5, 7))->getCounters().empty());
}

TEST(BoardStateTest, placesExchangesAndRefusesPointsOffTheGrid)
{
    EngineScope engine;
    auto source = sourceFor(parseJson(R"({"board-cells": {"0,0": {}, "1,0": {}}})"), engine.definition());
    BoardState state(*source);
    auto piece = std::make_shared<Piece>(1);
    state.setPieceAt(piece, Point(0, 0));
    // Placing a piece also updates the location stored in the piece, so grid and piece agree.
    EXPECT_EQ(piece->getLocation(), Point(0, 0));
    // One side of this exchange is empty: the piece moves over and its old point becomes null.
    state.exchangePieces(Point(0, 0), Point(1, 0));
    EXPECT_EQ(state.pieceAt(Point(0, 0)), nullptr);
    EXPECT_EQ(state.pieceAt(Point(1, 0)), piece);
    EXPECT_EQ(piece->getLocation(), Point(1, 0));

    korvane::test::LogCapture log;
    auto stray = std::make_shared<Piece>(2);
    // Columns run from 0 to 7, so x 8 is the first one past the edge.
    state.setPieceAt(stray, Point(8, 0));
    state.setPieceAt(stray, Point::NULL_POINT);
    // A refused placement leaves the piece's own location untouched as well.
    EXPECT_EQ(stray->getLocation(), Point::NULL_POINT);
    // One point off the grid cancels the whole exchange. If half of it were carried out, the piece
    // at (1,0) would be lost.
    state.exchangePieces(Point(1, 0), Point(-1, 0));
    EXPECT_EQ(state.pieceAt(Point(1, 0)), piece);
    EXPECT_TRUE(log.contains("outside the grid"));

    // Placing null is the way to clear a point, and it must not try to set a location on the
    // missing piece.
    state.setPieceAt(nullptr, Point(1, 0));
    EXPECT_EQ(state.pieceAt(Point(1, 0)), nullptr);
}
