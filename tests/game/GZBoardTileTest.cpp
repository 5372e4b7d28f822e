// The game's cell view: the frame pieces by neighbour mask, the board's outline and highlight, the
// honey layers, and the obstacle animations the presentations call, on the virtual clock.
#include "tests/game/GZBoardViewFixture.h"

#include "collapse/DataModels/Board/KVCell.h"
#include "platform/layout/Loader.h"
#include "tests/collapse/KVCollapseTestSupport.h"
#include "tests/support/KVAssertGuard.h"
#include "utility/KVAssertException.h"

#include <gtest/gtest.h>

#include <set>

namespace korvane::test {
namespace {

using collapse::Cell;
using collapse::Point;
using glazons::BoardTile;
using Names = std::set<std::string>;

// Eight separate bits, so masks combine by OR: T | R | TR is 1 + 2 + 32 = 35, and all eight make
// the 255 of a surrounded cell. The values must match the bits configureVisibilityGrid reads.
enum : int
{
    T = 1,
    R = 2,
    B = 4,
    L = 8,
    BL = 16,
    TR = 32,
    BR = 64,
    TL = 128,
};

// Collecting into a set makes the comparisons independent of child order. Only direct children
// count, and visibleChildren has already dropped unnamed ones and the one called "tile".
Names visibleOf(const stage::Node* node)
{
    std::vector<std::string> names = visibleChildren(node);
    return Names(names.begin(), names.end());
}

// An empty filter keeps nothing, so a caller that wants everything compared has to skip this call.
Names only(const Names& names, const Names& among)
{
    Names kept;
    for (const std::string& name : names)
        if (among.count(name) != 0)
            kept.insert(name);
    return kept;
}

class BoardTileTest : public BoardViewLookFixture
{
protected:
    // A tile of its own, its decoration and cell layer nodes and the tile itself on the stage.
    BoardTile* standaloneTile(const Point& at, const std::function<void(Cell&)>& setUp)
    {
        // The counts go into the cell before the tile is created from it, so the tile never sees a
        // half-prepared cell.
        auto cell = std::make_shared<Cell>(at);
        setUp(*cell);
        BoardTile* made = BoardTile::createWithCell(nullptr, cell);
        // A second call points holder at a new node, but the scene still has the earlier one as a
        // child. Tiles made before therefore stay usable, while lookups through holder reach the
        // latest tile only.
        holder = stage::Node::create();
        scene->addChild(holder.get());
        holder->addChild(made->getCellLayerNode());
        holder->addChild(made);
        holder->addChild(made->getDecorationNode());
        // Runs after all three nodes have their parent, because the warp effects are looked up
        // later as children of holder, beside the decoration node.
        made->updateDecorations();
        return made;
    }
    // Searches the decoration node only, so it gives null once a breaking cube has moved to the
    // tile itself, even while that cube is still on the stage.
    stage::Node* punkNode(BoardTile* t) { return t->getDecorationNode()->getChildByName(BoardTile::kPunkNodeName); }

