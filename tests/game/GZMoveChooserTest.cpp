/*
 * Checks which move the hint chooser suggests, and which bubble text goes with it, for a given
 * game history, level and booster bar. The tests set those inputs, call chooseMove() and then ask
 * the chooser for its text and flags, which describe the latest choice. The board is fixed text,
 * so expected moves can be named by their cells. The chooser is given a plain pointer to the
 * current view, so it has to be built anew after showBoard() has replaced that view.
 */
#include "game/Controllers/UI/GZMoveChooser.h"

#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVLinearPowerup.h"
#include "collapse/KVStagedBoxerPowerup.h"
#include "collapse/KVTriggerColorBombPowerupEvent.h"
#include "collapse/KVTriggerLinearPowerupEvent.h"
#include "collapse/KVTriggerStagedBoxerPowerupEvent.h"
#include "levelnodes/Controllers/KVBoardTouchHandler.h"
#include "tests/game/GZMoveChooserTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace korvane::test {
namespace {

using collapse::Point;

// The bottom row offers a plain 3-in-a-row swap, (2,0) with (3,0), listed first, and a
// 4-in-a-row swap, (2,0) with (2,1); the top row a 3-in-a-row swap, (2,4) with (3,4), whose
// match holds (0,4).
const BoardRows kTeachingBoard = {"223245", "456354", "345643", "561456", "110134"};

// Cells are (x, y) with y counted from the bottom, so row 0 is the last string, 1 1 0 1 3 4.
// Swapping x 2 and x 3 there gives 1 1 1 0.
const std::pair<Point, Point> kThree = {Point(2, 0), Point(3, 0)};
// Cell (2,1) holds a 1, so bringing it down in place of the 0 gives 1 1 1 1 in the bottom row.
const std::pair<Point, Point> kFour = {Point(2, 0), Point(2, 1)};
const std::pair<Point, Point> kTopThree = {Point(2, 4), Point(3, 4)};
// These cells hold a 4 and a 3, and swapping them lines up no three. The swap counts as a move
// through the pair shape, after both pieces have been given powerups.
const std::pair<Point, Point> kPair = {Point(4, 2), Point(5, 2)};

// Compares the two cells in either direction, since a move may list them as from and to or the
// other way round. A null move, or one that is not a swap, gives false because the cast yields
// null.
bool isSwap(const std::shared_ptr<collapse::Move>& move, const std::pair<Point, Point>& cells)
{
    auto swap = std::dynamic_pointer_cast<collapse::Swap>(move);
    if (!swap)
        return false;
    return (swap->getFrom() == cells.first && swap->getTo() == cells.second) ||
           (swap->getFrom() == cells.second && swap->getTo() == cells.first);
}

// Text for failure messages, such as "2,0-3,0 3-in-a-row; ". Cells keep the move's own from and to
// order, a swap without a match gets an empty shape name, and moves of other kinds are left out.
std::string describe(const collapse::BoardDataModel::MoveList& moves)
{
    std::ostringstream out;
    for (const auto& move : moves)
    {
        if (auto swap = std::dynamic_pointer_cast<collapse::Swap>(move))
            out << swap->getFrom().x << "," << swap->getFrom().y << "-" << swap->getTo().x << "," << swap->getTo().y
                << " " << (swap->getMatch() ? swap->getMatch()->getShape()->getName() : "") << "; ";
    }
    return out.str();
}

class GameMoveChooserTest : public GameHintFixture
{
protected:
    GameMoveChooserTest()
    {
        // The board comes first, because showing it creates the view that the chooser is given on
        // the next line.
        showBoard(kTeachingBoard);
        chooser = std::make_unique<ScriptedBarChooser>(view.get());
    }

