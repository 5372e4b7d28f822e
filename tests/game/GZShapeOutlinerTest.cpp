/*
 * Checks where the outliner puts the corner sprites and dashed edges that frame a match, and how
 * the dashes move. A test builds a match from a named shape, an orientation and a root tile, hands
 * it to the outliner, and compares the children of the outline node one by one with a list of
 * expected pieces. The pieces lie in the shape's own unturned coordinates; the node carries the
 * rotation and the board position. The order of the children is therefore part of what is checked:
 * corners first, then edges, each walked clockwise from the upper left.
 */
#include "game/Controllers/UI/GZShapeOutliner.h"

#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/KVMatchGameDefinition.h"
#include "collapse/KVMatchFactory.h"
#include "platform/stage/ClippingNode.h"
#include "platform/stage/Sprite.h"
#include "tests/game/GZMoveChooserTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvane::test {
namespace {

using collapse::Point;

constexpr float S = 64.0f;
constexpr float E = 0.3f * S;
constexpr float H = 0.8f * E;
constexpr float I = 0.55f * S;
constexpr float J = 0.5f * E;

// One expected child of the outline node, with rotation in degrees and the position relative to
// the root tile's centre.
struct Piece
{
    bool corner;
    int length; // edges only
    float rotation;
    float x;
    float y;
};

class ShapeOutlinerTest : public GameHintFixture
{
protected:
    ShapeOutlinerTest()
    {
        showBoard({"223245", "456354", "345643", "561456", "110134"});
        outlineNode = stage::Node::create();
        view->addChild(outlineNode);
        outliner = std::make_unique<glazons::ShapeOutliner>(outlineNode, S, view.get());
    }

    const collapse::Shape* shape(const std::string& name) const
    {
        collapse::MatchGameDefinition* definition =
            collapse::CollapseServiceLocator::getInstance()->getMatchFactory()->getMatchGameDefinition();
        // This shape is held apart from the definition's list, so it is looked up first. An
        // unknown name gives a null pointer.
        if (definition->powerupSwapShape->getName() == name)
            return definition->powerupSwapShape;
        for (const collapse::Shape* s : definition->shapes)
            if (s->getName() == name)
                return s;
        return nullptr;
    }

    std::shared_ptr<collapse::Match> match(const collapse::Shape* s, int orientation, Point root)
    {
        return std::make_shared<collapse::Match>(model.get(), s, orientation, root, 1, false, 0);
    }

    void expectOutline(const std::vector<Piece>& pieces)
    {
        // The count is asserted first because the loop indexes the children by the expected list.
        // A failed assertion leaves only this helper, and the calling test goes on.
        ASSERT_EQ(outlineNode->getChildrenCount(), pieces.size());
        for (size_t i = 0; i < pieces.size(); ++i)
        {
            SCOPED_TRACE(testing::Message() << "piece " << i);
            stage::Node* node = outlineNode->getChildren()[i];
            const Piece& p = pieces[i];
            if (p.corner)
            {
                auto* sprite = dynamic_cast<stage::Sprite*>(node);
                ASSERT_NE(sprite, nullptr);
                EXPECT_NE(sprite->describeContent().find("tiles_selection_corner"), std::string::npos);
            }
            else
            {
                auto* clip = dynamic_cast<stage::ClippingNode*>(node);
                ASSERT_NE(clip, nullptr);
                ASSERT_NE(clip->getStencil(), nullptr);
                // An edge is cut 0.3 of a tile shorter than the tiles it spans, which leaves room
                // for the corners: three tiles give 192 - 19.2 = 172.8.
                EXPECT_FLOAT_EQ(clip->getStencil()->getContentSize().height, p.length * S - 0.3f * S);
            }
            EXPECT_FLOAT_EQ(node->getRotation(), p.rotation);
            EXPECT_NEAR(node->getPosition().x, p.x, 1e-3f);
            EXPECT_NEAR(node->getPosition().y, p.y, 1e-3f);
        }
    }