    stage::Handle<stage::Node> holder;
};

TEST_F(BoardTileTest, framePiecesFollowTheNeighbourMask)
{
    // All the pieces that can fill one corner, so a case can check that corner without listing
    // what the other three show.
    const Names topRightCorner = {"squaredTopRight",           "straightTopRightUp",           "straightTopRightRight",
                                  "roundedInternalTopRightUp", "roundedInternalTopRightRight", "roundedExternalTopRight"};
    struct Case
    {
        int mask;
        Names among;
        // An empty set here means that none of the pieces in among may show.
        Names visible;
    };
    const Names everything;  // empty: compare all visible pieces
    // A corner depends on its two sides and its diagonal. For the top right: neither side nor
    // diagonal gives the rounded outer piece, T alone a straight edge, T and R the square with or
    // without TR, and TR alone the square plus two inner curves.
    const std::vector<Case> cases = {
        {0, everything,
         {"roundedExternalTopRight", "roundedExternalBottomRight", "roundedExternalBottomLeft", "roundedExternalTopLeft"}},
        {255, everything, {"squaredTopRight", "squaredTopLeft", "squaredBottomRight", "squaredBottomLeft"}},
        {T, everything,
         {"straightTopRightRight", "straightTopLeftLeft", "roundedExternalBottomRight", "roundedExternalBottomLeft"}},
        {T | R | TR, topRightCorner, {"squaredTopRight"}},
        {T | R, topRightCorner, {"squaredTopRight"}},
        {TR, topRightCorner, {"squaredTopRight", "roundedInternalTopRightUp", "roundedInternalTopRightRight"}},
        {BR, {"squaredBottomRightExternal", "squaredBottomLeftExternal"}, {"squaredBottomRightExternal"}},
        {BL | B, {"squaredBottomRightExternal", "squaredBottomLeftExternal"}, {}},
    };
    for (const Case& c : cases)
    {
        // A fresh layout for each case, so visibility set by one mask cannot carry over into the
        // next.
        stage::Handle<stage::Node> picture(layout::Loader::getInstance().createNode("level/grid/WhiteBoardTileBackground.csb"));
        ASSERT_TRUE(picture);
        BoardTile::configureVisibilityGrid(picture.get(), c.mask);
        Names shown = visibleOf(picture.get());
        EXPECT_EQ(c.among.empty() ? shown : only(shown, c.among), c.visible) << "mask " << c.mask;
    }
}

TEST_F(BoardTileTest, aLayoutWithoutTheOptionalPiecesIsShapedAndOneWithoutARequiredPieceFailsTheCheck)
{
    stage::Handle<stage::Node> picture(layout::Loader::getInstance().createNode("level/grid/HighlightBackground.csb"));
    // The two outer bottom squares are the optional pieces. Without them mask 0 still shows its
    // four rounded corners.
    picture->getChildByName("squaredBottomRightExternal")->removeFromParent();
    picture->getChildByName("squaredBottomLeftExternal")->removeFromParent();
    BoardTile::configureVisibilityGrid(picture.get(), 0);
    EXPECT_EQ(visibleOf(picture.get()).size(), 4u);

    // Mask 0 would leave squaredTopRight hidden anyway, so the exception shows that the piece's
    // presence is checked, not just its use.
    picture->getChildByName("squaredTopRight")->removeFromParent();
    AssertThrowingScope throwing;
    EXPECT_THROW(BoardTile::configureVisibilityGrid(picture.get(), 0), utility::AssertException);
}

TEST_F(BoardTileTest, theBoardOutlineAndHighlightSkipSurroundedAndPassthroughCells)
{
    // Strings run from the top row down: "1~0" is second of four, which makes it row 2, and the
    // "~" is in column 1.
    showBoard({"012", "1~0", "201", "120"});
    // (1, 2) is the passthrough cell; (1, 1) below it is not surrounded, row 0 is the bottom.
    BoardTile* passthrough = tile({1, 2});
    ASSERT_NE(passthrough, nullptr);
    EXPECT_TRUE(passthrough->isPassthrough());
    ASSERT_NE(passthrough->getCellDisplayNode(), nullptr);
    // A passthrough cell still gets a tile and a display node, but no outline pieces are put in
    // it.
    EXPECT_EQ(passthrough->getCellDisplayNode()->getChildrenCount(), 0u);

    // Five by five gives (2, 2) all eight neighbours, hence mask 255 and the four squares, while
    // (0, 0) has only T, R and TR.
    showBoard({"01234", "12340", "23401", "34012", "40123"});
    BoardTile* middle = tile({2, 2});
    BoardTile* corner = tile({0, 0});
    EXPECT_EQ(visibleOf(middle->getCellDisplayNode()),
              (Names{"squaredTopRight", "squaredTopLeft", "squaredBottomRight", "squaredBottomLeft"}));
    EXPECT_EQ(middle->getCellDisplayNode()->getParent(), middle->getCellLayerNode());
    EXPECT_EQ(middle->getContentSize(), stage::Size(70.0f, 70.0f));
    view->highlightBoard();
    for (BoardTile* t : {middle, corner})
        t->highlightTile();
    // The surrounded tile was asked to highlight as well, yet it has no edge to show and gets no
    // node.
    EXPECT_EQ(middle->getChildByName(BoardTile::kHighlightName), nullptr);
    stage::Node* highlight = corner->getChildByName(BoardTile::kHighlightName);
    ASSERT_NE(highlight, nullptr);
    EXPECT_EQ(only(visibleOf(highlight), {"roundedExternalBottomLeft", "squaredTopRight"}),
              (Names{"roundedExternalBottomLeft", "squaredTopRight"}));
    // The highlight pulses: opacity is 0 at 0.35 s and full again at 0.70 s.
    host.advance(0.35);
    EXPECT_EQ(highlight->getOpacity(), 0);
    host.advance(0.35);
    EXPECT_EQ(highlight->getOpacity(), 255);
    corner->cancelHighlight();
    // This tile has no highlight, which covers cancelling when there is nothing to remove.
    middle->cancelHighlight();
    EXPECT_EQ(corner->getChildByName(BoardTile::kHighlightName), nullptr);
}

TEST_F(BoardTileTest, aHoneyLayerJoinsOnlyNeighboursWithAsMuchHoney)
{
    // Layer 1 of (0, 0) meets honey on its right, since 1 >= 1, and runs on with a straight top
    // edge. Layer 2 does not, since 1 < 2, and is closed with a rounded corner.
    showBoard({"01", "10"}, parseJson(R"({"0,0":{"honey":2},"1,0":{"honey":1}})"));
    BoardTile* twice = tile({0, 0});
    stage::Node* layers = twice->getCellLayerNode()->getParent();
    ASSERT_NE(layers, nullptr);
    stage::Node* first = layers->getChildByName(twice->getNodeName(1));
    stage::Node* second = layers->getChildByName(twice->getNodeName(2));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->getChildByName("straightTopRightUp")->isVisible());
    EXPECT_FALSE(first->getChildByName("roundedExternalTopRight")->isVisible());
    EXPECT_FALSE(second->getChildByName("straightTopRightUp")->isVisible());
    EXPECT_TRUE(second->getChildByName("roundedExternalTopRight")->isVisible());
    EXPECT_EQ(first->getLocalZOrder(), 2);
    EXPECT_EQ(second->getLocalZOrder(), 2);
    EXPECT_EQ(first->getPosition(), twice->getCellLayerNode()->getPosition());