    // Destroyed before the base fixture's destructor lets go of the view, because the members of a
    // derived class go first.
    std::unique_ptr<ScriptedBarChooser> chooser;
};

// Guards what the later tests rest on: kThree heads the list, so "the first plain 3-in-a-row"
// means that swap, and kFour is there as a 4-in-a-row.
TEST_F(GameMoveChooserTest, theFixtureBoardListsTheMovesTheTableNeeds)
{
    const auto& moves = model->getAllMovesCache();
    SCOPED_TRACE(describe(moves));
    ASSERT_FALSE(moves.empty());
    EXPECT_TRUE(isSwap(moves.front(), kThree));
    EXPECT_EQ(shapeOf(moves.front()), "3-in-a-row");
    int fours = 0;
    // Each true adds 1, so a sum of 1 rules out both a missing entry and a doubled one.
    for (const auto& move : moves)
        fours += isSwap(move, kFour) && shapeOf(move) == "4-in-a-row";
    EXPECT_EQ(fours, 1);
}

// Each row sets the counts so that one teaching rule applies. With match3 at 4 the plain match is
// still asked for; at 5 the later rules get their turn, depending on the powerup counts.
TEST_F(GameMoveChooserTest, theTeachingRulesPickTheExpectedMove)
{
    struct Case
    {
        const char* name;
        std::map<std::string, int> counts; // beside the created and launched counts below
        int stripedCreated;
        int stripedLaunched;
        int others; // created and launched star and rainbow counts, and the combination counts
        // Puts a LinearPowerup on (0,4), a cell of kTopThree's match, so that this match uses it.
        bool stripedOnTop;
        bool pair;
        std::pair<Point, Point> expected;
        const char* text; // null: the text is left as it was; empty: practice without a bubble
        bool shown;
    };
    const Case cases[] = {
        {"few 3-matches: the first plain 3-in-a-row", {{"match3", 4}}, 0, 0, 0, false, false, kThree, nullptr, true},
        {"no striped made yet", {{"match3", 5}}, 0, 0, 0, false, false, kFour,
         "Match 4-in-a-row to create a striped glazon", true},
        {"a striped never fired", {{"match3", 5}}, 5, 0, 5, true, false, kTopThree,
         "Match the striped glazon to blast a whole row!", true},
        {"striped practice", {{"match3", 5}}, 3, 5, 5, true, false, kFour, "", false},
        {"two powerups never combined", {{"match3", 5}}, 5, 5, 5, false, true, kPair,
         "I see what you did there. Swap these glazons!", true},
    };
    // Level 2-5 has neither a cannon step nor a bubble of its own, so what shows here comes from
    // the teaching rules.
    playLevel(2, 5);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new board for each row, because powerups placed for the row before would still sit on
        // its pieces and change the listed moves.
        showBoard(kTeachingBoard);
        chooser = std::make_unique<ScriptedBarChooser>(view.get());
        // Replaces the whole map, created and launched counts included, so it has to come before
        // the setters below.
        history.values = c.counts;
        history.setCreated(&collapse::LinearPowerup::s_type, c.stripedCreated);
        history.setLaunched(&collapse::TriggerLinearPowerupEvent::s_type, c.stripedLaunched);
        history.setCreated(&collapse::StagedBoxerPowerup::s_type, c.others);
        history.setCreated(&collapse::ColorBombPowerup::s_type, c.others);
        history.setLaunched(&collapse::TriggerStagedBoxerPowerupEvent::s_type, c.others);
        history.setLaunched(&collapse::TriggerColorBombPowerupEvent::s_type, c.others);
        if (c.stripedOnTop)
            giveAndRelist(Point(0, 4), std::make_shared<collapse::LinearPowerup>());
        if (c.pair)
        {
            // Each call lists the moves again; the pair swap can appear after the second one, when
            // both pieces carry a powerup.
            giveAndRelist(Point(4, 2), std::make_shared<collapse::LinearPowerup>());
            giveAndRelist(Point(5, 2), std::make_shared<collapse::LinearPowerup>());
            // Staged-boxer launches count as combinations: none for this case.
            history.setLaunched(&collapse::TriggerStagedBoxerPowerupEvent::s_type, 0);
        }
        SCOPED_TRACE(describe(model->getAllMovesCache()));
        // Choosing comes first: the bubble, its text and the tutorial flags read below are its
        // results.
        std::shared_ptr<collapse::Move> move = chooser->chooseMove();
        EXPECT_TRUE(isSwap(move, c.expected));
        EXPECT_EQ(chooser->showTutorial(), c.shown);
        // Null and empty both skip the text check; in the practice row it is the hidden bubble
        // that is checked instead.
        if (c.text != nullptr && *c.text != '\0')
        {
            EXPECT_EQ(chooser->getTutorialText(), c.text);
        }
        EXPECT_FALSE(chooser->isBowlingTutorial());
        EXPECT_FALSE(chooser->isCannonTutorial());
    }
}

