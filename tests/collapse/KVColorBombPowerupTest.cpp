/*
 * Plays the color bomb alone and in combination with line, staged boxer and manual line powerups
 * on small boards, then checks the events and the result. A board is written as text with the top
 * row first, while y counts from the bottom, so the last string is y = 0. Whole plays go through
 * launchAt or combine and yield a delta whose waves are compared as text. The other tests run a
 * single trigger event and inspect the children it produced. Combination events are built from the
 * pieces before these change places.
 */
#include "collapse/KVAddPowerupEvent.h"
#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVLinearPowerup.h"
#include "collapse/KVManualLinearPowerup.h"
#include "collapse/KVStagedBoxerPowerup.h"
#include "collapse/KVTriggerColorBombLinearSwapEvent.h"
#include "collapse/KVTriggerColorBombLinearSwapEventV2.h"
#include "collapse/KVTriggerColorBombManualLinearSwapEvent.h"
#include "collapse/KVTriggerColorBombPowerupEvent.h"
#include "collapse/KVTriggerColorBombStagedBoxerSwapEvent.h"
#include "collapse/KVTriggerStagedBoxerPowerupEvent.h"
#include "data/KVDataManager.h"
#include "platform/system/Random.h"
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

// Builds the combination from the pieces at from and to, then exchanges them, as a swap play does.
template <class Combination>
std::shared_ptr<BoardDelta> combine(BoardScenario& scenario, Point from, Point to)
{
    // The event must be built first, because piece(from) and piece(to) look the pieces up by cell.
    // After the exchange the same lookups would return them the other way round.
    auto event = std::make_shared<Combination>(scenario.piece(from), scenario.piece(to));
    scenario.model->getState()->exchangePieces(from, to);
    return scenario.play(std::make_shared<korvane::test::ScriptedPlay>(BoardEvent::EventList{event}));
}

// Counts texts that begin with the prefix. Searching backwards from position 0 can only match at
// the start, so a name in the middle of a text is not counted.
size_t countOf(const std::vector<std::string>& texts, const std::string& prefix)
{
    size_t n = 0;
    for (const auto& t : texts)
        n += t.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

} // namespace

TEST(ColorBombPowerupTest, bombFiredByALaunchTargetsTheMostCommonTypeInIndexOrder)
{
    // Starts from an empty data manager, as do the other tests here that read totals from the
    // history.
    korvane::data::DataManager::getInstance()->clear();
    BoardScenario scenario(
        {
            "2302", //
            "3123", //
            "0232", //
        },
        parseJson(R"({"3,1": {"freeze": 1}})"));
    // New pieces are scripted to have no type, which the expected board shows as stars. Without
    // this, what drops in from above could not be predicted.
    scenario.script({Piece::kNoType});
    // The cell (0, 1) is the first character of the middle row. Type 2 stands on five cells and
    // type 3 on four, the bomb's own cell included. Index order runs from the bottom row up and
    // from left to right: (1, 0), (3, 0), (2, 1), (0, 2), (3, 2).
    placePowerup(scenario, Point(0, 1), std::make_shared<ColorBombPowerup>());
    std::shared_ptr<BoardDelta> delta = scenario.launchAt({Point(0, 1)});

    // Type 2 is the most common; the bomb's own cell is launched by the bomb's cause, so its piece scores.
    EXPECT_EQ(waveText(delta->getCollapses()[0]), (std::vector<std::string>{
                                                       "ScriptedPlay",
                                                       "LaunchEvent at {0, 1}",
                                                       "TriggerColorBombPowerupEvent at {0, 1}",
                                                       "Protect at {0, 1}",
                                                       "LaunchEvent at {0, 1}",
                                                       "LaunchEvent at {1, 0}",
                                                       "LaunchEvent at {3, 0}",
                                                       "LaunchEvent at {2, 1}",
                                                       "LaunchEvent at {0, 2}",
                                                       "LaunchEvent at {3, 2}",
                                                       "DestroyPieceEvent {0, 1} +60",
                                                       "DestroyPieceEvent {1, 0} +60",
                                                       "DestroyPieceEvent {3, 0} +60",
                                                       "DestroyPieceEvent {2, 1} +60",
                                                       "DestroyPieceEvent {0, 2} +60",
                                                       "DestroyPieceEvent {3, 2} +60",
                                                       "AddMovesEvent at {0, 0}",
                                                   }));
    // The frozen 3 at (3, 1) stays put and blocks its column, so the gap at (3, 0) cannot be
    // filled from above. The 0 from (2, 2) drops and then slips sideways into it, which is why
    // column 2 keeps a single typed piece.
    EXPECT_EQ(scenario.board(), (BoardRows{
                                    "****", //
                                    "*3*3", //
                                    "0130", //
                                }));
    // The bomb counts as launched once, although its cell is launched twice in the wave: first by
    // the play, then by the bomb itself.
    EXPECT_EQ(scenario.delegate.powerupsLaunched, (std::vector<std::string>{"color-bomb"}));
    EXPECT_EQ(scenario.engine.history.getValueWithKey("launched_ColorBomb"), 1);
}

