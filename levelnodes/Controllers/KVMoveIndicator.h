// Animates a hinted swap on the board: the moving piece nudges toward its target while the other
// pieces of the match it would form wiggle. Every hint action carries one tag and runs on the
// piece's display node, so stopping a hint never touches the piece node's own moves.
#pragma once

#include "collapse/DataModels/Board/KVPoint.h"
#include "levelnodes/Nodes/KVPieceNode.h"
#include "platform/stage/Counted.h"

#include <memory>
#include <vector>

namespace korvane::collapse {
class Swap;
}

namespace korvane::levelnodes {

class BoardView;
class MoveIndicator
{
public:
    static constexpr int kHintActionTag = 12345;
    static constexpr unsigned kHintRepeats = 65535;

    explicit MoveIndicator(BoardView* boardView) : m_boardView(boardView) {}
    MoveIndicator(const MoveIndicator&) = delete;
    MoveIndicator& operator=(const MoveIndicator&) = delete;
    virtual ~MoveIndicator() = default;

    virtual void animateStartPiece(PieceNode* node, const collapse::Point& from, const collapse::Point& to);
    virtual void animateMatchPiece(PieceNode* node);
    // Eases every animated node back to rest and forgets it.
    virtual void clearSuggestion();

    void highlightSwap(const std::shared_ptr<collapse::Swap>& swap);
    // Disabling clears the hint; enabling waits for the next one.
    void setEnabled(bool enabled);

    // Held so that a node the board drops meanwhile can still be put back to rest.
    const std::vector<stage::Handle<PieceNode>>& getAnimatedNodes() const { return m_nodes; }

protected:
    BoardView* m_boardView;
    std::vector<stage::Handle<PieceNode>> m_nodes;
};

} // namespace korvane::levelnodes
