/*
 * Stores the end points and warp lists of a move; the lists arrive by value and are moved into the
 * members, which saves a second copy.
 */
#include "collapse/KVPieceMovement.h"

namespace korvane::collapse {

PieceMovement::PieceMovement(const Point& from_, const Point& to_, bool sideFill_, std::vector<Point> warpEntries_,
                             std::vector<Point> warpExits_, const Point& spawnEntry_)
    : from(from_), to(to_), spawnEntry(spawnEntry_), sideFill(sideFill_), warpEntries(std::move(warpEntries_)),
      warpExits(std::move(warpExits_))
{
}

PieceMovement::~PieceMovement() = default;

} // namespace korvane::collapse