    // A layer counted down is rebuilt without its top layer.
    twice->decrementCountForKey(Cell::kCellAttributeHoney);
    twice->updateHoney();
    // Both layers are looked up by name again, because the pointers taken before the rebuild may
    // no longer be valid.
    EXPECT_NE(layers->getChildByName(twice->getNodeName(1)), nullptr);
    EXPECT_EQ(layers->getChildByName(twice->getNodeName(2)), nullptr);
}

TEST_F(BoardTileTest, namesCarryTheLocation)
{
    BoardTile* honey = standaloneTile({4, 7}, [](Cell&) {});
    EXPECT_EQ(honey->getNodeName(2), "GLAZONS_CELL_HONEY_NODE_honeyCount2_position4-7");

    // Entry and exit share one cell, so both effects must exist side by side under different
    // names. These names write the location as {3, 5}, the honey names as 4-7.
    BoardTile* warp = standaloneTile({3, 5}, [](Cell& cell) {
        cell.setCountForKey(Cell::kCellAttributeWarpEntry, 1);
        cell.setCountForKey(Cell::kCellAttributeWarpExit, 1);
    });
    skeleton::SkeletonAnimation* effect = dynamic_cast<skeleton::SkeletonAnimation*>(
        holder->getChildByName("GLAZONS_CELL_WARPENTRY_ANIMATION{3, 5}"));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getPosition(), warp->getDecorationNode()->getPosition() + stage::Vector2(0.0f, -25.0f));
    EXPECT_NE(holder->getChildByName("GLAZONS_CELL_WARPEXIT_ANIMATION{3, 5}"), nullptr);
    EXPECT_NE(warp->getChildByName(BoardTile::kWarpEntryNodeName), nullptr);
    warp->createCellAnimation();
    EXPECT_EQ(current(effect), "in_01");
    // A second update keeps the one set of warp nodes.
    size_t nodes = holder->getChildrenCount();
    warp->updateDecorations();
    EXPECT_EQ(holder->getChildrenCount(), nodes);
}

