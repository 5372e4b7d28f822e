/*
 * Checks the board view in a loaded level by calling it directly and then advancing the host's
 * clock, so animated results can be read at chosen moments. The fixture supplies the level, the
 * controller, the scene and the counting of fired events; each test enters its own level first,
 * because board() and its tiles belong to that level. Positions, touches, score labels, collapse
 * movements, dimming and idle animations are read back from the node tree. Two small subclasses
 * feed the view what the model would otherwise decide: an event with a given score, and the cells
 * of a hint.
 */
#include "game/Nodes/GZBoardView.h"

#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVNewPiece.h"
#include "collapse/KVPieceMovement.h"
#include "collapse/DataModels/Board/KVCell.h"
#include "game/DataModels/Board/GZPiece.h"
#include "game/Nodes/GZBoardTile.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "levelnodes/Nodes/KVBoardTile.h"
#include "levelnodes/Nodes/KVPieceNode.h"
#include "platform/stage/ClippingNode.h"
#include "platform/stage/Label.h"
#include "tests/support/GZLevelSceneFixture.h"
#include "native/KVLocale.h"

#include <gtest/gtest.h>

#include <memory>

using namespace korvane;
using collapse::Point;

namespace {

// An event that scores what it is told, at a chosen cell.
class ScoredEvent : public collapse::BoardEvent
{
public:
    ScoredEvent(const Point& location, int score) : BoardEvent(location), m_score(score) {}
    std::string getDescription() override { return "ScoredEvent"; }
    void doEvent() override {}
    // Calls done within the call, so whatever waits for this event is not held up by it.
    void notifyDelegate(collapse::BoardInterpreterDelegate*, std::function<void()> done) override { done(); }
    int getScore() const override { return m_score; }
    bool canGiveScore() const override { return true; }

private:
    int m_score;
};

// The game's board view with a hint to follow, as the hint controller would show it.
class HintedBoardView : public glazons::BoardView
{
public:
    static HintedBoardView* create() { return stage::create<HintedBoardView>(); }
    // Sets the flag directly, so the hint filter can be tried without setupForcedTutorial and its
    // condition on the level.
    void forceTutorial() { m_forcedTutorialActive = true; }
    std::vector<Point> hint;

protected:
    // Returns the public vector as it is at that moment, so a test can change the hint between two
    // touches.
    std::vector<Point> currentHintCells() const override { return hint; }
};

class GameBoardViewTest : public test::GameLevelSceneFixture
{
protected:
    // Looks only at direct children of the board, in child order, so a later pop comes after an
    // earlier one. The list is a snapshot of raw pointers: call it again after advancing time,
    // because finished pops leave the board.
    std::vector<stage::Label*> scorePops() const
    {
        std::vector<stage::Label*> labels;
        for (stage::Node* child : board()->getChildren())
            if (auto* label = dynamic_cast<stage::Label*>(child))
                labels.push_back(label);
        return labels;
    }
};

} // namespace

TEST_F(GameBoardViewTest, theUsedAreaIsCentredOnTheViewsOrigin)
{
    struct Case
    {
        int firstColumn;
        int columns;
        float offsetX;
        std::vector<std::pair<int, float>> columnX;
    };
    // A cell's x is 64 * (column - 4) in both cases, because columns 0 to 8 and 2 to 6 share the
    // middle column 4. The offset makes up for the unused columns on the left: 32 - 2 * 64 = -96
    // for the narrow board.
    const Case cases[] = {
        {0, 9, 32.0f, {{0, -256.0f}, {4, 0.0f}, {8, 256.0f}}},
        {2, 5, -96.0f, {{2, -128.0f}, {4, 0.0f}, {6, 128.0f}}},
    };
    int world = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.firstColumn);
        // The world number grows with each case, so the two layouts are entered as different
        // levels, (1, 3) and (2, 3).
        enterLevel(level::LevelId(world++, 3), test::plainLevelText(c.columns, 9, 20, 5, c.firstColumn));
        EXPECT_FLOAT_EQ(board()->getBoardOffset().x, c.offsetX);
        EXPECT_FLOAT_EQ(board()->getBoardOffset().y, 32.0f);
        for (const auto& [column, x] : c.columnX)
            EXPECT_FLOAT_EQ(board()->boardTilePosition(Point(column, 4)).x, x) << column;
        // Row 0 is the lowest: nine rows span 8 * 64 = 512 points, from -256 up to 256.
        EXPECT_FLOAT_EQ(board()->boardTilePosition(Point(4, 0)).y, -256.0f);
        EXPECT_FLOAT_EQ(board()->boardTilePosition(Point(4, 8)).y, 256.0f);
        // Tiles sit at their cells, 64 points apart.
        EXPECT_EQ(board()->getCell(Point(4, 4))->getPosition(), board()->boardTilePosition(Point(4, 4)));
        EXPECT_FLOAT_EQ(board()->getCellSize(), 64.0f);
    }
}

