/*
 * Holds the matched locations as a list without duplicates, in the order they were first added.
 */
#include "collapse/KVBlob.h"

#include <algorithm>

namespace korvane::collapse {

Blob::Blob(std::vector<Point> locations, int pieceType) : m_pieceType(pieceType)
{
    addLocations(locations);
}

void Blob::addLocations(const std::vector<Point>& points)
{
    for (const Point& p : points)
    {
        // Tested against the growing list, so a point repeated within the argument is dropped too.
        if (!contains(p))
            m_locations.push_back(p);
    }
}

bool Blob::contains(const Point& p) const
{
    return std::find(m_locations.begin(), m_locations.end(), p) != m_locations.end();
}

} // namespace korvane::collapse
