// The outline drawn around a hinted match. The generic one draws nothing; clearing empties its node.
#pragma once

#include "platform/stage/Node.h"

#include <memory>

namespace korvane::collapse {
class Match;
}

namespace korvane::levelnodes {

class BoardView;

class ShapeOutliner
{
public:
    ShapeOutliner(stage::Node* outlineNode, float tileSize, BoardView* boardView)
        : m_outlineNode(outlineNode), m_tileSize(tileSize), m_boardView(boardView)
    {
    }
    ShapeOutliner(const ShapeOutliner&) = delete;
    ShapeOutliner& operator=(const ShapeOutliner&) = delete;
    virtual ~ShapeOutliner() = default;

    virtual void outlineMatch(std::shared_ptr<collapse::Match> match) { (void)match; }
    // Removes every child of the outline node.
    virtual void clearOutline();

    // Disabling empties the outline node itself, whatever a derived clearOutline does.
    void setEnabled(bool enabled);

    stage::Node* getOutlineNode() const { return m_outlineNode.get(); }
    float getTileSize() const { return m_tileSize; }
    BoardView* getBoardView() const { return m_boardView; }

protected:
    // Held: the node may be moved under another parent, which can go before this object.
    stage::Handle<stage::Node> m_outlineNode;
    float m_tileSize;
    BoardView* m_boardView;
};

} // namespace korvane::levelnodes