TEST(ColorBombPowerupTest, bombSwappedWithAPlainPieceLaunchesThatTypeInIndexOrder)
{
    // Type 4 stands at (1, 0), (0, 1) and (3, 1). No powerup is placed, so the event's own cell
    // still holds a 4 and is launched twice: once as the bomb's cell and once as a match for the
    // type.
    BoardScenario scenario({
        "4104", //
        "0401", //
    });
    auto bomb = std::make_shared<TriggerColorBombPowerupEvent>(Point(1, 0));
    // Plays the part of the swapped piece by fixing the target. Types 0 and 4 have three pieces
    // each, so the most common type would not settle it.
    bomb->setPieceType(4);
    run(scenario, bomb);
    EXPECT_EQ(launchesAmong(bomb->getChildren(), &ColorBombPowerup::s_type),
              (std::vector<Point>{{1, 0}, {1, 0}, {0, 1}, {3, 1}}));
    // The protection of the bomb's cell has to come before the launches, the first of which hits
    // that same cell.
    EXPECT_EQ(bomb->getChildren().front()->getDescription(), "Protect at {1, 0}");
}

// With no typed piece on the board the bomb finds no target: its type stays kNoType and no match
// is added to the launch of its own cell.
TEST(ColorBombPowerupTest, bombOnABoardWithoutTypedPiecesLaunchesOnlyItsOwnCell)
{
    BoardScenario empty({"..", ".."});
    auto lone = std::make_shared<TriggerColorBombPowerupEvent>(Point(0, 0));
    run(empty, lone);
    EXPECT_EQ(lone->getPieceType(), Piece::kNoType);
    EXPECT_EQ(launchesAmong(lone->getChildren()), (std::vector<Point>{{0, 0}}));
}