// With five of every created and launched count no teaching rule applies, and the choice falls to
// a listed move that cannot be predicted. The test therefore asks whether it is in the list, not
// which one it is.
TEST_F(GameMoveChooserTest, withNothingToTeachARandomMoveComesAndOnlyTutorialLevelsShowTheBubble)
{
    history.values = {{"match3", 5}};
    for (const auto* type : {&collapse::LinearPowerup::s_type, &collapse::StagedBoxerPowerup::s_type,
                             &collapse::ColorBombPowerup::s_type})
        history.setCreated(type, 5);
    for (const auto* type : {&collapse::TriggerLinearPowerupEvent::s_type,
                             &collapse::TriggerStagedBoxerPowerupEvent::s_type,
                             &collapse::TriggerColorBombPowerupEvent::s_type})
        history.setLaunched(type, 5);
    // A star on the cannon levels: their cannon step gives way.
    chooser->stars = 1;
    const auto& moves = model->getAllMovesCache();
    struct Case
    {
        int world;
        int level;
        bool shown;
    };
    // Level 1-2 is also a cannon level, so it is the star that lets it reach the random move.
    // Levels 0-3 and 2-5 get a move as well, but without a bubble.
    for (const Case& c : {Case{0, 2, true}, Case{0, 5, true}, Case{1, 2, true}, Case{0, 3, false}, Case{2, 5, false}})
    {
        SCOPED_TRACE(testing::Message() << c.world << "-" << c.level);
        playLevel(c.world, c.level);
        std::shared_ptr<collapse::Move> move = chooser->chooseMove();
        // std::find compares pointers, so the choice must be one of the listed objects and not an
        // equal copy.
        EXPECT_NE(std::find(moves.begin(), moves.end(), move), moves.end());
        EXPECT_EQ(chooser->showTutorial(), c.shown);
    }
}

// No counts are set, so match3 reads as 0 and the plain match is chosen as in the first teaching
// row; level 0-0 adds its own text to it.
TEST_F(GameMoveChooserTest, theFirstLevelNamesTheFrostingWithItsFirstPlainMatch)
{
    playLevel(0, 0);
    EXPECT_TRUE(isSwap(chooser->chooseMove(), kThree));
    EXPECT_TRUE(chooser->showTutorial());
    EXPECT_EQ(chooser->getTutorialText(), "Clear purple frosting by matching on it, smartypants!");
}

// The ball's step comes before the teaching moves. A pressed ball holds them back whatever its
// launch count, an unpressed one until it has been launched.
TEST_F(GameMoveChooserTest, theBowlingBallStepsSuggestNoMove)
{
    struct Case
    {
        bool pressed;
        int launched;
        const char* text; // null: the step shows nothing and the teaching moves do not run either
        bool teaching;
    };
    const Case cases[] = {
        {true, 0, "Now tap the Glazon you want to remove!", false},
        {true, 1, nullptr, false},
        {false, 0, "Tap on the bowling ball to activate it, after tap on any piece you like to remove it", false},
        {false, 1, nullptr, true},
    };
    playLevel(2, 5);
    // One chooser serves all the rows, so the second row also shows that chooseMove() clears the
    // bubble raised by the first.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "pressed " << c.pressed << " launched " << c.launched);
        // Just the ball's count is set. match3 reads as 0, so the last row has the plain match to
        // fall back on.
        history.values = {{"bowlingball", c.launched}};
        chooser->bowlingAvailable = true;
        chooser->bowlingPressed = c.pressed;
        std::shared_ptr<collapse::Move> move = chooser->chooseMove();
        EXPECT_EQ(move != nullptr, c.teaching);
        EXPECT_EQ(chooser->isBowlingTutorial(), c.text != nullptr);
        if (c.text != nullptr)
        {
            EXPECT_TRUE(chooser->showTutorial());
            EXPECT_TRUE(chooser->showLeft());
            EXPECT_EQ(chooser->getTutorialText(), c.text);
        }
        else if (!c.teaching)
        {
            EXPECT_FALSE(chooser->showTutorial());
        }
    }
}

