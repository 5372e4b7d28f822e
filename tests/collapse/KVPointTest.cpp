/*
 * Pins the arithmetic and parsing of board points and the behaviour of the grid and its two
 * iterators at their limits. Points outside a grid, the null point among them, must read as empty
 * and be refused on writing. The plain iterator walks in index order, row by row from y = 0, while
 * the randomized one may use any order but must reach each index once. Index and point are related
 * by x = index % width and y = index / width throughout.
 */
#include "collapse/DataModels/Board/KVBoardArray.h"
#include "collapse/DataModels/Board/KVPoint.h"
#include "collapse/DataModels/Board/KVRandomizedBoardIterator.h"
#include "tests/support/KVLogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>

using korvane::collapse::BoardArray;
using korvane::collapse::Point;
using korvane::collapse::RandomizedBoardIterator;

TEST(PointTest, parsesTheTextFormLikeAtoiAndClampsHugeNumbers)
{
    // Each coordinate is read up to the first character that does not fit, so "5x,9y" gives (5, 9)
    // and text without digits gives 0. With no comma both coordinates read the same text, hence
    // "3" gives (3, 3). In "1,2,3" the second number ends at the second comma. 2147483648 is one
    // above the largest int and is clamped, not wrapped.
    struct Case
    {
        const char* text;
        Point expected;
    } cases[] = {
        {"3,4", Point(3, 4)},
        {" 3, 4", Point(3, 4)},
        {"3", Point(3, 3)},
        {"", Point(0, 0)},
        {"-2,+7", Point(-2, 7)},
        {"5x,9y", Point(5, 9)},
        {"a,b", Point(0, 0)},
        {"1,2,3", Point(1, 2)},
        {"99999999999999999999,-99999999999999999999", Point(INT_MAX, INT_MIN)},
        {"2147483647,-2147483648", Point(INT_MAX, INT_MIN)},
        {"2147483648,1", Point(INT_MAX, 1)},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Point(c.text), c.expected) << "text \"" << c.text << "\"";
        EXPECT_EQ(Point(std::string(c.text)), c.expected) << "text \"" << c.text << "\"";
    }
}

TEST(PointTest, refusesCoordinateListsOfTheWrongLength)
{
    EXPECT_EQ(Point({4, 5}), Point(4, 5));
    EXPECT_EQ(Point(std::vector<int>{6, 7}), Point(6, 7));
    EXPECT_THROW(Point({1, 2, 3}), std::runtime_error);
    EXPECT_THROW(Point(std::vector<int>{1}), std::runtime_error);
    try
    {
        Point({1});
    }
    catch (const std::runtime_error& error)
    {
        // The list and vector constructors report different texts, so each is pinned separately.
        EXPECT_STREQ(error.what(), "Point: incorrect number of coordinates");
    }
    try
    {
        Point(std::vector<int>{});
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "Point: incorrect vector size");
    }
}

TEST(PointTest, printsWithOneBlankAfterTheComma)
{
    std::ostringstream out;
    out << Point(3, -4);
    EXPECT_EQ(out.str(), "{3, -4}");
}

TEST(PointTest, arithmeticTruthAndOrderFollowTheCoordinates)
{
    EXPECT_EQ(Point(1, 2) + Point(3, 5), Point(4, 7));
    EXPECT_EQ(Point(1, 2) - Point(3, 5), Point(-2, -3));
    EXPECT_EQ(-Point(1, -2), Point(-1, 2));
    EXPECT_EQ(+Point(1, -2), Point(1, -2));
    EXPECT_EQ(3 * Point(1, -2), Point(3, -6));
    // Scaling by a float truncates towards zero: 1.5 becomes 1 and 2.5 becomes 2, while -1.5 below
    // becomes -1, where rounding down would give -2.
    EXPECT_EQ(Point(3, 5) * 0.5f, Point(1, 2));
    EXPECT_EQ(Point(-3, 5) * 0.5f, Point(-1, 2));
    EXPECT_EQ(0.5f * Point(-3, 5), Point(-1, 2));
    // Order goes by x first and by y only when x is equal, so (1, 9) comes before (2, 0). This is
    // what lets points serve as keys in sets and maps.
    EXPECT_TRUE(Point(1, 9) < Point(2, 0));
    EXPECT_TRUE(Point(2, 0) < Point(2, 1));
    EXPECT_FALSE(Point(2, 1) < Point(2, 1));
    EXPECT_FALSE(static_cast<bool>(Point::NULL_POINT));
    // A point is null only when both coordinates are INT_MIN; one alone still counts as a point.
    EXPECT_TRUE(static_cast<bool>(Point(INT_MIN, 0)));
    EXPECT_TRUE(static_cast<bool>(Point(0, 0)));
    EXPECT_EQ(Point::NULL_POINT, Point(INT_MIN, INT_MIN));
    // Off-board arithmetic on the null point stays defined.
    EXPECT_EQ(Point::NULL_POINT - Point(0, 1), Point(INT_MIN, INT_MAX));
    // Negating INT_MIN does not fit in an int, so the result has to wrap to the same value, just
    // as INT_MIN - 1 wraps to INT_MAX above.
    EXPECT_EQ(-Point::NULL_POINT, Point::NULL_POINT);
}

