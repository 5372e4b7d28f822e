/*
 * Checks the powerups whose beams follow a list of directions that can be changed from outside. A
 * powerup makes its trigger through eventAt, and running the trigger adds a protect event and then
 * one launch per cell as children. The tests set the directions, run the trigger by hand on a nine
 * by nine board and compare the launched points in order. The list is shared between powerup and
 * trigger until the trigger runs, so both the time of reading and the lifetime matter.
 */
#include "collapse/KVManualAllDirectionsPowerup.h"
#include "collapse/KVManualFatLinearPowerup.h"
#include "collapse/KVManualLinearPowerup.h"
#include "collapse/KVManualMultipleLinearPowerup.h"
#include "collapse/KVTriggerManualFatLinearPowerupEvent.h"
#include "collapse/KVTriggerManualLinearPowerupEvent.h"
#include "data/KVDataManager.h"
#include "tests/collapse/KVPowerupTestSupport.h"

#include <gtest/gtest.h>

using namespace korvane::collapse;
using korvane::test::BoardRows;
using korvane::test::BoardScenario;
using korvane::test::launchesAmong;

namespace {

const BoardRows kEmptyNine(9, ".........");

// Both ends are included and x only counts upwards, so beams that run left are written out by hand
// in the cases.
std::vector<Point> row(int y, int fromX, int toX)
{
    std::vector<Point> points;
    for (int x = fromX; x <= toX; ++x)
        points.push_back(Point(x, y));
    return points;
}

std::vector<Point> column(int x, int fromY, int toY)
{
    std::vector<Point> points;
    for (int y = fromY; y <= toY; ++y)
        points.push_back(Point(x, y));
    return points;
}

// Keeps order and duplicates, since the result is compared with the launches one by one.
std::vector<Point> joined(std::initializer_list<std::vector<Point>> parts)
{
    std::vector<Point> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

} // namespace

TEST(ManualPowerupTest, eachManualKindWalksItsBeamsFromTheReleasedAndLaunchedOrigin)
{
    struct Case
    {
        const char* name;
        std::shared_ptr<ManualPowerup> powerup;
        std::vector<Point> directions;
        std::vector<Point> launches;
    };
    // A fat beam walks its middle first, then the side to the left of its direction, then the
    // right one. The side beams start level with the origin: to the right that is 1 + 4 + 5 + 5 =
    // 15 launches. The multiple line always fires along its row, both ways, and all directions go
    // up, right, down and left without needing a list.
    const Case cases[] = {
        {"line right", std::make_shared<ManualLinearPowerup>(), {{1, 0}}, joined({{{4, 4}}, row(4, 5, 8)})},
        {"line without directions", std::make_shared<ManualLinearPowerup>(), {}, {{4, 4}}},
        {"fat line right", std::make_shared<ManualFatLinearPowerup>(), {{1, 0}},
         joined({{{4, 4}}, row(4, 5, 8), row(5, 4, 8), row(3, 4, 8)})},
        {"fat line up", std::make_shared<ManualFatLinearPowerup>(), {{0, 1}},
         joined({{{4, 4}}, column(4, 5, 8), column(3, 4, 8), column(5, 4, 8)})},
        {"multiple line ignores its list", std::make_shared<ManualMultipleLinearPowerup>(), {{0, 1}},
         joined({{{4, 4}}, row(4, 5, 8), {{3, 4}, {2, 4}, {1, 4}, {0, 4}}})},
        {"all directions", std::make_shared<ManualAllDirectionsPowerup>(), {},
         joined({{{4, 4}}, column(4, 5, 8), row(4, 5, 8), {{4, 3}, {4, 2}, {4, 1}, {4, 0}},
                 {{3, 4}, {2, 4}, {1, 4}, {0, 4}}})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        korvane::data::DataManager::getInstance()->clear();
        BoardScenario scenario(kEmptyNine);
        // getDirections hands out the powerup's own list, so the assignment changes what the
        // trigger will walk.
        c.powerup->getDirections() = c.directions;
        std::shared_ptr<BoardEvent> trigger = c.powerup->eventAt(Point(4, 4), nullptr);
        ASSERT_TRUE(trigger);
        scenario.ran.push_back(trigger);
        trigger->setModel(scenario.model.get());
        trigger->doEvent();
        // Protection has to come before any launch, as the origin is launched too.
        EXPECT_EQ(trigger->getChildren().front()->getDescription(), "Protect at {4, 4}");
        EXPECT_EQ(launchesAmong(trigger->getChildren()), c.launches);
        // Manual triggers count nothing and tell the goal nothing.
        EXPECT_TRUE(scenario.delegate.powerupsLaunched.empty());
        EXPECT_EQ(scenario.engine.history.getValueWithKey("launched_ManualLinear"), 0);
    }
}

TEST(ManualPowerupTest, triggerReadsTheDirectionListWhenItRunsAndOutlivesItsPiece)
{
    korvane::data::DataManager::getInstance()->clear();
    BoardScenario scenario(BoardRows(9, "111111111"));
    auto powerup = std::make_shared<ManualLinearPowerup>();
    std::shared_ptr<Piece> piece = korvane::test::placePowerup(scenario, Point(4, 4), powerup);
    std::shared_ptr<BoardEvent> trigger = powerup->eventAt(Point(4, 4), nullptr);
    // Added after the trigger was made. The beam to the left in the result shows that the list is
    // read when the trigger runs and not when it is created.
    powerup->getDirections().push_back(Point(-1, 0));
    // The piece drops its powerup (as a colour-bomb combination may do) before the trigger runs.
    piece->setPowerup(nullptr);
    // Piece and test have now both let go of the powerup, so the trigger itself must keep alive
    // whatever it reads the directions from.
    powerup.reset();
    scenario.ran.push_back(trigger);
    trigger->setModel(scenario.model.get());
    trigger->doEvent();
    EXPECT_EQ(launchesAmong(trigger->getChildren()), (std::vector<Point>{{4, 4}, {3, 4}, {2, 4}, {1, 4}, {0, 4}}));
    EXPECT_EQ(trigger->getDescription(), "TriggerManualLinearPowerupEvent at {4, 4}");
}
