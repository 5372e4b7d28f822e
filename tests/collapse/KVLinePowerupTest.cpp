/*
 * Checks which cells the line powerups hit, in what order, and what they report to the score, the
 * goal and the history counters. Some tests play a whole move through BoardScenario and compare
 * the text of its first wave and the board afterwards. Others run a single trigger event and read
 * the launch events among its children, which shows the walk without the falling pieces. Points
 * are (x, y) with y = 0 at the bottom, while board text lists the top row first. Expected lists
 * are compared in order, so a changed walking order fails even when the same cells are hit.
 */
#include "tests/support/KVEventTrees.h"
#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/KVAddPowerupEvent.h"
#include "collapse/KVBoxerPowerup.h"
#include "collapse/KVLinearPowerup.h"
#include "collapse/KVMultipleLinearPowerup.h"
#include "collapse/KVStagedBoxerPowerup.h"
#include "collapse/KVTriggerDelayedLinearPowerupEvent.h"
#include "collapse/KVTriggerFatLinearPowerupEvent.h"
#include "collapse/KVTriggerHalfLinearPowerupEvent.h"
#include "collapse/KVTriggerLinearPowerupEvent.h"
#include "collapse/KVTriggerMultipleLinearPowerupEvent.h"
#include "collapse/KVTriggerTriLinearPowerupEvent.h"
#include "data/KVDataManager.h"
#include "tests/collapse/KVPowerupTestSupport.h"

#include <gtest/gtest.h>

using namespace korvane::collapse;
using korvane::test::BoardRows;
using korvane::test::BoardScenario;
using korvane::test::run;
using korvane::test::launchesAmong;
using korvane::test::parseJson;
using korvane::test::placePowerup;
using korvane::test::waveText;

namespace {

// With nothing in the way a line from the centre (4, 4) runs 4 cells to each side, which makes 9
// launches with its origin.
const BoardRows kEmptyNine(9, ".........");

} // namespace

// The row y = 1 is the third string, "2340123". Its first five pieces go, the pieces above drop by
// one, and the refilled cells at the top read as '*'.
TEST(LinePowerupTest, horizontalLineClearsItsRowUpToAFrozenStopperAndScoresWhatItDestroys)
{
    korvane::data::DataManager::getInstance()->clear();
    BoardScenario scenario(
        {
            "0123401", //
            "1234012", //
            "2340123", //
            "3401234", //
        },
        parseJson(R"({"5,1": {"freeze": 1}})"));
    scenario.script({Piece::kNoType});
    // Rotation 1 runs along the row and rotation 0 along the column, as the later tests with 0u
    // show.
    placePowerup(scenario, Point(2, 1), std::make_shared<LinearPowerup>(1u));
    std::shared_ptr<BoardDelta> delta = scenario.launchAt({Point(2, 1)});

    ASSERT_EQ(delta->getCollapseCount(), 2u);
    // The origin is protected first, then launched again by the line itself. The forward side is
    // walked to its end before the backward side starts, and the destroy events follow in the same
    // order as the launches. The origin's own piece is destroyed without a score.
    EXPECT_EQ(waveText(delta->getCollapses()[0]), (std::vector<std::string>{
                                                       "ScriptedPlay",
                                                       "LaunchEvent at {2, 1}",
                                                       "TriggerLinearPowerupEvent at {2, 1}",
                                                       "Protect at {2, 1}",
                                                       "LaunchEvent at {2, 1}",
                                                       "LaunchEvent at {3, 1}",
                                                       "LaunchEvent at {4, 1}",
                                                       "LaunchEvent at {5, 1}",
                                                       "LaunchEvent at {1, 1}",
                                                       "LaunchEvent at {0, 1}",
                                                       "DestroyPieceEvent {2, 1}",
                                                       "DestroyPieceEvent {3, 1} +60",
                                                       "DestroyPieceEvent {4, 1} +60",
                                                       "CellDefreezeEvent at {5, 1} +300",
                                                       "DestroyPieceEvent {1, 1} +60",
                                                       "DestroyPieceEvent {0, 1} +60",
                                                       "AddMovesEvent at {0, 0}",
                                                   }));
    // The frozen piece at (5, 1) survives and (6, 1) beyond it is not reached.
    EXPECT_EQ(scenario.board(), (BoardRows{
                                    "*****01", //
                                    "0123412", //
                                    "1234023", //
                                    "3401234", //
                                }));
    // Four pieces at 60 each and the defrosted cell at 300 give 540. The origin adds nothing.
    EXPECT_EQ(scenario.delegate.score, 4 * 60 + 300);
    EXPECT_EQ(scenario.delegate.powerupsLaunched, (std::vector<std::string>{"stinger"}));
    EXPECT_EQ(scenario.engine.history.getValueWithKey("launched_Linear"), 1);

    auto trigger = std::static_pointer_cast<TriggerLinearPowerupEvent>(delta->getCollapses()[0]->getEvents()[2]);
    // The reach counts the cell that stops the line but not the origin: (3, 1), (4, 1) and the
    // frozen (5, 1) forward, (1, 1) and (0, 1) backward.
    EXPECT_EQ(trigger->getReachForward(), 3);
    EXPECT_EQ(trigger->getReachBackward(), 2);
}