TEST(ColorBombPowerupTest, lineSwappedWithABombTurnsItsColourIntoFiredLinesWhileAFrozenPieceSurvives)
{
    korvane::data::DataManager::getInstance()->clear();
    // Fixes the random draws, because the expected wave spells out which way each new line fires:
    // the one at (0, 1) clears its row and the one at (3, 3) its column.
    platform::random::seedAll(11);
    BoardScenario scenario(
        {
            "0201", //
            "2012", //
            "1320", //
            "3103", //
        },
        parseJson(R"({"2,2": {"freeze": 1}})"));
    scenario.script({Piece::kNoType});
    // The line sits on a piece of colour 1, so that is the colour to convert. The others are at
    // (0, 1), (2, 2) and (3, 3), and the one at (2, 2) is frozen.
    placePowerup(scenario, Point(1, 0), std::make_shared<LinearPowerup>(0u));
    placePowerup(scenario, Point(1, 1), std::make_shared<ColorBombPowerup>());
    // After the exchange the line's piece stands at (1, 1) and the bomb's at (1, 0). The event
    // moves the line powerup onto the bomb's piece, so column 1 is fired from (1, 0).
    std::shared_ptr<BoardDelta> delta = combine<TriggerColorBombLinearSwapEventV2>(scenario, Point(1, 0), Point(1, 1));
    ASSERT_EQ(delta->getCollapseCount(), 2u);
    EXPECT_EQ(waveText(delta->getCollapses()[0]), (std::vector<std::string>{
                                                       "ScriptedPlay",
                                                       "TriggerColorBombLinearSwapEventV2 at {1, 1}",
                                                       "LaunchEvent at {1, 1}", // the line's old piece
                                                       "LaunchEvent at {1, 0}", // the bomb's piece, now a line
                                                       "AddPowerupEvent at {0, 1}",
                                                       "LaunchEvent at {0, 1}",
                                                       "LaunchEvent at {2, 2}", // frozen: no powerup
                                                       "AddPowerupEvent at {3, 3}",
                                                       "LaunchEvent at {3, 3}",
                                                       "LaunchEvent at {1, 0}",
                                                       "DestroyPieceEvent {1, 1}",
                                                       "TriggerLinearPowerupEvent at {1, 0}",
                                                       "TriggerLinearPowerupEvent at {0, 1}",
                                                       "CellDefreezeEvent at {2, 2} +300",
                                                       "TriggerLinearPowerupEvent at {3, 3}",
                                                       "Protect at {1, 0}",
                                                       "LaunchEvent at {1, 0}",
                                                       "LaunchEvent at {1, 1}",
                                                       "LaunchEvent at {1, 2}",
                                                       "LaunchEvent at {1, 3}",
                                                       "Protect at {0, 1}",
                                                       "LaunchEvent at {0, 1}",
                                                       "LaunchEvent at {1, 1}",
                                                       "LaunchEvent at {2, 1}",
                                                       "LaunchEvent at {3, 1}",
                                                       "Protect at {3, 3}",
                                                       "LaunchEvent at {3, 3}",
                                                       "LaunchEvent at {3, 2}",
                                                       "LaunchEvent at {3, 1}",
                                                       "LaunchEvent at {3, 0}",
                                                       "DestroyPieceEvent {1, 0}",
                                                       "DestroyPieceEvent {1, 2} +60",
                                                       "DestroyPieceEvent {1, 3} +60",
                                                       "DestroyPieceEvent {0, 1}",
                                                       "DestroyPieceEvent {2, 1} +60",
                                                       "DestroyPieceEvent {3, 1} +60",
                                                       "DestroyPieceEvent {3, 3}",
                                                       "DestroyPieceEvent {3, 2} +60",
                                                       "DestroyPieceEvent {3, 0} +60",
                                                       "AddMovesEvent at {0, 0}",
                                                   }));
    // The frozen colour-1 piece survived and fell to (2, 1) once its ice was gone.
    EXPECT_EQ(scenario.board(), (BoardRows{
                                    "****", //
                                    "0*0*", //
                                    "2*1*", //
                                    "3*0*", //
                                }));
    // Six plain pieces give 60 each and the broken ice 300, which makes 660. The two combination
    // pieces and the two converted ones are destroyed without points.
    EXPECT_EQ(scenario.delegate.score, 6 * 60 + 300);
    // The bomb is reported first, then three lines: the moved one and the two new ones.
    EXPECT_EQ(scenario.delegate.powerupsLaunched,
              (std::vector<std::string>{"color-bomb", "stinger", "stinger", "stinger"}));
    EXPECT_EQ(scenario.engine.history.getValueWithKey("launched_ColorBombLinear"), 1);
    // Just the new lines at (0, 1) and (3, 3) count as created. The line taken over by the bomb's
    // piece existed before.
    EXPECT_EQ(scenario.engine.history.getValueWithKey("created_Linear"), 2);
}