TEST_F(GameBoardViewTest, aScoreGivingEventPopsItsScoreTimesTheMultiplierInThePieceColour)
{
    enterLevel(level::LevelId(1, 1), test::plainLevelText(9, 9));
    board()->getBoardModel()->setScoreMultiplier(2);

    // 60 * 2 = 120. The second argument is also 2 here, so this call alone cannot tell it from the
    // model's multiplier; the next call passes 7 and still gets 600 * 2 = 1200, with another
    // outline colour.
    board()->popScore(std::make_shared<ScoredEvent>(Point(4, 4), 60), 2);
    std::vector<stage::Label*> labels = scorePops();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->getString(), "120");
    EXPECT_EQ(labels[0]->getOutlineColor(), (stage::Rgba{139, 211, 10, 255}));
    EXPECT_EQ(labels[0]->getOutlineWidth(), 3);
    EXPECT_EQ(labels[0]->getFontFile(), "fonts/HirukoBlack.ttf");
    EXPECT_EQ(labels[0]->getPosition(), board()->boardTilePosition(Point(4, 4)));
    // The label starts fully transparent and is faded in by its animation, so it exists before it
    // can be seen.
    EXPECT_EQ(labels[0]->getOpacity(), 0);

    board()->popScore(std::make_shared<ScoredEvent>(Point(1, 1), 600), 7);
    labels = scorePops();
    ASSERT_EQ(labels.size(), 2u);
    // The separator is taken from the current locale, so the expected text holds wherever the test
    // runs.
    EXPECT_EQ(labels[1]->getString(), "1" + native::Locale::getCurrent().getGroupingSeparator() + "200");
    EXPECT_EQ(labels[1]->getOutlineColor(), (stage::Rgba{0, 0, 255, 255}));

    // Nothing to pop: no score, no location.
    board()->popScore(std::make_shared<ScoredEvent>(Point(1, 1), 0), 1);
    board()->popScore(std::make_shared<ScoredEvent>(Point::NULL_POINT, 60), 1);
    EXPECT_EQ(scorePops().size(), 2u);

    // Shown, risen and gone after 0.6 s.
    host.advance(0.3);
    EXPECT_EQ(scorePops()[0]->getOpacity(), 255);
    EXPECT_GT(scorePops()[0]->getPosition().y, board()->boardTilePosition(Point(4, 4)).y);
    // Brings the total to 0.65 s, just past the life of the first pop; the second was made at the
    // same time and is gone too.
    host.advance(0.35);
    EXPECT_TRUE(scorePops().empty());
}

TEST_F(GameBoardViewTest, aTouchSelectsTheNearestOfTheTilesWhoseBoxHoldsIt)
{
    enterLevel(level::LevelId(1, 1), test::plainLevelText(9, 9));
    // The corner tile reaches 32 points from its centre, so a touch 100 points out on both axes is
    // in no box and gives an empty list.
    EXPECT_TRUE(board()->getSelectedCellLocations(screenPoint(Point(0, 0)) - stage::Vector2(100.0f, 100.0f)).empty());
    EXPECT_EQ(board()->getSelectedCellLocations(screenPoint(Point(3, 5))), std::vector<Point>{Point(3, 5)});

    // The tile at (4, 4) grows over its right neighbour; a touch near the neighbour's centre lies in
    // both boxes and goes to the neighbour, though (4, 4) is visited first.
    board()->getCell(Point(4, 4))->setContentSize(stage::Size(128.0f, 128.0f));
    const stage::Vector2 nearRight = screenPoint(Point(5, 4)) - stage::Vector2(10.0f, 0.0f);
    // Secures the premise of the next check: if the enlarged box did not hold the touch, the
    // neighbour would win without any comparison of distances. The point is converted first
    // because tiles test touches in the coordinates of the tile layer.
    EXPECT_TRUE(board()->getCell(Point(4, 4))->containsTouchPoint(board()->getTileLayer()->convertToNode(nearRight)));
    EXPECT_EQ(board()->getSelectedCellLocations(nearRight), std::vector<Point>{Point(5, 4)});
    // Twenty points to the right is still on the near side of the border between the two tiles, so
    // the enlarged tile keeps touches around its own centre.
    const stage::Vector2 nearCentre = screenPoint(Point(4, 4)) + stage::Vector2(20.0f, 0.0f);
    EXPECT_EQ(board()->getSelectedCellLocations(nearCentre), std::vector<Point>{Point(4, 4)});
}

