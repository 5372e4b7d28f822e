/*
 * Fits the V2 colour bomb swap to boxers. The constructor hands the base class the address of the
 * boxer's type tag as the kind of the combination.
 */
#include "collapse/KVTriggerColorBombBoxerSwapEvent.h"

#include "collapse/KVBoxerPowerup.h"

namespace korvane::collapse {

BoardEvent::EventType TriggerColorBombBoxerSwapEvent::s_type = 0;

TriggerColorBombBoxerSwapEvent::TriggerColorBombBoxerSwapEvent(std::shared_ptr<Piece> first,
                                                               std::shared_ptr<Piece> second)
    : TriggerColorBombPowerupSwapEventV2(std::move(first), std::move(second), &BoxerPowerup::s_type)
{}

const BoardEvent::EventType* TriggerColorBombBoxerSwapEvent::getEventType() const
{
    return &s_type;
}

std::string TriggerColorBombBoxerSwapEvent::getDescription()
{
    return describeAt("TriggerColorBombBoxerSwapEvent at ", m_location);
}

// Each call makes a separate boxer, so two pieces given the results do not share one.
std::shared_ptr<Powerup> TriggerColorBombBoxerSwapEvent::getPowerup()
{
    return std::make_shared<BoxerPowerup>();
}

} // namespace korvane::collapse