TEST(ColorBombPowerupTest, stagedBoxerSwappedWithABombTurnsItsColourIntoTwoStageBoxersThatAllFire)
{
    korvane::data::DataManager::getInstance()->clear();
    BoardScenario scenario({
        "10203", //
        "23030", //
        "30101", //
        "02310", //
        "13020", //
    });
    scenario.script({Piece::kNoType});
    // The boxer's piece has colour 1, as do those at (0, 0), (3, 1), (4, 2) and (0, 4).
    placePowerup(scenario, Point(2, 2), std::make_shared<StagedBoxerPowerup>(2));
    placePowerup(scenario, Point(3, 2), std::make_shared<ColorBombPowerup>());
    // Here the bomb is the first piece of the swap, the reverse of the line test, and the
    // combination still finds the colour on the boxer's side.
    std::shared_ptr<BoardDelta> delta = combine<TriggerColorBombStagedBoxerSwapEvent>(scenario, Point(3, 2), Point(2, 2));
    std::vector<std::string> first = waveText(delta->getCollapses()[0]);
    // Colour 1 has four pieces besides the boxer's own: each receives a new boxer and, with the bomb's
    // piece carrying the moved one, five staged boxers fire, each blasting twice.
    EXPECT_EQ(countOf(first, "AddPowerupEvent"), 4u);
    EXPECT_EQ(countOf(first, "TriggerStagedBoxerPowerupEvent"), 5u);
    EXPECT_EQ(scenario.engine.history.getValueWithKey("launched_ColorBombStagedBoxer"), 1);
    EXPECT_EQ(scenario.engine.history.getValueWithKey("launched_StagedBoxer"), 5);
    // Five staged boxers with two blasts each make ten single boxer launches.
    EXPECT_EQ(scenario.engine.history.getValueWithKey("launched_Boxer"), 10);
    // The four added boxers count as created, while the one moved to the bomb's piece does not.
    EXPECT_EQ(scenario.engine.history.getValueWithKey("created_StagetBoxer"), 4);
}

TEST(ColorBombPowerupTest, firstBaseMovesTheComboPowerupAndLeavesTheNewPowerupsUnfired)
{
    BoardScenario scenario({
        "1213", //
        "0120", //
    });
    auto line = placePowerup(scenario, Point(0, 0), std::make_shared<LinearPowerup>(1u));
    // The board gives this piece type 0. As a 1 it makes the event look for 1s, which also stand
    // at (0, 1) and (2, 1) in the upper row.
    line->setType(1);
    auto bombPiece = placePowerup(scenario, Point(1, 0), std::make_shared<ColorBombPowerup>());
    // Saved before the run, because the event takes the powerup off this piece, and the check is
    // that the very same object reappears on the bomb's piece.
    std::shared_ptr<Powerup> moved = line->getPowerup();
    auto unfired = std::make_shared<TriggerColorBombLinearSwapEvent>(bombPiece, line);
    scenario.model->getState()->exchangePieces(Point(1, 0), Point(0, 0));
    run(scenario, unfired);
    EXPECT_EQ(bombPiece->getPowerup(), moved);
    EXPECT_EQ(bombPiece->getType(), 1);
    // run carries out the event but leaves its children unplayed. An AddPowerupEvent for this
    // piece's new cell (1, 0) is in the list below, yet the piece itself is still plain.
    EXPECT_FALSE(line->getPowerup());
    std::vector<std::string> texts;
    for (const auto& child : unfired->getChildren())
        texts.push_back(child->getDescription());
    // The combo piece itself gets a new powerup too; the bomb's piece keeps the moved one unfired.
    EXPECT_EQ(texts, (std::vector<std::string>{"LaunchEvent at {1, 0}", "AddPowerupEvent at {1, 0}",
                                               "AddPowerupEvent at {0, 1}", "AddPowerupEvent at {2, 1}"}));
}