TEST(LinePowerupTest, reachesMeasureEachSideAndStopAtTheEdge)
{
    BoardScenario scenario(kEmptyNine, parseJson(R"({"6,4": {"freeze": 1}})"));
    // Without a replacement the origin is launched along with the rest, so it leads the list, yet
    // neither reach counts it.
    auto middle = std::make_shared<TriggerLinearPowerupEvent>(Point(4, 4), 1, nullptr);
    run(scenario, middle);
    EXPECT_EQ(launchesAmong(middle->getChildren()),
              (std::vector<Point>{{4, 4}, {5, 4}, {6, 4}, {3, 4}, {2, 4}, {1, 4}, {0, 4}}));
    EXPECT_EQ(middle->getReachForward(), 2);
    EXPECT_EQ(middle->getReachBackward(), 4);

    // The frozen cell lies in row 4 and does not touch this line in row 2. From x = 0 there are 8
    // cells forward and none behind.
    auto edge = std::make_shared<TriggerLinearPowerupEvent>(Point(0, 2), 1, nullptr);
    run(scenario, edge);
    EXPECT_EQ(edge->getReachForward(), 8);
    EXPECT_EQ(edge->getReachBackward(), 0);
}

TEST(LinePowerupTest, lineWithAReplacementKeepsItsPieceWhichEndsThePlayCarryingTheNewPowerup)
{
    korvane::data::DataManager::getInstance()->clear();
    BoardScenario scenario({
        "01234", //
        "12340", //
        "23401", //
    });
    scenario.script({Piece::kNoType});
    std::shared_ptr<Piece> piece = placePowerup(scenario, Point(2, 0), std::make_shared<LinearPowerup>(0u));
    auto boxer = std::make_shared<BoxerPowerup>();
    // The piece already carries a line when the boxer is added. The old line fires first with the
    // boxer as its replacement, and a second add event inside the trigger then puts the boxer on
    // the piece.
    auto add = std::make_shared<AddPowerupEvent>(piece, Point(2, 0), boxer, true);
    std::shared_ptr<BoardDelta> delta = scenario.play(std::make_shared<korvane::test::ScriptedPlay>(BoardEvent::EventList{add}));

    // There is no launch at {2, 0}: a line with a replacement spares its origin, otherwise the
    // piece that should carry the boxer would be destroyed.
    EXPECT_EQ(waveText(delta->getCollapses()[0]), (std::vector<std::string>{
                                                       "ScriptedPlay",
                                                       "AddPowerupEvent at {2, 0}",
                                                       "TriggerLinearPowerupEvent at {2, 0}",
                                                       "Protect at {2, 0}",
                                                       "AddPowerupEvent at {2, 0}",
                                                       "LaunchEvent at {2, 1}",
                                                       "LaunchEvent at {2, 2}",
                                                       "DestroyPieceEvent {2, 1} +60",
                                                       "DestroyPieceEvent {2, 2} +60",
                                                       "AddMovesEvent at {0, 0}",
                                                   }));
    EXPECT_EQ(scenario.piece(Point(2, 0)), piece);
    EXPECT_EQ(piece->getPowerup(), boxer);
    // Only the two cells above the origin were cleared. The '^' marks the surviving piece with its
    // powerup.
    EXPECT_EQ(scenario.board(), (BoardRows{
                                    "01*34", //
                                    "12*40", //
                                    "23^01", //
                                }));
}

