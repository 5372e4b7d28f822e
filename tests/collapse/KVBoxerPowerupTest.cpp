/*
 * Checks the boxer and secret agent powerups, both as single events and in whole plays. Tests of a
 * single event use run and look at the children it adds, while the pieces are still in place.
 * Tests of a play launch or replace a powerup and compare the text of whole waves, the final
 * board, the score and the launch reports. The staged powerups spread their work over several
 * waves, so these tests also follow the piece that carries the powerup: it must survive, and may
 * fall, until the last stage.
 */
#include "collapse/KVAddPowerupEvent.h"
#include "collapse/KVBoxerPowerup.h"
#include "collapse/KVSecretAgentPowerup.h"
#include "collapse/KVStagedBoxerPowerup.h"
#include "collapse/KVTriggerBoxerPowerupEvent.h"
#include "collapse/KVTriggerDelayedBoxerPowerupEvent.h"
#include "collapse/KVTriggerMaxLengthSecretAgentPowerupEvent.h"
#include "collapse/KVTriggerSecretAgentPowerupEvent.h"
#include "data/KVDataManager.h"
#include "tests/collapse/KVPowerupTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

using namespace korvane::collapse;
using korvane::test::BoardRows;
using korvane::test::BoardScenario;
using korvane::test::run;
using korvane::test::launchesAmong;
using korvane::test::parseJson;
using korvane::test::placePowerup;
using korvane::test::waveText;

namespace {

// Each row holds four different types and no piece equals the one above or below it, so the board
// starts without a line. The steps in the tests then come from the powerup alone.
const BoardRows kStaggered = {
    "0123", //
    "1230", //
    "2301", //
    "3012", //
    "0123", //
};

} // namespace

// The ring is visited up, right, down, left, then down-left, up-right, down-right and up-left.
// Around (1,1) that starts with (1,2), (2,1), (1,0), (0,1).
TEST(BoxerPowerupTest, boxerBlastsTheRingInAdjacencyOrderSparingStoppingPiecesButNotStoppingCells)
{
    // The board starts without pieces, so the test decides for each cell whether it holds a piece,
    // a rock or nothing.
    BoardScenario scenario({"...", "...", "..."}, parseJson(R"({"0,2": {"rock": 1}})"));
    auto corner = std::make_shared<TriggerBoxerPowerupEvent>(Point(0, 0), nullptr, 1);
    // The pieces are placed after the event was built, so its targets must be looked up when it is
    // run.
    scenario.model->getState()->setPieceAt(std::make_shared<Piece>(1), Point(0, 1));
    scenario.model->getState()->setPieceAt(std::make_shared<Piece>(1), Point(1, 0));
    scenario.model->getState()->setPieceAt(std::make_shared<Piece>(1), Point(1, 1));
    run(scenario, corner);
    // The type passed to launchesAmong separates the launches: the centre is launched under
    // Powerup and the ring under BoxerPowerup. The centre is launched although (0,0) holds no
    // piece.
    EXPECT_EQ(launchesAmong(corner->getChildren(), &Powerup::s_type), (std::vector<Point>{{0, 0}}));
    EXPECT_EQ(launchesAmong(corner->getChildren(), &BoxerPowerup::s_type),
              (std::vector<Point>{{0, 1}, {1, 0}, {1, 1}}));

    auto zombie = std::make_shared<Piece>(2);
    // This attribute is what makes the piece stop the blast; its type of 2 plays no part in the
    // blast.
    zombie->setCountForKey(Piece::kPieceAttributeZombie, 1);
    scenario.model->getState()->setPieceAt(zombie, Point(1, 2));
    auto middle = std::make_shared<TriggerBoxerPowerupEvent>(Point(1, 1), nullptr, 1);
    run(scenario, middle);
    // The zombie at (1, 2) is spared; the empty rock cell at (0, 2) is hit; empty plain cells are not.
    EXPECT_EQ(launchesAmong(middle->getChildren(), &BoxerPowerup::s_type),
              (std::vector<Point>{{1, 0}, {0, 1}, {0, 2}}));
}