TEST_F(BoardTileTest, aPunkCubeOfThreeLosesItsHatThenBreaksAndAFourthHitDoesNothing)
{
    BoardTile* t = standaloneTile({1, 1}, [](Cell& cell) { cell.setCountForKey(Cell::kCellAttributePunk, 3); });
    stage::Node* punk = punkNode(t);
    ASSERT_NE(punk, nullptr);
    ASSERT_EQ(punk->getChildrenCount(), 2u);
    EXPECT_EQ(punk->getLocalZOrder(), 10);
    // Child order matters here: the cube is added first and the hat second.
    auto* cube = dynamic_cast<skeleton::SkeletonAnimation*>(punk->getChildren()[0]);
    auto* hat = dynamic_cast<skeleton::SkeletonAnimation*>(punk->getChildren()[1]);

    // The first hit takes 3 to 2 and animates only the cube; the hat stays idle until the second
    // hit.
    t->punkHitReceived();
    EXPECT_EQ(current(cube), "cube_break_hat");
    EXPECT_EQ(current(hat), "hat_idle");
    EXPECT_EQ(t->getCountForKey(Cell::kCellAttributePunk), 2);

    t->punkHitReceived();
    EXPECT_EQ(current(hat), "hat_break");
    // The hat must outlast its break animation: still there at 1.4 s, removed by 1.55 s.
    host.advance(1.4);
    EXPECT_EQ(punk->getChildrenCount(), 2u);
    host.advance(0.15);
    EXPECT_EQ(punk->getChildrenCount(), 1u);

    t->punkHitReceived();
    EXPECT_EQ(current(cube), "cube_break_1");
    // On the last hit the cube moves from the decoration node to the tile, where it finishes
    // breaking. The decoration node is free of it at once, so punkNode finds nothing.
    EXPECT_EQ(punk->getParent(), t);
    EXPECT_EQ(punkNode(t), nullptr);
    host.advance(1.4);
    EXPECT_EQ(punk->getParent(), t);
    host.advance(0.15);
    EXPECT_EQ(t->getChildByName(BoardTile::kPunkNodeName), nullptr);
    EXPECT_EQ(t->getCountForKey(Cell::kCellAttributePunk), 0);

    // With the count at 0 a further hit must not take it to -1.
    t->punkHitReceived();
    EXPECT_EQ(t->getCountForKey(Cell::kCellAttributePunk), 0);
}

