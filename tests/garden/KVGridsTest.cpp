// The grid, its isometric projection and the two path finders.
#include "garden/grids/KVAbstractGrid.h"
#include "garden/grids/KVAstarPathFinder.h"
#include "garden/grids/KVBfsPathFinder.h"
#include "garden/grids/KVIsometricMap.h"
#include "tests/support/KVAssertGuard.h"
#include "utility/KVAssertException.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <set>
#include <vector>

using namespace korvane::garden::grids;
using algorithms::AstarPathFinder;
using algorithms::BfsPathFinder;
using Indexes = std::vector<int64_t>;

namespace {

// Every step allowed at cost 1, except into or out of the blocked cells.
class OpenConnections : public GridConnections
{
public:
    explicit OpenConnections(std::set<int64_t> blocked = {}) : m_blocked(std::move(blocked)) {}
    bool isConnected(int64_t from, int64_t to) const override
    {
        return m_blocked.count(from) == 0 && m_blocked.count(to) == 0;
    }
    float getCost(int64_t, int64_t) const override { return 1.0f; }

private:
    std::set<int64_t> m_blocked;
};

// The fewest steps between two cells by repeated relaxation over all cells: an answer found without
// any queue or visited set. -1 when the target cannot be reached.
int64_t fewestSteps(const AbstractGrid& grid, const std::set<int64_t>& blocked, int64_t from, int64_t to)
{
    const int64_t unreached = grid.getCellCount() + 1;
    std::vector<int64_t> steps(static_cast<size_t>(grid.getCellCount()), unreached);
    steps[static_cast<size_t>(from)] = 0;
    for (bool changed = true; changed;)
    {
        changed = false;
        for (int64_t cell = 0; cell < grid.getCellCount(); ++cell)
        {
            if (blocked.count(cell) != 0 && cell != from)
                continue;
            for (int64_t next : grid.getNeighbours(cell))
            {
                if (blocked.count(next) != 0 || blocked.count(cell) != 0)
                    continue;
                if (steps[static_cast<size_t>(cell)] + 1 < steps[static_cast<size_t>(next)])
                {
                    steps[static_cast<size_t>(next)] = steps[static_cast<size_t>(cell)] + 1;
                    changed = true;
                }
            }
        }
    }
    return steps[static_cast<size_t>(to)] == unreached ? -1 : steps[static_cast<size_t>(to)];
}

// A path runs from the start to the target through neighbouring, unblocked cells.
void expectWalkable(const AbstractGrid& grid, const std::set<int64_t>& blocked, const Indexes& path, int64_t from,
                    int64_t to)
{
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), from);
    EXPECT_EQ(path.back(), to);
    for (size_t i = 0; i < path.size(); ++i)
    {
        EXPECT_EQ(blocked.count(path[i]), 0u) << "step " << i << " enters a blocked cell";
        if (i == 0)
            continue;
        Point2<long long> a = grid.getCellCoord(path[i - 1]);
        Point2<long long> b = grid.getCellCoord(path[i]);
        EXPECT_LE(std::llabs(a.x - b.x), 1);
        EXPECT_LE(std::llabs(a.y - b.y), 1);
        EXPECT_NE(path[i - 1], path[i]);
    }
}

} // namespace

TEST(GridTest, listsDiagonalNeighboursFirstThenStraightOnesInTheirFixedOrder)
{
    AbstractGrid grid(3, 3);
    EXPECT_EQ(grid.getNeighbours(4), (Indexes{8, 2, 6, 0, 5, 3, 7, 1}));
    EXPECT_EQ(grid.getNeighbours(0), (Indexes{4, 1, 3}));
    EXPECT_EQ(grid.getNeighbours(8), (Indexes{4, 7, 5}));
    EXPECT_EQ(grid.getDiagonalNeighbours(4), (Indexes{8, 2, 6, 0}));
    // Rows wrap at the width: the cell after a row's end is not its neighbour.
    AbstractGrid wide(4, 2);
    EXPECT_EQ(wide.getNeighbours(3), (Indexes{6, 2, 7}));
}

