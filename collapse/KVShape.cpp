#include "collapse/KVShape.h"

namespace korvane::collapse {

Shape::Shape(std::string name, std::vector<Orientation> orientations)
    : m_orientations(std::move(orientations)), m_name(std::move(name))
{
}

Shape::~Shape() = default;

} // namespace korvane::collapse
