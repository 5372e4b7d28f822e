/*
 * Plugs staged boxers into the V2 colour bomb swap by giving its constructor the kind's type
 * pointer and overriding getPowerup, which the base leaves pure.
 */
#include "collapse/KVTriggerColorBombStagedBoxerSwapEvent.h"

#include "collapse/KVStagedBoxerPowerup.h"

namespace korvane::collapse {

BoardEvent::EventType TriggerColorBombStagedBoxerSwapEvent::s_type = 0;

TriggerColorBombStagedBoxerSwapEvent::TriggerColorBombStagedBoxerSwapEvent(std::shared_ptr<Piece> first,
                                                                           std::shared_ptr<Piece> second)
    : TriggerColorBombPowerupSwapEventV2(std::move(first), std::move(second), &StagedBoxerPowerup::s_type)
{}

// The address is specific to this class, so it tells the event apart even though the sibling
// classes' s_type also start at 0.
const BoardEvent::EventType* TriggerColorBombStagedBoxerSwapEvent::getEventType() const
{
    return &s_type;
}

std::string TriggerColorBombStagedBoxerSwapEvent::getDescription()
{
    return describeAt("TriggerColorBombStagedBoxerSwapEvent at ", m_location);
}

std::shared_ptr<Powerup> TriggerColorBombStagedBoxerSwapEvent::getPowerup()
{
    return std::make_shared<StagedBoxerPowerup>(2);
}

} // namespace korvane::collapse
