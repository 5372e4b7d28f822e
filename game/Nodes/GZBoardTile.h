// The game's view of one board cell: the background whose border follows which neighbours hold
// cells, the cell's obstacles and decorations (honey layers, punk cubes, yetis, bears, ladybug
// cages, moles, warp zones, conveyor markers) and the blinking highlight. The decoration node
// and the cell layer node sit at the tile's board position; the board view puts them into its
// decoration layer (above the pieces) and its cell layer (below them).
#pragma once

#include "levelnodes/Nodes/KVBoardTile.h"
#include "platform/stage/Counted.h"

#include <functional>
#include <string>

namespace skeleton {
class SkeletonAnimation;
}

namespace korvane::glazons {

class BoardTile : public levelnodes::BoardTile
{
public:
    using Completion = std::function<void()>;

    static constexpr const char* kPunkNodeName = "GLAZONS_CELL_PUNK_NODE";
    static constexpr const char* kYetiNodeName = "GLAZONS_CELL_YETI_NODE";
    static constexpr const char* kLadybugNodeName = "GLAZONS_CELL_LADYBUG_NODE";
    static constexpr const char* kHighlightName = "GLAZONS_CELL_HIGHLIGHT";
    static constexpr const char* kWarpEntryNodeName = "GLAZONS_CELL_WARPENTRY_NODE";
    static constexpr const char* kWarpExitNodeName = "GLAZONS_CELL_WARPEXIT_NODE";
    static constexpr const char* kWarpEntryAnimationName = "GLAZONS_CELL_WARPENTRY_ANIMATION";
    static constexpr const char* kWarpExitAnimationName = "GLAZONS_CELL_WARPEXIT_ANIMATION";
    static constexpr const char* kConveyorNodeName = "GLAZONS_CELL_CONVEYOR_NODE";
    static constexpr const char* kMoleName = "moleAnimation";
    static constexpr int kMoleLoopTag = 100;

    // Null, keeping nothing, when the initialisation refuses.
    static BoardTile* createWithCell(levelnodes::BoardView* view, std::shared_ptr<collapse::Cell> cell);

    bool initWithCell(levelnodes::BoardView* view, const collapse::Point& location,
                      std::shared_ptr<collapse::Cell> cell) override;
    void createCell() override;
    void updateDecorations() override;
    void createCellAnimation() override;

    // Shows each frame piece of the node by the neighbour mask; the last two pieces are optional.
    static void configureVisibilityGrid(stage::Node* node, int mask);

    void highlightTile();
    void cancelHighlight();
    skeleton::SkeletonAnimation* getBearAnimation();
    void runBearAnimation(skeleton::SkeletonAnimation* bear);
    void onIdleBearAnimationEnded(int track, int loopCount, skeleton::SkeletonAnimation* bear);
    skeleton::SkeletonAnimation* getLadybugAnimation();
    void updateMoles();
    void showMoles(float delay, Completion done);
    void hideMoles(Completion done);
    void moleHit();
    void updatePunks();
    void punkHitReceived();
    void updateYetis();
    void yetiHit();
    std::string getNodeName(int layer) const;
    void removeHoneyImages();
    void updateHoney();

    stage::Node* getDecorationNode() const { return m_decorationNode.get(); }
    stage::Node* getCellLayerNode() const { return m_cellLayerNode.get(); }
    bool isPassthrough() const { return m_passthrough; }
    bool isReleased() const { return m_released; }
    void setReleased(bool released) { m_released = released; }
    skeleton::SkeletonAnimation* getMoleAnimation() const { return m_moleAnimation; }

    const char* className() const override { return "glazons::BoardTile"; }

private:
    stage::Node* decorationParent() const;
    stage::Vector2 decorationPosition(const stage::Vector2& offset) const;
    void addWarp(bool entry);

    // Not children of the tile: the board view gives them their parents, the tile keeps them.
    stage::Handle<stage::Node> m_decorationNode;
    stage::Handle<stage::Node> m_cellLayerNode;
    bool m_passthrough = false;
    bool m_released = false;
    // Held by their parents in the tree.
    skeleton::SkeletonAnimation* m_moleAnimation = nullptr;
    skeleton::SkeletonAnimation* m_bearAnimation = nullptr;
};

} // namespace korvane::glazons
