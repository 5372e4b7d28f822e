/*
 * Pins down the neighbour tables, distances and line origins of the square and hex geometries with
 * fixed numbers, then checks properties that must hold for both. The order of the tables matters
 * as much as their content, since a half direction is passed around as an index into its table.
 * The last test walks from the line origins along each half direction and counts the cells
 * visited, which ties the two tables together.
 */
#include "collapse/DataModels/Board/KVBoardGeometry.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

using korvane::collapse::BoardGeometry;
using korvane::collapse::BoardGeometryHex;
using korvane::collapse::BoardGeometrySquare;
using korvane::collapse::Point;
using Points = std::vector<Point>;

TEST(BoardGeometryTest, squareTablesMatchTheGrid)
{
    BoardGeometrySquare g;
    EXPECT_EQ(g.getDirections(), (Points{{0, 1}, {1, 0}, {0, -1}, {-1, 0}}));
    // The four straight neighbours come first, in the order of getDirections(), and the diagonals
    // follow.
    EXPECT_EQ(g.getAdjacents(), (Points{{0, 1}, {1, 0}, {0, -1}, {-1, 0}, {-1, -1}, {1, 1}, {1, -1}, {-1, 1}}));
    EXPECT_EQ(g.getHalfDirections(), (Points{{0, 1}, {1, 0}}));
    Point p(3, 4);
    // Pieces fall towards smaller y: the source of a cell is above it and its destination below.
    EXPECT_EQ(g.sourceAt(p), Point(3, 5));
    EXPECT_EQ(g.destinationAt(p), Point(3, 3));
    EXPECT_EQ(g.secondSourcesAt(p), (Points{{2, 5}, {4, 5}}));
    EXPECT_EQ(g.secondDestinationsAt(p), (Points{{2, 3}, {4, 3}}));
    // Neighbours are not clipped to a board, so (0, 0) still reports (0, -1) and (-1, 0). Callers
    // have to check the bounds.
    EXPECT_EQ(g.neighborsAt(Point(0, 0)), (Points{{0, 1}, {1, 0}, {0, -1}, {-1, 0}}));
    EXPECT_EQ(g.adjacentsAt(p), (Points{{3, 5}, {4, 4}, {3, 3}, {2, 4}, {2, 3}, {4, 5}, {4, 3}, {2, 5}}));
    // One list per half direction: lines going up start in the bottom row, lines going right start
    // in the left column.
    EXPECT_EQ(g.lineOrigins(3, 2), (std::vector<Points>{{{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {0, 1}}}));

    // Distance is the sum of both differences: from (2, 3) to (-1, 5) it is 3 + 2 = 5.
    struct Case
    {
        Point a, b;
        int distance;
    } cases[] = {{{0, 0}, {1, 1}, 2}, {{0, 0}, {0, 1}, 1}, {{2, 3}, {-1, 5}, 5}, {{0, 0}, {2, -1}, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(g.distance(c.a, c.b), c.distance) << c.a << " " << c.b;
}

TEST(BoardGeometryTest, hexTablesMatchAxialCoordinates)
{
    BoardGeometryHex g;
    // Axial coordinates have six neighbours at distance 1. (1, -1) and (-1, 1) are among them, (1,
    // 1) and (-1, -1) are not.
    Points six{{0, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, 0}, {-1, 1}};
    EXPECT_EQ(g.getDirections(), six);
    EXPECT_EQ(g.getAdjacents(), six);
    EXPECT_EQ(g.getHalfDirections(), (Points{{0, 1}, {1, 0}, {1, -1}}));
    Point p(3, 4);
    EXPECT_EQ(g.sourceAt(p), Point(3, 5));
    EXPECT_EQ(g.destinationAt(p), Point(3, 3));
    EXPECT_EQ(g.secondSourcesAt(p), (Points{{4, 4}, {2, 5}}));
    EXPECT_EQ(g.secondDestinationsAt(p), (Points{{2, 4}, {4, 3}}));
    // Lines along (1, -1) start in the left column or the top row. On 3 x 2 the four origins cover
    // 1, 2, 2 and 1 cells, six in all.
    EXPECT_EQ(g.lineOrigins(3, 2), (std::vector<Points>{{{0, 0}, {1, 0}, {2, 0}},
                                                         {{0, 0}, {0, 1}},
                                                         {{0, 0}, {0, 1}, {1, 1}, {2, 1}}}));
    // Steps with opposite signs share a move: (2, -1) is (1, -1) plus (1, 0), so 2. (1, 1) has no
    // such shortcut and also costs 2.
    struct Case
    {
        Point a, b;
        int distance;
    } cases[] = {{{0, 0}, {2, -1}, 2}, {{0, 0}, {1, 1}, 2}, {{0, 0}, {1, -1}, 1}, {{0, 0}, {-1, 1}, 1},
                 {{0, 0}, {3, 0}, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(g.distance(c.a, c.b), c.distance) << c.a << " " << c.b;
    for (const Point& d : six)
        EXPECT_EQ(g.distance(p, p + d), 1);
}

TEST(BoardGeometryTest, halfDirectionOfNeighboursIsTheirLineAndRandomOtherwise)
{
    BoardGeometrySquare square;
    EXPECT_EQ(square.halfDirectionForPoints({3, 4}, {3, 5}), 0u);
    // The order of the two points does not matter, because a half direction names a line and not a
    // way along it.
    EXPECT_EQ(square.halfDirectionForPoints({3, 5}, {3, 4}), 0u);
    EXPECT_EQ(square.halfDirectionForPoints({4, 4}, {3, 4}), 1u);
    BoardGeometryHex hex;
    EXPECT_EQ(hex.halfDirectionForPoints({3, 4}, {4, 3}), 2u);
    EXPECT_EQ(hex.halfDirectionForPoints({4, 3}, {3, 4}), 2u);
    // Points that are not neighbours get a random index. 200 draws make it very unlikely that a
    // valid index fails to show up, and the sets also prove that no index beyond the table is
    // returned.
    std::set<unsigned> squareSeen, hexSeen;
    for (int i = 0; i < 200; ++i)
    {
        squareSeen.insert(square.halfDirectionForPoints({0, 0}, {2, 2}));
        hexSeen.insert(hex.halfDirectionForPoints({0, 0}, {2, 2}));
    }
    EXPECT_EQ(squareSeen, (std::set<unsigned>{0, 1}));
    EXPECT_EQ(hexSeen, (std::set<unsigned>{0, 1, 2}));
}

TEST(BoardGeometryTest, linesFromTheOriginsCoverEveryCellOncePerDirection)
{
    std::unique_ptr<BoardGeometry> geometries[] = {std::make_unique<BoardGeometrySquare>(),
                                                   std::make_unique<BoardGeometryHex>()};
    for (const auto& geometry : geometries)
    {
        // The sizes include a single cell, a square board and boards longer in either direction,
        // where origins in a corner are easily counted twice.
        for (auto size : {std::make_pair(1, 1), std::make_pair(3, 2), std::make_pair(8, 12), std::make_pair(9, 9),
                          std::make_pair(12, 5)})
        {
            const int width = size.first, height = size.second;
            auto origins = geometry->lineOrigins(width, height);
            Points half = geometry->getHalfDirections();
            ASSERT_EQ(origins.size(), half.size());
            for (size_t j = 0; j < half.size(); ++j)
            {
                std::map<Point, int> visits;
                for (const Point& origin : origins[j])
                {
                    for (Point p = origin; p.x >= 0 && p.x < width && p.y >= 0 && p.y < height; p = p + half[j])
                        ++visits[p];
                }
                // The number of distinct cells shows that none is left out, and the counts below
                // show that no two lines share a cell.
                EXPECT_EQ(visits.size(), static_cast<size_t>(width * height))
                    << "direction " << j << " on " << width << "x" << height;
                for (const auto& [point, count] : visits)
                    EXPECT_EQ(count, 1) << point << " direction " << j << " on " << width << "x" << height;
            }
        }
    }
}
