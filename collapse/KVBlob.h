// A group of matched pieces of one colour that waits on the board until the player taps it.
#pragma once

#include "collapse/DataModels/Board/KVPoint.h"

#include <vector>

namespace korvane::collapse {

class Blob
{
public:
    Blob(std::vector<Point> locations, int pieceType);

    // Appends each point that the blob does not hold yet.
    void addLocations(const std::vector<Point>& points);
    bool contains(const Point& p) const;

    const std::vector<Point>& getLocations() const { return m_locations; }
    int getPieceType() const { return m_pieceType; }

private:
    std::vector<Point> m_locations;
    int m_pieceType;
};

} // namespace korvane::collapse
