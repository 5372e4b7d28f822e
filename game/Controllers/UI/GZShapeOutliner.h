// The game's outline of a hinted match: corner pieces and edges of scrolling dashes around the
// match's cells, laid out for the shape's root orientation and turned to the match's orientation.
#pragma once

#include "levelnodes/Controllers/KVShapeOutliner.h"

namespace korvane::glazons {

class ShapeOutliner : public levelnodes::ShapeOutliner
{
public:
    static constexpr const char* kCornerImage = "Glazons/level/shapeOutline/tiles_selection_corner.png";
    static constexpr const char* kStraightImage = "Glazons/level/shapeOutline/tiles_selection_straight.png";

    ShapeOutliner(stage::Node* outlineNode, float tileSize, levelnodes::BoardView* boardView)
        : levelnodes::ShapeOutliner(outlineNode, tileSize, boardView)
    {
    }

    void outlineMatch(std::shared_ptr<collapse::Match> match) override;

    // The outline of a straight match of `length` cells along y, from the root cell.
    void linearOutlineNode(int length, stage::Node* parent);
    // An edge `length` cells long whose dashes scroll along it without end.
    stage::Node* edgeWithLength(int length);

private:
    void addCorner(stage::Node* parent, float rotation, float x, float y);
    void addEdge(stage::Node* parent, int length, float rotation, float x, float y);
};

} // namespace korvane::glazons
