// A named family of cell patterns, laid in every orientation the geometry allows.
#pragma once

#include "collapse/DataModels/Board/KVPoint.h"

#include <string>
#include <vector>

namespace korvane::collapse {

class Shape
{
public:
    using Orientation = std::vector<Point>;

    virtual ~Shape();
    virtual bool isLinear() const = 0;

    const std::vector<Orientation>& getOrientations() const { return m_orientations; }
    const std::string& getName() const { return m_name; }

protected:
    Shape(std::string name, std::vector<Orientation> orientations);

    // The first offset of every orientation is (0, 0): the root is a cell of the shape.
    std::vector<Orientation> m_orientations;
    std::string m_name;
};

} // namespace korvane::collapse