TEST_F(BoardTileTest, aHitYetiTurnsRedAndBlueAgainOnceNoLongerStunned)
{
    std::shared_ptr<Cell> cell;
    BoardTile* t = standaloneTile({0, 0}, [](Cell& c) { c.setCountForKey(Cell::kCellAttributeYeti, 2); });
    // This is the tile's own cell, so counts set on it directly reach the tile, but the picture
    // follows only at the next updateDecorations or hit.
    cell = t->getBoardCell();
    stage::Node* yeti = t->getDecorationNode()->getChildByName(BoardTile::kYetiNodeName);
    ASSERT_NE(yeti, nullptr);
    const stage::Rgb red{255, 0, 0};
    const stage::Rgb blue{0, 0, 255};
    EXPECT_TRUE(yeti->getColor() == blue);
    t->yetiHit();
    EXPECT_TRUE(yeti->getColor() == red);
    // While the stun count is above 0 an update keeps the red; the update after it drops to 0
    // brings back the blue.
    cell->setCountForKey(Cell::kCellAttributeYetiStunCount, 1);
    t->updateDecorations();
    EXPECT_TRUE(yeti->getColor() == red);
    cell->setCountForKey(Cell::kCellAttributeYetiStunCount, 0);
    t->updateDecorations();
    EXPECT_TRUE(yeti->getColor() == blue);
    cell->setCountForKey(Cell::kCellAttributeYeti, 0);
    t->yetiHit();
    EXPECT_EQ(t->getDecorationNode()->getChildByName(BoardTile::kYetiNodeName), nullptr);
    // No expectation follows: the call only has to get through with the yeti node already gone.
    t->yetiHit();
}

TEST_F(BoardTileTest, molesComeOutAfterTheirDelayAndAPlainCellHidesAtOnce)
{
    int plainDone = 0;
    BoardTile* plain = standaloneTile({0, 0}, [](Cell&) {});
    plain->hideMoles([&plainDone]() { ++plainDone; });
    // The clock has not been advanced, so the completion ran inside the hideMoles call itself.
    EXPECT_EQ(plainDone, 1);

    BoardTile* hole = standaloneTile({2, 3}, [](Cell& c) { c.setCountForKey(Cell::kCellAttributeMoleHole, 1); });
    skeleton::SkeletonAnimation* mole = hole->getMoleAnimation();
    ASSERT_NE(mole, nullptr);
    EXPECT_EQ(current(mole), "hole_still");
    int shown = 0;
    hole->showMoles(0.5f, [&shown]() { ++shown; });
    host.advance(0.45);
    EXPECT_EQ(current(mole), "hole_still");
    host.advance(0.1);
    EXPECT_EQ(current(mole), "in");
    // The order falls as the row rises, here 151 - 3 = 148, so moles in lower rows draw over those
    // above.
    EXPECT_EQ(mole->getLocalZOrder(), 151 - 3);
    // Total time is now 1.45 s, short of the 0.5 s delay plus about 1 s of coming out; the next
    // step, to 1.55 s, passes it.
    host.advance(0.9);
    EXPECT_EQ(shown, 0);
    host.advance(0.1);
    EXPECT_EQ(shown, 1);

    int hidden = 0;
    hole->hideMoles([&hidden]() { ++hidden; });
    EXPECT_EQ(current(mole), "out");
    // The tagged loop must be stopped on hiding, or it could replace the "out" animation.
    EXPECT_EQ(hole->getActionByTag(BoardTile::kMoleLoopTag), nullptr);
    host.advance(0.95);
    EXPECT_EQ(hidden, 0);
    host.advance(0.1);
    EXPECT_EQ(hidden, 1);
    // An empty completion is never called.
    hole->hideMoles({});
    plain->hideMoles({});
}

TEST_F(BoardTileTest, theBearIdlesUntilReleased)
{
    BoardTile* t = standaloneTile({0, 0}, [](Cell& c) { c.setCountForKey(Cell::kCellAttributeBear, 1); });
    skeleton::SkeletonAnimation* bear = t->getBearAnimation();
    ASSERT_NE(bear, nullptr);
    EXPECT_EQ(bear->getParent(), t->getDecorationNode());
    host.advance(3.1);
    std::string idle = current(bear);
    // Either idle is accepted, as the test does not rely on which one is playing at this moment.
    EXPECT_TRUE(idle == "idle_sleep" || idle == "idle_blink") << idle;
    t->setReleased(true);
    // Long enough for an idle already under way to end; after release no further one may be
    // scheduled.
    host.advance(10.0);
    EXPECT_EQ(bear->getNumberOfRunningActions(), 0u);
}

} // namespace
} // namespace korvane::test