    stage::Node* outlineNode = nullptr;
    std::unique_ptr<glazons::ShapeOutliner> outliner;
};

// Unturned, the shape is a column of three tiles with an arm of two to the right of its middle.
// That makes six outer corners and two inner ones where the arm meets the column; the upper inner
// one lies at (64 - 15.36, 128 - 15.36) = (48.64, 112.64).
TEST_F(ShapeOutlinerTest, aRightTInOrientationOneHasEightCornersAndEightEdgesTurnedAQuarter)
{
    outliner->outlineMatch(match(shape("right_T"), 1, Point(2, 1)));
    expectOutline({
        {true, 0, 0, -E, 2 * S + E},        {true, 0, 90, E, 2 * S + E},
        {true, 0, 270, S - H, 2 * S - H},   {true, 0, 90, 2 * S + E, S + E},
        {true, 0, 180, 2 * S + E, S - E},   {true, 0, 0, S - H, H},
        {true, 0, 180, E, -E},              {true, 0, 270, -E, -E},
        {false, 3, 0, -I, J},               {false, 1, 90, J, 2 * S + I},
        {false, 1, 180, I, 2 * S - J},      {false, 2, 90, S + J, S + I},
        {false, 1, 180, 2 * S + I, S - J},  {false, 2, 270, 2 * S - J, S - I},
        {false, 1, 180, I, -J},             {false, 1, 270, -J, -I},
    });
    // The node turns by 90 degrees for each step of orientation, so the piece positions above stay
    // the same for all four.
    EXPECT_FLOAT_EQ(outlineNode->getRotation(), 90.0f);
    EXPECT_EQ(outlineNode->getPosition(), view->boardTilePosition(Point(2, 1)));
}

// A column of three and a row of three share the root tile, so there is one inner corner, at
// (48.64, 48.64), and five outer ones.
TEST_F(ShapeOutlinerTest, aNarrowVHasSixCornersAndSixEdges)
{
    outliner->outlineMatch(match(shape("narrow_V"), 2, Point(1, 1)));
    expectOutline({
        {true, 0, 0, -E, 2 * S + E},   {true, 0, 90, E, 2 * S + E},     {true, 0, 270, S - H, S - H},
        {true, 0, 90, 2 * S + E, E},   {true, 0, 180, 2 * S + E, -E},   {true, 0, 270, -E, -E},
        {false, 3, 0, -I, J},          {false, 1, 90, J, 2 * S + I},    {false, 2, 180, I, 2 * S - J},
        {false, 2, 90, S + J, I},      {false, 1, 180, 2 * S + I, -J},  {false, 3, 270, 2 * S - J, -I},
    });
    EXPECT_FLOAT_EQ(outlineNode->getRotation(), 180.0f);
}

TEST_F(ShapeOutlinerTest, straightMatchesFrameTheirLength)
{
    for (int n : {2, 3, 4, 5})
    {
        SCOPED_TRACE(testing::Message() << n << "-in-a-row");
        // Each length is drawn on the same node, and expectOutline() counts its children exactly,
        // so the previous outline must be gone by then.
        outliner->setEnabled(false);
        outliner->outlineMatch(match(shape(std::to_string(n) + "-in-a-row"), 0, Point(0, 0)));
        // Centre of the last tile: 64 for two in a row, 256 for five. Only the far corners, the
        // far edge and the right edge depend on it.
        const float top = (n - 1) * S;
        expectOutline({
            {true, 0, 0, -E, top + E},  {true, 0, 90, E, top + E},   {true, 0, 180, E, -E},
            {true, 0, 270, -E, -E},     {false, n, 0, -I, J},        {false, 1, 90, J, top + I},
            {false, n, 180, I, top - J}, {false, 1, 270, -J, -I},
        });
    }
}

TEST_F(ShapeOutlinerTest, anUnknownShapeDrawsNothingButStillPlacesAndTurnsTheNode)
{
    // The match is given a plain pointer to this shape, which therefore has to live until the
    // checks are done.
    collapse::CrossShape cross(*definition()->getGeometry());
    outliner->outlineMatch(match(&cross, 3, Point(4, 3)));
    EXPECT_EQ(outlineNode->getChildrenCount(), 0u);
    EXPECT_FLOAT_EQ(outlineNode->getRotation(), 270.0f);
    EXPECT_EQ(outlineNode->getPosition(), view->boardTilePosition(Point(4, 3)));
}

TEST_F(ShapeOutlinerTest, theDashesScrollAlongTheEdgeWithoutEnd)
{
    stage::Handle<stage::Node> edge = outliner->edgeWithLength(2);
    // The edge is put under the node in the view so that its scrolling runs when the host
    // advances.
    outlineNode->addChild(edge.get());
    ASSERT_EQ(edge->getChildrenCount(), 2u);
    stage::Node* first = edge->getChildren()[0];
    stage::Node* second = edge->getChildren()[1];
    const float h = first->getContentSize().height;
    ASSERT_GT(h, 0.0f);
    EXPECT_FLOAT_EQ(first->getPosition().y, 0.3f * h);
    // The two dash pictures sit exactly one picture height apart, so the second follows the first
    // without a gap as they move.
    EXPECT_FLOAT_EQ(second->getPosition().y, -0.7f * h);
    EXPECT_EQ(edge->getContentSize(), stage::Size(S, S));
    host.advance(2.0);
    // Half a height in two seconds means, at a steady pace, a full height in four. The eight
    // seconds below are two whole rounds, so both pictures must be back at the same places.
    EXPECT_NEAR(first->getPosition().y, 0.8f * h, 0.02f * h);
    // A full scroll snaps back to the start, again and again.
    host.advance(8.0);
    EXPECT_NEAR(first->getPosition().y, 0.8f * h, 0.02f * h);
    EXPECT_NEAR(second->getPosition().y, -0.2f * h, 0.02f * h);
}

} // namespace
} // namespace korvane::test