TEST(GridTest, addressesCellsRowByRowAndRefusesPointsOutsideIt)
{
    AbstractGrid grid(4, 3);
    EXPECT_EQ(grid.getCellCount(), 12);
    EXPECT_EQ(grid.getCellCoord(6), Point2<long long>(2, 1));
    EXPECT_EQ(grid.getCellIndex(Point2<long long>(3, 2)), 11);
    EXPECT_TRUE(grid.isCellIndexValid(11));
    EXPECT_FALSE(grid.isCellIndexValid(12));
    EXPECT_FALSE(grid.isCellIndexValid(-1));
    EXPECT_FALSE(grid.isCellCoordValid(Point2<long long>(4, 0)));

    // (4, 0) would otherwise compute to 4, the first cell of the second row.
    EXPECT_EQ(grid.getCellIndex(Point2<long long>(4, 0)), -1);
    korvane::test::AssertThrowingScope throwing;
    EXPECT_THROW(grid.getCellIndex(Point2<long long>(4, 0)), korvane::utility::AssertException);
    EXPECT_THROW(AbstractGrid(-1, 3), korvane::utility::AssertException);
    EXPECT_NO_THROW(AbstractGrid(0, 3));
}

TEST(GridTest, aGridWithoutRowsOrColumnsHasNoCellsAndNoPaths)
{
    OpenConnections open;
    AstarPathFinder astar;
    BfsPathFinder bfs;
    const struct
    {
        int64_t width;
        int64_t height;
    } sizes[] = {{0, 0}, {0, 5}, {5, 0}, {-2, 3}};
    for (const auto& size : sizes)
    {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        AbstractGrid grid(size.width, size.height);
        EXPECT_EQ(grid.getCellCount(), 0);
        for (int64_t index : {int64_t{-1}, int64_t{0}, int64_t{1}, int64_t{7}})
        {
            EXPECT_FALSE(grid.isCellIndexValid(index));
            EXPECT_TRUE(grid.getNeighbours(index).empty());
            EXPECT_FALSE(grid.isCellCoordValid(grid.getCellCoord(index)));
        }
        EXPECT_TRUE(astar.findPath(grid, open, 0, 0).empty());
        EXPECT_TRUE(bfs.findPath(grid, open, 0, 0).empty());
    }
}

TEST(PathFinderTest, findsTheSmallCasesAndNothingWhereNoStepIsAllowed)
{
    AbstractGrid grid(3, 3);
    OpenConnections open;
    // The middle column blocked: the left column cannot reach the right one.
    OpenConnections wall({1, 4, 7});
    AstarPathFinder astar;
    BfsPathFinder bfs;
    for (algorithms::AbstractPathFinder* finder : std::initializer_list<algorithms::AbstractPathFinder*>{&astar, &bfs})
    {
        EXPECT_EQ(finder->findPath(grid, open, 0, 8), (Indexes{0, 4, 8}));
        EXPECT_EQ(finder->findPath(grid, open, 5, 5), (Indexes{5}));
        EXPECT_TRUE(finder->findPath(grid, wall, 0, 8).empty());
        EXPECT_TRUE(finder->findPath(grid, open, 0, 9).empty());
        EXPECT_TRUE(finder->findPath(grid, open, -1, 0).empty());
    }
}

TEST(PathFinderTest, astarGoesAroundACostlyCellThatBfsWalksThrough)
{
    // Entering the centre of a 3 x 3 grid costs 10, any other step 1.
    class CostlyCentre : public GridConnections
    {
    public:
        bool isConnected(int64_t, int64_t) const override { return true; }
        float getCost(int64_t, int64_t to) const override { return to == 4 ? 10.0f : 1.0f; }
    };
    AbstractGrid grid(3, 3);
    CostlyCentre costs;
    EXPECT_EQ(AstarPathFinder().findPath(grid, costs, 0, 2), (Indexes{0, 1, 2}));
    // Breadth-first ignores costs and meets the centre first among the start's neighbours.
    EXPECT_EQ(BfsPathFinder().findPath(grid, costs, 0, 2), (Indexes{0, 4, 2}));
}

