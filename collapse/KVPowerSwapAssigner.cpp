/*
 * Default assigner that yields no event for any pair; a subclass overrides getEvent to supply one.
 */
#include "collapse/KVPowerSwapAssigner.h"

namespace korvane::collapse {

PowerSwapAssigner::~PowerSwapAssigner() = default;

std::shared_ptr<BoardEvent> PowerSwapAssigner::getEvent(std::shared_ptr<Piece>, std::shared_ptr<Piece>)
{
    return nullptr;
}

} // namespace korvane::collapse