TEST(LinePowerupTest, multipleLineFiresOneLinePerRotationAndTheGoalHearsStingerThreeTimes)
{
    korvane::data::DataManager::getInstance()->clear();
    BoardScenario scenario(kEmptyNine);
    scenario.script({Piece::kNoType});
    // Rotations 0 and 1 together form a cross. The replacement belongs to the combined event and
    // must not reach the single lines, which is checked on each child below.
    auto multiple = std::make_shared<TriggerMultipleLinearPowerupEvent>(Point(4, 4), std::vector<uint32_t>{0, 1},
                                                                        std::make_shared<BoxerPowerup>());
    std::shared_ptr<BoardDelta> delta =
        scenario.play(std::make_shared<korvane::test::ScriptedPlay>(BoardEvent::EventList{multiple}));

    ASSERT_EQ(multiple->getChildren().size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        auto line = std::dynamic_pointer_cast<TriggerLinearPowerupEvent>(multiple->getChildren()[i]);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->getRotation(), static_cast<int>(i));
        EXPECT_FALSE(line->getReplacement());
        // Each line releases and launches the origin again.
        EXPECT_EQ(launchesAmong(line->getChildren()).front(), Point(4, 4));
        EXPECT_EQ(launchesAmong(line->getChildren()).size(), 9u);
    }
    // One report comes from the combined event and one from each of its two lines. The history
    // keeps them apart as 1 MultipleLinear and 2 Linear.
    EXPECT_EQ(scenario.delegate.powerupsLaunched, (std::vector<std::string>{"stinger", "stinger", "stinger"}));
    EXPECT_EQ(scenario.engine.history.getValueWithKey("launched_MultipleLinear"), 1);
    EXPECT_EQ(scenario.engine.history.getValueWithKey("launched_Linear"), 2);
    (void)delta;
}

TEST(LinePowerupTest, fatLineAtTheCornerClearsTwoColumnsAndTwoRowsAndSpendsBothPowerups)
{
    korvane::data::DataManager::getInstance()->clear();
    BoardScenario scenario({
        "01234", //
        "12340", //
        "23401", //
        "34012", //
    });
    auto first = placePowerup(scenario, Point(0, 0), std::make_shared<LinearPowerup>(0u));
    auto second = placePowerup(scenario, Point(1, 0), std::make_shared<StagedBoxerPowerup>(2));
    // The location comes from the second piece, and the constructor already marks both powerups as
    // used, so neither can fire again by itself while the event waits to run.
    auto fat = std::make_shared<TriggerFatLinearPowerupEvent>(first, second);
    EXPECT_EQ(fat->getLocation(), Point(1, 0));
    EXPECT_TRUE(first->getPowerup()->isUsed());
    EXPECT_TRUE(second->getPowerup()->isUsed());

    // The argument order matters: the second piece puts the fat line at (0, 0), where parts of the
    // wide beams fall off the board.
    auto corner = std::make_shared<TriggerFatLinearPowerupEvent>(scenario.piece(Point(2, 2)), scenario.piece(Point(0, 0)));
    run(scenario, corner);
    // No cell is launched twice. Two columns of 4 and two rows of 5 make 18 cells, less the 4
    // shared ones gives 14. The shared cells of column 1 are left to the rows, so that column
    // starts at y = 2.
    EXPECT_EQ(launchesAmong(corner->getChildren()),
              (std::vector<Point>{{0, 0},                         // the location
                                  {0, 1}, {0, 2}, {0, 3},         // column 0
                                  {1, 2}, {1, 3},                 // column 1 beyond the rows
                                  {1, 0}, {2, 0}, {3, 0}, {4, 0}, // row 0
                                  {1, 1}, {2, 1}, {3, 1}, {4, 1}}));
    EXPECT_EQ(scenario.delegate.powerupsLaunched, std::vector<std::string>{});
    // Two fat events were built but only the second was run, so counting happens on running and
    // not on construction. The goal hears nothing of a fat line.
    EXPECT_EQ(scenario.engine.history.getValueWithKey("launched_FatLinear"), 1);
}