TEST(BoxerPowerupTest, blastOfRadiusTwoCoversTheFiveByFiveBlockOnceWithoutTheCentre)
{
    // A full board of one type is no problem here, because run does the event alone and looks for
    // no matches.
    BoardScenario scenario(BoardRows(9, "111111111"));
    auto wide = std::make_shared<TriggerBoxerPowerupEvent>(Point(4, 4), nullptr, 2);
    run(scenario, wide);
    std::vector<Point> rings = launchesAmong(wide->getChildren(), &BoxerPowerup::s_type);
    // The 5 by 5 block has 25 cells, less the centre. The count is asserted before the set is
    // compared, so a cell hit twice cannot hide a missing one.
    ASSERT_EQ(rings.size(), 24u);
    std::set<Point> unique(rings.begin(), rings.end());
    EXPECT_EQ(unique.size(), 24u);
    EXPECT_EQ(unique.count(Point(4, 4)), 0u);
    // The first ring is the 3 by 3 block, the second the rest of the 5 by 5 block.
    for (size_t i = 0; i < rings.size(); ++i)
        EXPECT_EQ(std::max(std::abs(rings[i].x - 4), std::abs(rings[i].y - 4)), i < 8 ? 1 : 2) << i;
    // The centre is still launched, once and apart from the rings.
    EXPECT_EQ(launchesAmong(wide->getChildren(), &Powerup::s_type), (std::vector<Point>{{4, 4}}));
}

// Waves 0 and 2 carry the blasts. In wave 0 the piece at (1,2) is protected, so it is launched but
// has no destroy event, and in wave 2 it is destroyed ahead of its ring.
TEST(BoxerPowerupTest, twoStageBoxerBlastsTwiceFollowingItsFallingPieceAndIsDestroyedAfterTheLastBlast)
{
    // Cleared before the scenario and its history are made, as the test ends by comparing launch
    // counts with exact totals.
    korvane::data::DataManager::getInstance()->clear();
    BoardScenario scenario(kStaggered);
    // Refills are typeless and show as *, so the digits left on the final board are pieces that
    // were there from the start.
    scenario.script({Piece::kNoType});
    placePowerup(scenario, Point(1, 2), std::make_shared<StagedBoxerPowerup>(2));
    std::shared_ptr<BoardDelta> delta = scenario.launchAt({Point(1, 2)});

    // A blast and a settling step for each of the two stages.
    ASSERT_EQ(delta->getCollapseCount(), 4u);
    EXPECT_EQ(waveText(delta->getCollapses()[0]), (std::vector<std::string>{
                                                       "ScriptedPlay",
                                                       "LaunchEvent at {1, 2}",
                                                       "TriggerStagedBoxerPowerupEvent at {1, 2}",
                                                       "Protect at {1, 2}",
                                                       "TriggerBoxerPowerupEvent at {1, 2}",
                                                       "LaunchEvent at {1, 2}",
                                                       "LaunchEvent at {1, 3}",
                                                       "LaunchEvent at {2, 2}",
                                                       "LaunchEvent at {1, 1}",
                                                       "LaunchEvent at {0, 2}",
                                                       "LaunchEvent at {0, 1}",
                                                       "LaunchEvent at {2, 3}",
                                                       "LaunchEvent at {2, 1}",
                                                       "LaunchEvent at {0, 3}",
                                                       "DestroyPieceEvent {1, 3} +60",
                                                       "DestroyPieceEvent {2, 2} +60",
                                                       "DestroyPieceEvent {1, 1} +60",
                                                       "DestroyPieceEvent {0, 2} +60",
                                                       "DestroyPieceEvent {0, 1} +60",
                                                       "DestroyPieceEvent {2, 3} +60",
                                                       "DestroyPieceEvent {2, 1} +60",
                                                       "DestroyPieceEvent {0, 3} +60",
                                                       "AddMovesEvent at {0, 0}",
                                                   }));
    // The shielded piece fell to (1, 1); the second blast centres there, then release and destroy.
    EXPECT_EQ(waveText(delta->getCollapses()[2]), (std::vector<std::string>{
                                                       "TriggerBoxerPowerupEvent at {1, 1}",
                                                       "Protect at {1, 1}",
                                                       "DestroyPieceEvent {1, 1} +60",
                                                       "LaunchEvent at {1, 1}",
                                                       "LaunchEvent at {1, 2}",
                                                       "LaunchEvent at {2, 1}",
                                                       "LaunchEvent at {1, 0}",
                                                       "LaunchEvent at {0, 1}",
                                                       "LaunchEvent at {0, 0}",
                                                       "LaunchEvent at {2, 2}",
                                                       "LaunchEvent at {2, 0}",
                                                       "LaunchEvent at {0, 2}",
                                                       "DestroyPieceEvent {1, 2} +60",
                                                       "DestroyPieceEvent {2, 1} +60",
                                                       "DestroyPieceEvent {1, 0} +60",
                                                       "DestroyPieceEvent {0, 1} +60",
                                                       "DestroyPieceEvent {0, 0} +60",
                                                       "DestroyPieceEvent {2, 2} +60",
                                                       "DestroyPieceEvent {2, 0} +60",
                                                       "DestroyPieceEvent {0, 2} +60",
                                                       "AddMovesEvent at {0, 0}",
                                                   }));
    // The first blast clears rows 1 to 3 of columns 0 to 2. What is left of those columns falls
    // into rows 0 to 2, where the second blast clears it, so only column 3 keeps its pieces.
    EXPECT_EQ(scenario.board(), (BoardRows{
                                    "***3", //
                                    "***0", //
                                    "***1", //
                                    "***2", //
                                    "***3", //
                                }));
    // Eight pieces in the first blast and nine in the second, which also takes the carrying piece:
    // 17 * 60 = 1020.
    EXPECT_EQ(scenario.delegate.score, 17 * 60);
    // The staged boxer is reported once, at its launch, and each of its blasts is reported as a
    // plain boxer.
    EXPECT_EQ(scenario.delegate.powerupsLaunched, (std::vector<std::string>{"staged-boxer", "boxer", "boxer"}));
    EXPECT_EQ(scenario.engine.history.getValueWithKey("launched_StagedBoxer"), 1);
    EXPECT_EQ(scenario.engine.history.getValueWithKey("launched_Boxer"), 2);
}