TEST_F(GameMoveChooserTest, theCannonLevelsPointAtTheCannonUntilItIsFired)
{
    struct Case
    {
        int world;
        int level;
        int colour;
        const char* text;
    };
    const Case cases[] = {
        {0, 1, 3, "Match 6 red glazons to fill the red Big Bomb cannon!"},
        {0, 4, 1, "Match the pink glazons to fill the pink X-Blast cannon!"},
        {1, 2, 0, "Match the purple glazons to fill the purple Purple Splash cannon!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.world << "-" << c.level);
        playLevel(c.world, c.level);
        // A new chooser starts with an empty barEnabled, so the check below sees the calls of this
        // row alone.
        chooser = std::make_unique<ScriptedBarChooser>(view.get());
        chooser->cannonText = "MATCH";
        auto swap = std::dynamic_pointer_cast<collapse::Swap>(chooser->chooseMove());
        ASSERT_TRUE(swap);
        // One end of the swap has to be of the cannon's colour; the matched pieces are not looked
        // at. Colour 0 is on the board once, at (2,0), so for level 1-2 the swap moves that piece
        // while others line up.
        EXPECT_TRUE(model->getState()->pieceAt(swap->getFrom())->getType() == c.colour ||
                    model->getState()->pieceAt(swap->getTo())->getType() == c.colour);
        EXPECT_EQ(chooser->getTutorialText(), c.text);
        EXPECT_TRUE(chooser->showTutorial());
        EXPECT_FALSE(chooser->showLeft());
        EXPECT_TRUE(chooser->isCannonTutorial());
        // Comparing the whole list asks for exactly one call, with false.
        EXPECT_EQ(chooser->barEnabled, std::vector<bool>{false});
    }
}

TEST_F(GameMoveChooserTest, aReadyCannonAsksForTheFireButtonAndLocksTheBoard)
{
    playLevel(0, 4);
    chooser->cannonText = "MATCH";
    chooser->cannonReady = true;
    // Touches are switched on beforehand, so finding them off afterwards is the chooser's doing.
    view->setPieceTouchEnabled(true);
    EXPECT_FALSE(chooser->chooseMove());
    EXPECT_EQ(chooser->getTutorialText(), "The cannon is ready. Click the FIRE button!");
    EXPECT_EQ(chooser->masksShown, 1);
    EXPECT_EQ(chooser->barEnabled, std::vector<bool>{true});
    EXPECT_FALSE(view->getTouchHandler()->areTouchesEnabled());

    // A colour the board does not hold: nothing to suggest, the cannon still waits.
    playLevel(1, 2);
    // The single 0, at (2,0), becomes a 3, which leaves level 1-2 without its colour. The view is
    // replaced too, so the chooser and the touch setting are made again.
    showBoard({"223245", "456354", "345643", "561456", "113134"});
    chooser = std::make_unique<ScriptedBarChooser>(view.get());
    chooser->cannonText = "MATCH";
    view->setPieceTouchEnabled(true);
    EXPECT_FALSE(chooser->chooseMove());
    EXPECT_EQ(chooser->getTutorialText(), "Fill the cannon by matching pieces of its color!");
    // An empty list means the bar was neither enabled nor disabled.
    EXPECT_TRUE(chooser->barEnabled.empty());
    EXPECT_TRUE(view->getTouchHandler()->areTouchesEnabled());
}

// Goes through what ends the cannon step or keeps it from starting. One shot is enough at 0-1,
// while at 0-4 the step goes on after a shot and a star ends it.
TEST_F(GameMoveChooserTest, theCannonStepGivesWayToTheTeachingMoves)
{
    struct Case
    {
        const char* name;
        int world;
        int level;
        int stars;
        int cannons;
        std::string cannonText;
        bool cannonStep;
    };
    const Case cases[] = {
        {"a bar without cannons shows its mask and no move", 0, 1, 0, 0, "", true},
        {"a star on the level", 0, 4, 1, 0, "MATCH", false},
        {"a cannon fired in world 0, level 1", 0, 1, 0, 1, "MATCH", false},
        {"a cannon fired elsewhere", 0, 4, 0, 1, "MATCH", true},
        {"no cannon level", 0, 3, 0, 0, "MATCH", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        playLevel(c.world, c.level);
        chooser = std::make_unique<ScriptedBarChooser>(view.get());
        // match3 is left unset, so where the cannon step gives way the first teaching rule picks
        // kThree.
        history.values = {{"cannon", c.cannons}};
        chooser->stars = c.stars;
        chooser->cannonText = c.cannonText;
        std::shared_ptr<collapse::Move> move = chooser->chooseMove();
        EXPECT_EQ(chooser->isCannonTutorial(), c.cannonStep);
        if (!c.cannonStep)
        {
            EXPECT_TRUE(isSwap(move, kThree)) << "the first plain 3-in-a-row";
        }
        else if (c.cannonText.empty())
        {
            EXPECT_FALSE(move);
            EXPECT_EQ(chooser->masksShown, 1);
            EXPECT_FALSE(chooser->showTutorial()) << "no bubble without a text";
        }
    }
}

// Uses the game's chooser directly, so its own booster bar answers are tested. With no ball and no
// cannon neither step starts, and the empty history leads to the plain match.
TEST_F(GameMoveChooserTest, theInertBoosterBarLeavesOnlyTheTeachingMoves)
{
    playLevel(2, 5);
    glazons::MoveChooser plain(view.get());
    EXPECT_FALSE(plain.isBowlingBallAvailable());
    EXPECT_FALSE(plain.isCannonAvailable());
    EXPECT_TRUE(plain.getCannonText().empty());
    EXPECT_TRUE(isSwap(plain.chooseMove(), kThree));
    EXPECT_TRUE(plain.showTutorial());
}

} // namespace
} // namespace korvane::test