TEST(LinePowerupTest, delayedLineFiresFromWhereItsPieceHasFallenAndHalfLineWalksOneSideOnly)
{
    korvane::data::DataManager::getInstance()->clear();
    BoardScenario scenario(kEmptyNine);
    auto piece = std::make_shared<Piece>(1);
    scenario.model->getState()->setPieceAt(piece, Point(3, 5));
    // The event is given (3, 2) while its piece sits at (3, 5). It has to ask the piece for its
    // place when it runs. The last argument limits the line to 2 cells on each side.
    auto delayed = std::make_shared<TriggerDelayedLinearPowerupEvent>(piece, Point(3, 2), 1, 2);
    run(scenario, delayed);
    EXPECT_EQ(delayed->getLocation(), Point(3, 5));
    EXPECT_EQ(launchesAmong(delayed->getChildren()), (std::vector<Point>{{3, 5}, {4, 5}, {5, 5}, {2, 5}, {1, 5}}));
    EXPECT_EQ(delayed->getDescription(), "TriggerLinearPowerupEvent at {3, 5}");
    // The description is shared with the plain line but the type is not, so code that compares
    // event types does not take this event for a plain line.
    EXPECT_NE(delayed->getEventType(), &TriggerLinearPowerupEvent::s_type);
    EXPECT_EQ(scenario.engine.history.getValueWithKey("launched_Linear"), 1);

    // The direction (0, -1) leads down to y = 0. Unlike a full line it does not launch its origin,
    // so the reach of 4 equals the number of launches.
    auto half = std::make_shared<TriggerHalfLinearPowerupEvent>(Point(4, 4), Point(0, -1));
    run(scenario, half);
    EXPECT_EQ(launchesAmong(half->getChildren()), (std::vector<Point>{{4, 3}, {4, 2}, {4, 1}, {4, 0}}));
    EXPECT_EQ(half->getReach(), 4);
    // Both values still come from the delayed line alone: a half line adds neither to the history
    // nor to the goal's list.
    EXPECT_EQ(scenario.engine.history.getValueWithKey("launched_Linear"), 1);
    EXPECT_EQ(scenario.delegate.powerupsLaunched, (std::vector<std::string>{"stinger"}));
}

// The number of lines follows the geometry and not the two powerups: 2 axes on a square board, 3
// on a hex board.
TEST(LinePowerupTest, triLineFiresAFullLineAlongEveryAxisOfTheGeometry)
{
    struct Case
    {
        BoardGeometry* geometry;
        size_t lines;
    };
    for (const Case& c : {Case{new BoardGeometrySquare(), 2}, Case{new BoardGeometryHex(), 3}})
    {
        korvane::test::ScenarioEngine engine;
        engine.definition()->setGeometry(c.geometry);
        auto first = std::make_shared<Piece>(1);
        first->setPowerup(std::make_shared<LinearPowerup>(0u));
        auto second = std::make_shared<Piece>(2);
        second->setPowerup(std::make_shared<LinearPowerup>(1u));
        auto tri = std::make_shared<TriggerTriLinearPowerupEvent>(first, second);
        EXPECT_TRUE(first->getPowerup()->isUsed());
        EXPECT_TRUE(second->getPowerup()->isUsed());
        tri->doEvent();
        ASSERT_EQ(tri->getChildren().size(), c.lines);
        // The rotation of each child equals its index, so every axis is covered once, even though
        // the two pieces brought only rotations 0 and 1.
        for (size_t i = 0; i < c.lines; ++i)
            EXPECT_EQ(std::static_pointer_cast<TriggerLinearPowerupEvent>(tri->getChildren()[i])->getRotation(),
                      static_cast<int>(i));
        korvane::test::releaseEventTree(tri);
    }
}