// The row goes first and the column second. With a range of 1, each line reaches one cell to
// either side of the agent.
TEST(BoxerPowerupTest, secretAgentFiresOneAxisPerCollapseAndIsDestroyedWithTheLastLine)
{
    korvane::data::DataManager::getInstance()->clear();
    BoardScenario scenario(kStaggered);
    scenario.script({Piece::kNoType});
    // Column 1 loses nothing in the first wave, so the agent's piece does not fall and the second
    // line is centred on (1,2) again.
    placePowerup(scenario, Point(1, 2), std::make_shared<SecretAgentPowerup>(1));
    std::shared_ptr<BoardDelta> delta = scenario.launchAt({Point(1, 2)});

    ASSERT_EQ(delta->getCollapseCount(), 4u);
    EXPECT_EQ(waveText(delta->getCollapses()[0]), (std::vector<std::string>{
                                                       "ScriptedPlay",
                                                       "LaunchEvent at {1, 2}",
                                                       "TriggerSecretAgentPowerupEvent at {1, 2}",
                                                       "Protect at {1, 2}",
                                                       "TriggerLinearPowerupEvent at {1, 2}",
                                                       "LaunchEvent at {2, 2}",
                                                       "LaunchEvent at {0, 2}",
                                                       "DestroyPieceEvent {2, 2} +60",
                                                       "DestroyPieceEvent {0, 2} +60",
                                                       "AddMovesEvent at {0, 0}",
                                                   }));
    // Protection ends with the last line: the carrying piece is destroyed first, then the cells
    // above and below it are launched.
    EXPECT_EQ(waveText(delta->getCollapses()[2]), (std::vector<std::string>{
                                                       "TriggerLinearPowerupEvent at {1, 2}",
                                                       "Protect at {1, 2}",
                                                       "DestroyPieceEvent {1, 2} +60",
                                                       "LaunchEvent at {1, 3}",
                                                       "LaunchEvent at {1, 1}",
                                                       "DestroyPieceEvent {1, 3} +60",
                                                       "DestroyPieceEvent {1, 1} +60",
                                                       "AddMovesEvent at {0, 0}",
                                                   }));
    // Columns 0 and 2 lost one piece each and column 1 lost three, so they show one and three
    // typeless pieces at the top. Column 3 is two cells from the agent and stays as it was.
    EXPECT_EQ(scenario.board(), (BoardRows{
                                    "***3", //
                                    "0*20", //
                                    "1*31", //
                                    "3112", //
                                    "0123", //
                                }));
    // Two pieces fall to the row and three to the column, the agent's own included: 5 * 60 = 300.
    EXPECT_EQ(scenario.delegate.score, 5 * 60);
    // The delegate hears of each line as stinger, while the history counts the same lines under
    // launched_Linear.
    EXPECT_EQ(scenario.delegate.powerupsLaunched, (std::vector<std::string>{"secret-agent", "stinger", "stinger"}));
    EXPECT_EQ(scenario.engine.history.getValueWithKey("launched_SecretAgent"), 1);
    EXPECT_EQ(scenario.engine.history.getValueWithKey("launched_Linear"), 2);
}

