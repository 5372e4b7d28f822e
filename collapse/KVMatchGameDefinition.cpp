/*
 * Assembles the set of shapes that match finding works with, either from given lists or as the
 * default set for a geometry. The definition holds plain pointers and does not delete the shapes.
 */
#include "collapse/KVMatchGameDefinition.h"

#include "collapse/KVShape.h"

namespace korvane::collapse {

MatchGameDefinition::MatchGameDefinition() = default;

MatchGameDefinition::MatchGameDefinition(std::vector<Shape*> shapes_, std::vector<Shape*> rootShapes_,
                                         Shape* powerupSwapShape_)
    : shapes(std::move(shapes_)), rootShapes(std::move(rootShapes_)), powerupSwapShape(powerupSwapShape_)
{
}

MatchGameDefinition* MatchGameDefinition::createDefault(const BoardGeometry& geometry)
{
    // One object serves both lists, so the line of 3 that finds roots is the same shape that comes
    // last in priority.
    auto* three = new LinearShape(geometry, 3);
    auto* definition = new MatchGameDefinition();
    definition->shapes = {new LinearShape(geometry, 5), new NarrowVShape(geometry), new WideVShape(geometry),
                          new RightTShape(geometry),    new LeftTShape(geometry),   new CrossShape(geometry),
                          new LinearShape(geometry, 4), three};
    definition->rootShapes = {three};
    return definition;
}

} // namespace korvane::collapse
