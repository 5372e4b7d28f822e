/*
 * Draws the outline of a match from corner sprites and clipped edges of moving dashes.
 * outlineMatch picks a layout by the shape's name, with the root cell at the origin and the other
 * cells at multiples of the tile size. It then moves the outline node to the root's tile and turns
 * it, so one layout serves each orientation. Straight matches go through linearOutlineNode, and
 * both paths build their edges with edgeWithLength.
 */
#include "game/Controllers/UI/GZShapeOutliner.h"

#include "collapse/KVMatch.h"
#include "collapse/KVShape.h"
#include "levelnodes/Views/KVBoardView.h"
#include "platform/stage/Actions.h"
#include "platform/stage/ClippingNode.h"
#include "platform/stage/Sprite.h"

#include <string>

namespace korvane::glazons {

void ShapeOutliner::addCorner(stage::Node* parent, float rotation, float x, float y)
{
    stage::Sprite* corner = stage::Sprite::create(kCornerImage);
    // A missing image leaves a gap here, but the rest of the outline is still drawn.
    if (corner == nullptr)
        return;
    corner->setPosition(x, y);
    corner->setRotation(rotation);
    parent->addChild(corner);
}

void ShapeOutliner::addEdge(stage::Node* parent, int length, float rotation, float x, float y)
{
    stage::Node* edge = edgeWithLength(length);
    if (edge == nullptr)
        return;
    edge->setPosition(x, y);
    // Turns the stencil and the dashes' direction of travel together, so opposite sides, set 180
    // degrees apart, scroll in opposite directions.
    edge->setRotation(rotation);
    parent->addChild(edge);
}

void ShapeOutliner::outlineMatch(std::shared_ptr<collapse::Match> match)
{
    if (!match || !m_outlineNode)
        return;
    stage::Node* node = m_outlineNode.get();
    const float S = m_tileSize;
    const float E = 0.3f * S;
    const float H = 0.8f * E;
    const float I = 0.55f * S;
    const float J = 0.5f * E;
    const std::string name = match->getShape() != nullptr ? match->getShape()->getName() : std::string();
    if (name == "2-in-a-row" || name == "3-in-a-row" || name == "4-in-a-row" || name == "5-in-a-row")
    {
        // The leading digit is the length: "4-in-a-row" gives 4.
        linearOutlineNode(name[0] - '0', node);
    }
    else if (name == "narrow_V")
    {
        // Two arms of three cells meet at the root, one along y and one along x. Corners and edges
        // are both listed walking round from the upper end of the y arm.
        addCorner(node, 0, -E, 2 * S + E);
        addCorner(node, 90, E, 2 * S + E);
        // The inner corner between the arms, at (76, 76) for a tile of 100.
        addCorner(node, 270, S - H, S - H);
        addCorner(node, 90, 2 * S + E, E);
        addCorner(node, 180, 2 * S + E, -E);
        addCorner(node, 270, -E, -E);
        addEdge(node, 3, 0, -I, J);
        addEdge(node, 1, 90, J, 2 * S + I);
        addEdge(node, 2, 180, I, 2 * S - J);
        addEdge(node, 2, 90, S + J, I);
        addEdge(node, 1, 180, 2 * S + I, -J);
        addEdge(node, 3, 270, 2 * S - J, -I);
    }
    else if (name == "right_T")
    {
        // A column of three cells with an arm of two more leaving its middle cell along x, which
        // makes two inner corners, at (76, 176) and (76, 24) for a tile of 100.
        addCorner(node, 0, -E, 2 * S + E);
        addCorner(node, 90, E, 2 * S + E);
        addCorner(node, 270, S - H, 2 * S - H);
        addCorner(node, 90, 2 * S + E, S + E);
        addCorner(node, 180, 2 * S + E, S - E);
        addCorner(node, 0, S - H, H);
        addCorner(node, 180, E, -E);
        addCorner(node, 270, -E, -E);
        addEdge(node, 3, 0, -I, J);
        addEdge(node, 1, 90, J, 2 * S + I);
        addEdge(node, 1, 180, I, 2 * S - J);
        addEdge(node, 2, 90, S + J, S + I);
        addEdge(node, 1, 180, 2 * S + I, S - J);
        addEdge(node, 2, 270, 2 * S - J, S - I);
        addEdge(node, 1, 180, I, -J);
        addEdge(node, 1, 270, -J, -I);
    }
    // Any other shape draws nothing, but the node is still placed and turned.
    if (m_boardView != nullptr)
        node->setPosition(m_boardView->boardTilePosition(match->getRoot()));
    // Quarter turns about the root: orientation 3 gives 270 degrees.
    node->setRotation(static_cast<float>(match->getOrientation()) * 90.0f);
}

void ShapeOutliner::linearOutlineNode(int length, stage::Node* parent)
{
    if (parent == nullptr)
        return;
    const float S = m_tileSize;
    const float E = 0.3f * S;
    const float I = 0.55f * S;
    const float J = 0.5f * E;
    // Distance from the root to the last cell, hence one less than the length: 4 cells of 100 give
    // 300, and the far corners sit at 330.
    const float top = static_cast<float>(length - 1) * S;
    addCorner(parent, 0, -E, top + E);
    addCorner(parent, 90, E, top + E);
    addCorner(parent, 180, E, -E);
    addCorner(parent, 270, -E, -E);
    addEdge(parent, length, 0, -I, J);
    addEdge(parent, 1, 90, J, top + I);
    addEdge(parent, length, 180, I, top - J);
    addEdge(parent, 1, 270, -J, -I);
}

stage::Node* ShapeOutliner::edgeWithLength(int length)
{
    const float S = m_tileSize;
    // The stencil shows the edge's length less the corners' share; the engine's sprites have no
    // texture rectangle, so the visible part is the rectangle itself.
    stage::Sprite* stencil = stage::Sprite::createRectangle(
        stage::Rgb{255, 255, 255}, stage::Size(S, static_cast<float>(length) * S - 0.3f * S));
    stage::ClippingNode* clip = stage::ClippingNode::create(stencil);
    if (clip == nullptr)
        return nullptr;
    clip->setContentSize(stage::Size(S, S));
    // The two shares differ by exactly 1, so the copies lie end to end, one image height apart.
    for (float share : {0.3f, -0.7f})
    {
        stage::Sprite* dashes = stage::Sprite::create(kStraightImage);
        if (dashes == nullptr)
            continue;
        const float h = dashes->getContentSize().height;
        dashes->setPosition(0.0f, share * h);
        // Each copy glides by its own height in 4 seconds and then jumps back in no time. At that
        // moment the lower copy stands where the upper one began, so the jump does not show.
        dashes->runAction(stage::RepeatForever::create(stage::Sequence::create(
            {stage::MoveBy::create(4.0f, stage::Vector2(0.0f, h)), stage::MoveBy::create(0.0f, stage::Vector2(0.0f, -h))})));
        clip->addChild(dashes);
    }
    return clip;
}

} // namespace korvane::glazons