TEST(ColorBombPowerupTest, manualCombinationConvertsOnlyPlainPiecesOnUnfrozenCells)
{
    // Six of the eight cells are frozen, which leaves (2, 1) and (3, 1). Both hold the
    // combination's own pieces, so hardly anything is left to convert.
    BoardScenario small(
        {
            "0123", //
            "1234", //
        },
        parseJson(R"({"0,0": {"freeze": 1}, "1,0": {"freeze": 1}, "2,0": {"freeze": 1}, "3,0": {"freeze": 1},
                      "0,1": {"freeze": 1}, "1,1": {"freeze": 1}})"));
    auto manualPiece = placePowerup(small, Point(2, 1), std::make_shared<ManualLinearPowerup>());
    auto bomb = placePowerup(small, Point(3, 1), std::make_shared<ColorBombPowerup>());
    // The pieces are not exchanged here, so the launches appear at the cells where the powerups
    // were placed.
    auto manual = std::make_shared<TriggerColorBombManualLinearSwapEvent>(bomb, manualPiece);
    run(small, manual);
    // Only the bomb's piece, now plain and unfrozen, can take one: one conversion.
    EXPECT_FALSE(bomb->getPowerup());
    auto fresh = std::dynamic_pointer_cast<ManualLinearPowerup>(manualPiece->getPowerup());
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->getDirections().size(), 1u);
    std::vector<std::string> manualTexts;
    for (const auto& child : manual->getChildren())
        manualTexts.push_back(child->getDescription());
    // The two launches at (3, 1) have different reasons: one follows the conversion of that piece,
    // the other is the closing launch for the bomb's piece.
    EXPECT_EQ(manualTexts, (std::vector<std::string>{"LaunchEvent at {2, 1}", "AddPowerupEvent at {3, 1}",
                                                     "LaunchEvent at {3, 1}", "LaunchEvent at {3, 1}"}));
}

TEST(ColorBombPowerupTest, manualCombinationConvertsAtMostThreePiecesOfAnyColour)
{
    BoardScenario scenario({
        "01234", //
        "12340", //
        "23401", //
    });
    auto manualPiece = placePowerup(scenario, Point(0, 0), std::make_shared<ManualLinearPowerup>());
    auto bomb = placePowerup(scenario, Point(1, 0), std::make_shared<ColorBombPowerup>());
    // A piece that already carries a powerup must not be chosen, so this cell is checked to be
    // absent from the converted ones.
    placePowerup(scenario, Point(4, 2), std::make_shared<LinearPowerup>(0u));
    auto manual = std::make_shared<TriggerColorBombManualLinearSwapEvent>(manualPiece, bomb);
    scenario.model->getState()->exchangePieces(Point(0, 0), Point(1, 0));
    // No seed is set, so the test asserts how many pieces are converted and which must be left
    // alone, not which ones are picked.
    run(scenario, manual);
    std::vector<Point> converted;
    for (const auto& child : manual->getChildren())
    {
        if (child->getEventType() == &AddPowerupEvent::s_type)
            converted.push_back(child->getLocation());
    }
    // Thirteen other pieces are on the board and twelve of them carry no powerup, so the limit of
    // three is what ends the conversions, not a lack of candidates.
    ASSERT_EQ(converted.size(), 3u);
    for (const Point& p : converted)
    {
        // The location is read after the exchange, so this excludes (1, 0), where the manual
        // line's piece now stands, and not the cell where it was placed.
        EXPECT_NE(p, manualPiece->getLocation());
        EXPECT_NE(p, Point(4, 2));
    }
    // The combo piece's launch first, three conversions with their launches, the bomb piece's launch last.
    ASSERT_EQ(manual->getChildren().size(), 8u);
    // The eight children are 1 + 3 x 2 + 1. Because of the exchange, the combination piece's
    // launch is at (1, 0) and the bomb piece's at (0, 0).
    EXPECT_EQ(manual->getChildren().front()->getLocation(), Point(1, 0));
    EXPECT_EQ(manual->getChildren().back()->getLocation(), Point(0, 0));
}
