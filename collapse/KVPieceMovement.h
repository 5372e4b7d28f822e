// One piece's move in a gravity pass or a scramble.
#pragma once

#include "collapse/DataModels/Board/KVPoint.h"

#include <vector>

namespace korvane::collapse {

class PieceMovement
{
public:
    PieceMovement(const Point& from, const Point& to, bool sideFill, std::vector<Point> warpEntries,
                  std::vector<Point> warpExits, const Point& spawnEntry);
    PieceMovement(const PieceMovement&) = default;
    PieceMovement& operator=(const PieceMovement&) = default;
    virtual ~PieceMovement();

    Point from;
    Point to;
    // For a new piece spawned beyond a spawn point an earlier new piece took: that spawn point.
    Point spawnEntry;
    bool sideFill;
    // Warp cells the path passes, from `to` outwards, with their exits in the same order.
    std::vector<Point> warpEntries;
    std::vector<Point> warpExits;
};

} // namespace korvane::collapse
