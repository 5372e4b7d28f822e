// The shapes of match finding in priority order, the shapes that find candidate roots, and the
// shape of the pseudo-match a powerup swap carries as a move.
#pragma once

#include <vector>

namespace korvane::collapse {

class BoardGeometry;
class Shape;

class MatchGameDefinition
{
public:
    MatchGameDefinition();
    MatchGameDefinition(std::vector<Shape*> shapes, std::vector<Shape*> rootShapes, Shape* powerupSwapShape);

    // The engine's configuration on the geometry: lines of 5, narrow V, wide V, right T, left T,
    // cross, lines of 4 and 3; lines of 3 find the roots; no powerup-swap shape. The shapes live as
    // long as the process.
    static MatchGameDefinition* createDefault(const BoardGeometry& geometry);

    std::vector<Shape*> shapes;
    std::vector<Shape*> rootShapes;
    Shape* powerupSwapShape = nullptr;
};

} // namespace korvane::collapse