TEST_F(GameBoardViewTest, theFirstLevelWithoutStarsForcesTheHintsMove)
{
    enterLevel(level::LevelId(0, 1), test::plainLevelText(9, 9));
    board()->setupForcedTutorial();
    EXPECT_TRUE(board()->isForcedTutorialActive());

    // A second view is loaded with the same board model, since the fixture's own board offers no
    // way to set a hint. Loading must come before any touch, because the selection looks for
    // tiles.
    HintedBoardView* hinted = HintedBoardView::create();
    scene->addChild(hinted);
    hinted->getController()->loadLevel(controller()->getBoardModel());
    hinted->forceTutorial();
    // Converts through the hinted view's own transform, so the touch lands on its tiles wherever
    // it stands in the scene.
    auto at = [hinted](const Point& p) {
        return hinted->getSelectedCellLocations(hinted->convertToWorld(hinted->boardTilePosition(p)));
    };
    // Without a hint every cell can be chosen.
    EXPECT_EQ(at(Point(0, 0)), std::vector<Point>{Point(0, 0)});
    hinted->hint = {Point(3, 3), Point(3, 4)};
    EXPECT_TRUE(at(Point(0, 0)).empty());
    EXPECT_EQ(at(Point(3, 4)), std::vector<Point>{Point(3, 4)});
    EXPECT_EQ(at(Point(3, 3)), std::vector<Point>{Point(3, 3)});
    // The hint is still set here, so it is the end of the forced state that frees the other cells,
    // not the lack of a hint.
    hinted->completeForcedTutorial();
    EXPECT_EQ(at(Point(0, 0)), std::vector<Point>{Point(0, 0)});
    hinted->removeFromParent();
}

TEST_F(GameBoardViewTest, otherLevelsAreNotForced)
{
    // Same world as the forced level and only the next level number, so the level number alone
    // makes the difference.
    enterLevel(level::LevelId(0, 2), test::plainLevelText(9, 9));
    board()->setupForcedTutorial();
    EXPECT_FALSE(board()->isForcedTutorialActive());
}

TEST_F(GameBoardViewTest, oneCollapseStepWithANewPieceAnOffBoardEntryAndAWarpCompletesOnceAfterTheLastLanding)
{
    enterLevel(level::LevelId(1, 1), test::plainLevelText(9, 9));
    // Empties the three target cells, so each of the movements below ends in a free cell.
    for (const Point& p : {Point(1, 0), Point(2, 0), Point(5, 0)})
        board()->removePieceAtLocation(p);

    // Row 9 lies above the top row 8, so this piece starts outside the board. NewPiece takes the
    // address of the movement, which therefore has to live as long as the step runs.
    collapse::PieceMovement fallIn(Point(1, 9), Point(1, 0), false, {}, {}, Point::NULL_POINT);
    collapse::NewPiece newPiece(std::make_shared<glazons::Piece>(1), &fallIn);
    collapse::PieceMovement offBoard(Point(2, 1), Point(2, 0), false, {}, {}, Point(2, 9));
    // The piece falls in column 3 to the warp entry at (3, 6), vanishes one cell further down at
    // (3, 5), and comes out in column 5 to land at (5, 0).
    collapse::PieceMovement warp(Point(3, 8), Point(5, 0), false, {Point(3, 6)}, {Point(5, 2)}, Point::NULL_POINT);
    levelnodes::PieceNode* entering = board()->getPiece(Point(2, 1));
    levelnodes::PieceNode* warped = board()->getPiece(Point(3, 8));

    int done = 0;
    board()->movePieces({&newPiece, &offBoard, &warp}, [&done]() { ++done; });
    // Right after the call the new piece is still filed under its starting cell; only after the
    // step is it found at (1, 0).
    levelnodes::PieceNode* created = board()->getPiece(Point(1, 9));
    ASSERT_NE(created, nullptr);
    EXPECT_FALSE(entering->isVisible());

    bool warpedSmall = false;
    bool warpedHidden = false;
    stage::Vector2 whereHidden;
    auto landedAt = [this](levelnodes::PieceNode* node, const Point& p) {
        return node->getPosition() == board()->boardTilePosition(p);
    };
    // Being hidden and being small are passing states, so they are sampled in every frame until
    // completion. The position is taken in the first hidden frame only, before the piece is moved
    // to the other column.
    ASSERT_TRUE(test::advanceUntil(host, [&]() {
        if (!warped->isVisible() && !warpedHidden)
        {
            warpedHidden = true;
            whereHidden = warped->getPosition();
        }
        if (warped->isVisible() && warped->getScale() < 0.9f)
            warpedSmall = true;
        return done > 0;
    }, "the collapse step"));
    // Completed only once the last of the three stood at its cell.
    EXPECT_TRUE(landedAt(created, Point(1, 0)));
    EXPECT_TRUE(landedAt(entering, Point(2, 0)));
    EXPECT_TRUE(landedAt(warped, Point(5, 0)));
    EXPECT_TRUE(warpedSmall);
    EXPECT_TRUE(warpedHidden);
    // It vanished in the cell below the entry.
    EXPECT_EQ(whereHidden, board()->boardTilePosition(Point(3, 5)));
    // Another second of frames would reveal a second completion or a piece left hidden or shrunk
    // by the warp.
    host.advance(1.0);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(warped->isVisible());
    EXPECT_FLOAT_EQ(warped->getScale(), 1.0f);
    EXPECT_TRUE(entering->isVisible());
    EXPECT_EQ(board()->getPiece(Point(1, 0)), created);
    EXPECT_EQ(board()->getPiece(Point(2, 0)), entering);
    EXPECT_EQ(board()->getPiece(Point(5, 0)), warped);
    EXPECT_FALSE(board()->existsPieceAtLocation(Point(3, 8)));

    int empty = 0;
    // With nothing to move, completion comes within the call itself, without a frame of the host.
    board()->movePieces({}, [&empty]() { ++empty; });
    EXPECT_EQ(empty, 1);
}