TEST(BoxerPowerupTest, stagedBoxerGivenANewPowerupKeepsItsPieceAndReceivesItAfterTheLastBlast)
{
    BoardScenario scenario(kStaggered);
    scenario.script({Piece::kNoType});
    // The piece lies in the bottom row, so it cannot fall while its neighbours are blasted away.
    // It is found at (3,0) at the end.
    std::shared_ptr<Piece> piece = placePowerup(scenario, Point(3, 0), std::make_shared<StagedBoxerPowerup>(2));
    auto agent = std::make_shared<SecretAgentPowerup>(1);
    std::shared_ptr<BoardDelta> delta = scenario.play(std::make_shared<korvane::test::ScriptedPlay>(
        BoardEvent::EventList{std::make_shared<AddPowerupEvent>(piece, Point(3, 0), agent, true)}));
    // Compares pointers: the very same piece must still be there, now carrying the new powerup,
    // and not a new piece in its place.
    EXPECT_EQ(scenario.piece(Point(3, 0)), piece);
    EXPECT_EQ(piece->getPowerup(), agent);
    // The piece must end up ready to be launched again, although its old powerup has gone off.
    EXPECT_FALSE(piece->isLaunched());
    // Blasts in the first and a later collapse; the new powerup arrives one collapse after the last.
    std::vector<size_t> blasts;
    // Stays 0 if no such event is found, which fails the last check, since blasts[1] + 2 is at
    // least 2.
    size_t placed = 0;
    for (size_t i = 0; i < delta->getCollapseCount(); ++i)
    {
        for (const std::string& text : waveText(delta->getCollapses()[i]))
        {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. It does not match TriggerStagedBoxerPowerupEvent.
            if (text.rfind("TriggerBoxerPowerupEvent", 0) == 0)
                blasts.push_back(i);
            // The last matching step wins, so an AddPowerupEvent in the first step, where the play
            // adds one, does not decide the result.
            if (text.rfind("AddPowerupEvent", 0) == 0)
                placed = i;
        }
    }
    ASSERT_EQ(blasts.size(), 2u);
    EXPECT_EQ(blasts[0], 0u);
    // The index counts every step, so one step lies between the last blast and the one that brings
    // the new powerup.
    EXPECT_EQ(placed, blasts[1] + 2);
}

// Two agents side by side are combined into one event, which takes its first location from the
// first piece and its own location from the second.
TEST(BoxerPowerupTest, maxLengthSecretAgentLaunchesTheFirstCellAndBuildsAnUnlimitedAgent)
{
    BoardScenario scenario(kStaggered);
    auto first = placePowerup(scenario, Point(0, 0), std::make_shared<SecretAgentPowerup>(1));
    auto second = placePowerup(scenario, Point(1, 0), std::make_shared<SecretAgentPowerup>(1));
    auto longest = std::make_shared<TriggerMaxLengthSecretAgentPowerupEvent>(first, second);
    // Both powerups are marked as used by building the event, before it is run.
    EXPECT_TRUE(first->getPowerup()->isUsed());
    EXPECT_TRUE(second->getPowerup()->isUsed());
    EXPECT_EQ(longest->getFirstLocation(), Point(0, 0));
    EXPECT_EQ(longest->getLocation(), Point(1, 0));
    run(scenario, longest);
    // One child launches the first cell, and the other is the agent that starts from the second.
    ASSERT_EQ(longest->getChildren().size(), 2u);
    EXPECT_EQ(launchesAmong(longest->getChildren()), (std::vector<Point>{{0, 0}}));
    auto agent = std::dynamic_pointer_cast<TriggerSecretAgentPowerupEvent>(longest->getChildren()[1]);
    ASSERT_TRUE(agent);
    // The largest 32-bit signed integer, far more than the width or height of a board, so the
    // lines are bounded only by the board.
    EXPECT_EQ(agent->getRange(), 2147483647);
    // The children have only been added and not run, so no powerup launch has been reported yet.
    EXPECT_EQ(scenario.delegate.powerupsLaunched, std::vector<std::string>{});
}
