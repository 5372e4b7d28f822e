// A named family of cell patterns, laid in every orientation the geometry allows. Shapes are
// immutable and live as long as the process.
#pragma once

#include "collapse/DataModels/Board/KVPoint.h"

#include <string>
#include <vector>

namespace korvane::collapse {

class BoardGeometry;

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

// L cells in a straight line, one orientation per half direction: "3-in-a-row" and so on.
class LinearShape : public Shape
{
public:
    LinearShape(const BoardGeometry& geometry, int length);
    bool isLinear() const override;
};

// Two arms of two from the root, along neighbouring directions: an L with its corner on the root.
class NarrowVShape : public Shape
{
public:
    explicit NarrowVShape(const BoardGeometry& geometry);
    bool isLinear() const override;
};

// Two arms of two from the root, two directions apart (on the square grid a line of five).
class WideVShape : public Shape
{
public:
    explicit WideVShape(const BoardGeometry& geometry);
    bool isLinear() const override;
};

// A bar of three with a stem of two from its middle, the stem one direction on.
class RightTShape : public Shape
{
public:
    explicit RightTShape(const BoardGeometry& geometry);
    bool isLinear() const override;
};

// A bar of three with a stem of two from its middle, the stem two directions on.
class LeftTShape : public Shape
{
public:
    explicit LeftTShape(const BoardGeometry& geometry);
    bool isLinear() const override;
};

// A plus sign whose lower arm is the root.
class CrossShape : public Shape
{
public:
    explicit CrossShape(const BoardGeometry& geometry);
    bool isLinear() const override;
};

} // namespace korvane::collapse