TEST_F(GameBoardViewTest, twoSelectedCellsSwapAndOtherSelectionsDoNothing)
{
    enterLevel(level::LevelId(1, 1), test::plainLevelText(9, 9));
    board()->cellLocationsSelected({Point(0, 0)});
    board()->cellLocationsSelected({Point(0, 0), Point(0, 1), Point(0, 2)});
    // Gives a wrongly accepted selection of one or three cells a frame in which to fire an event.
    host.step();
    EXPECT_TRUE(counting->fired.empty());
    board()->cellLocationsSelected({Point(0, 0), Point(1, 0)});
    ASSERT_TRUE(settle("the swap"));
    EXPECT_FALSE(counting->fired.empty());
    // A swap may fire several events; each of them has to report completion exactly once.
    counting->counter.expectEachOnce();
}

TEST_F(GameBoardViewTest, dimmingAndStencilFollowTheBoard)
{
    enterLevel(level::LevelId(1, 1), test::plainLevelText(5, 9, 20, 5, 2));
    ASSERT_NE(board()->getClippedPieceLayer()->getStencil(), nullptr);
    // The stencil has one child for each used cell: 5 columns * 9 rows = 45.
    EXPECT_EQ(board()->getClippedPieceLayer()->getStencil()->getChildrenCount(), 45u);
    board()->highlightPieces();
    stage::Node* back = board()->getScramblingLayer()->getChildByName("highlightPiecesBack");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getOpacity(), 150);
    EXPECT_EQ(back->getContentSize(), stage::Size(4000.0f, 4000.0f));
    board()->cancelHighlightPieces();
    EXPECT_EQ(board()->getScramblingLayer()->getChildByName("highlightPiecesBack"), nullptr);
    // Cancelling again, with no dimming node left, must be harmless.
    board()->cancelHighlightPieces();
}

TEST_F(GameBoardViewTest, aPunkCubeIdlesEveryFiveSecondsAndABoardWithoutOneStaysStill)
{
    enterLevel(level::LevelId(1, 1), test::plainLevelText(9, 9));
    // Nothing to idle: the repeating wait runs without effect.
    host.advance(5.5);

    auto model = controller()->getBoardModel();
    model->getState()->cellAt(Point(4, 4))->setCountForKey(collapse::Cell::kCellAttributePunk, 1);
    // The attribute was set in the model only; loading again builds the tiles from it, so the tile
    // is fetched after this line.
    controller()->getBoardController()->loadLevel(model);
    stage::Node* punk = dynamic_cast<glazons::BoardTile*>(board()->getCell(Point(4, 4)))
                            ->getDecorationNode()
                            ->getChildByName(glazons::BoardTile::kPunkNodeName);
    ASSERT_NE(punk, nullptr);
    auto* cube = dynamic_cast<skeleton::SkeletonAnimation*>(punk->getChildren()[0]);
    ASSERT_NE(cube, nullptr);
    // An empty track gives an empty name, so the comparison also works before any animation has
    // started.
    auto playing = [cube]() {
        const skeleton::TrackEntry* entry = cube->getCurrent(0);
        return entry != nullptr ? entry->getAnimationName() : std::string();
    };
    // 4.8 s and then 5.2 s enclose the five seconds, counted from the reload.
    host.advance(4.8);
    EXPECT_NE(playing(), "cube_idle");
    host.advance(0.4);
    EXPECT_EQ(playing(), "cube_idle");
}