TEST(BoardArrayTest, yieldsEmptyValuesOutsideTheGrid)
{
    BoardArray<std::shared_ptr<int>> grid(4, 3);
    grid.set(std::make_shared<int>(7), Point(3, 2));
    EXPECT_EQ(*grid.at(Point(3, 2)), 7);
    // Probes each side of the 4 by 3 grid one step beyond its edge, plus the null point with its
    // extreme coordinates.
    for (Point p : {Point(-1, 0), Point(4, 0), Point(0, 3), Point(0, -1), Point::NULL_POINT})
        EXPECT_EQ(grid.at(p), nullptr) << p;
}

TEST(BoardArrayTest, ignoresAndLogsAWriteOutsideTheGrid)
{
    korvane::test::LogCapture log;
    BoardArray<int*> grid(2, 2);
    int value = 1;
    grid.set(&value, Point(2, 0));
    grid.set(&value, Point(0, -1));
    grid.set(&value, Point::NULL_POINT);
    EXPECT_TRUE(log.contains("outside"));
    // Checks every slot, because an unchecked write could land elsewhere: in a grid 2 wide, (2, 0)
    // would map to index 2, which is (0, 1).
    for (auto it = grid.begin(); it != grid.end(); ++it)
        EXPECT_EQ(*it, nullptr);
}

TEST(BoardIteratorTest, walksANineByNineGridInIndexOrder)
{
    BoardArray<int*> grid(9, 9);
    std::vector<Point> visited;
    for (auto it = grid.begin(); it != grid.end(); ++it)
        visited.push_back(it.getPoint());
    ASSERT_EQ(visited.size(), 81u);
    for (int i = 0; i < 81; ++i)
        EXPECT_EQ(visited[static_cast<size_t>(i)], Point(i % 9, i / 9));
    // The end reports (9, 9), not the (0, 9) that the index formula would give for 81.
    EXPECT_EQ(grid.end().getPoint(), Point(9, 9));
}

TEST(BoardIteratorTest, emptyGridHasNothingToWalk)
{
    // With a width of 0 there is no valid index to turn into a point, so begin and end must
    // already be equal.
    BoardArray<int*> grid(0, 5);
    EXPECT_TRUE(grid.begin() == grid.end());
    RandomizedBoardIterator<int*> begin(&grid, false), end(&grid, true);
    EXPECT_TRUE(begin == end);
}

TEST(RandomizedBoardIteratorTest, visitsEveryIndexExactlyOnce)
{
    // The 7 by 3 size matters, because mixing up width and height would go unnoticed on the square
    // ones.
    for (auto size : {std::make_pair(1, 1), std::make_pair(7, 3), std::make_pair(9, 9)})
    {
        BoardArray<std::shared_ptr<int>> grid(size.first, size.second);
        // Each slot holds its own index, so the random walk can be checked for pairing the right
        // element with the right index.
        for (auto it = grid.begin(); it != grid.end(); ++it)
            grid.set(std::make_shared<int>(it.getIndex()), it.getPoint());
        std::set<int> seen;
        RandomizedBoardIterator<std::shared_ptr<int>> end(&grid, true);
        for (RandomizedBoardIterator<std::shared_ptr<int>> it(&grid, false); it != end; ++it)
        {
            EXPECT_EQ(*it.getElement(), it.getIndex());
            EXPECT_EQ(it.getPoint(), Point(it.getIndex() % size.first, it.getIndex() / size.first));
            EXPECT_TRUE(seen.insert(it.getIndex()).second);
        }
        // No index repeated, as checked in the loop, and as many seen as there are slots: together
        // these prove that none was skipped.
        EXPECT_EQ(seen.size(), static_cast<size_t>(size.first * size.second));
        EXPECT_EQ(end.getPoint(), Point(-1, -1));
    }
}
