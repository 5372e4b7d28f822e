/*
 * Supplies defaults a booster may override: it is enabled, and recalculating leaves the targets
 * alone and reports no change.
 */
#include "collapse/Boosters/KVBooster.h"

namespace korvane::collapse {

Booster::Booster(bool hasPieceTargets) : m_hasPieceTargets(hasPieceTargets) {}

Booster::~Booster() = default;

bool Booster::enabled() { return true; }

bool Booster::recalculateTargets(const std::shared_ptr<BoardState>&) { return false; }

} // namespace korvane::collapse