TEST(PathFinderTest, astarAndBfsAgreeOnLengthsWhereEveryStepIsAllowed)
{
    std::mt19937 random(20261227);
    OpenConnections open;
    AstarPathFinder astar;
    BfsPathFinder bfs;
    for (int round = 0; round < 200; ++round)
    {
        // The height is drawn first, then the width (named draws: argument order is unspecified).
        const int64_t height = std::uniform_int_distribution<int64_t>(1, 12)(random);
        AbstractGrid grid(std::uniform_int_distribution<int64_t>(1, 12)(random), height);
        std::uniform_int_distribution<int64_t> cell(0, grid.getCellCount() - 1);
        int64_t from = cell(random);
        int64_t to = cell(random);
        SCOPED_TRACE(testing::Message() << grid.getWidth() << " x " << grid.getHeight() << " from " << from << " to "
                                        << to);
        Indexes byAstar = astar.findPath(grid, open, from, to);
        Indexes byBfs = bfs.findPath(grid, open, from, to);
        expectWalkable(grid, {}, byAstar, from, to);
        expectWalkable(grid, {}, byBfs, from, to);
        EXPECT_EQ(byAstar.size(), byBfs.size());
    }
}

TEST(PathFinderTest, bfsFindsAShortestRouteAroundBlockedCells)
{
    std::mt19937 random(7);
    BfsPathFinder bfs;
    int reachable = 0;
    for (int round = 0; round < 150; ++round)
    {
        // The height is drawn first, then the width (named draws: argument order is unspecified).
        const int64_t height = std::uniform_int_distribution<int64_t>(2, 10)(random);
        AbstractGrid grid(std::uniform_int_distribution<int64_t>(2, 10)(random), height);
        std::uniform_int_distribution<int64_t> cell(0, grid.getCellCount() - 1);
        std::set<int64_t> blocked;
        for (int64_t i = 0; i < grid.getCellCount() / 3; ++i)
            blocked.insert(cell(random));
        int64_t from = cell(random);
        int64_t to = cell(random);
        blocked.erase(from);
        blocked.erase(to);
        SCOPED_TRACE(testing::Message() << "round " << round << " from " << from << " to " << to);
        Indexes path = bfs.findPath(grid, OpenConnections(blocked), from, to);
        int64_t steps = fewestSteps(grid, blocked, from, to);
        if (steps < 0)
        {
            EXPECT_TRUE(path.empty());
            continue;
        }
        ++reachable;
        expectWalkable(grid, blocked, path, from, to);
        EXPECT_EQ(static_cast<int64_t>(path.size()) - 1, steps);
    }
    // The blocked cells leave most targets reachable, so the comparison above is not vacuous.
    EXPECT_GT(reachable, 75);
}

TEST(PathFinderTest, aRouteAlongALongCorridorIsFoundAndFreed)
{
    // One cell wide: every cell's node lies on the route, chained to the start, and freeing the chain
    // must not take one nested call per cell.
    AbstractGrid corridor(1000000, 1);
    Indexes path = BfsPathFinder().findPath(corridor, OpenConnections(), 0, corridor.getCellCount() - 1);
    ASSERT_EQ(path.size(), static_cast<size_t>(corridor.getCellCount()));
    EXPECT_EQ(path[1], 1);
    EXPECT_EQ(path.back(), corridor.getCellCount() - 1);
}

TEST(IsometricMapTest, projectsCellsToWorldPositionsAndBack)
{
    IsometricMap map(64.0f);
    EXPECT_EQ(map.localToWorld(Point2<long long>(0, 0)), Point2<float>(0.0f, 0.0f));
    EXPECT_EQ(map.localToWorld(Point2<long long>(1, 0)), Point2<float>(32.0f, -16.0f));
    EXPECT_EQ(map.localToWorld(Point2<long long>(2, 3)), Point2<float>(160.0f, 16.0f));
    for (long long x = 0; x < 5; ++x)
        for (long long y = 0; y < 5; ++y)
            EXPECT_EQ(map.worldToLocal(map.localToWorld(Point2<long long>(x, y))), Point2<long long>(x, y));

    const struct
    {
        Point2<float> world;
        Point2<long long> cell;
    } cases[] = {
        // u = 0, v = 1: u - v is exactly -1, one further down is -2; u + v = 1.
        {{0.0f, 32.0f}, {-2, 1}},
        // u - v = -0.25 becomes -1.25, truncated to -1; u + v = 0.75 truncates to 0.
        {{16.0f, 16.0f}, {-1, 0}},
        {{40.0f, 0.0f}, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(map.worldToLocal(c.world), c.cell) << c.world.x << ", " << c.world.y;

    // No tile: no finite cell; coordinate 0 instead of an undefined conversion.
    EXPECT_EQ(IsometricMap(0.0f).worldToLocal(Point2<float>(10.0f, 3.0f)), Point2<long long>(0, 0));
}
