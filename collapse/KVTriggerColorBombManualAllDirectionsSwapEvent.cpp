/*
 * Fits the manual colour bomb swap to the all-directions kind. The type tag lets the base class
 * find which of the two pieces is the combination, and its doEvent then calls getPowerup up to
 * four times: once for that piece and once for each of at most three converted ones.
 */
#include "collapse/KVTriggerColorBombManualAllDirectionsSwapEvent.h"

#include "collapse/KVManualAllDirectionsPowerup.h"

namespace korvane::collapse {

BoardEvent::EventType TriggerColorBombManualAllDirectionsSwapEvent::s_type = 0;

TriggerColorBombManualAllDirectionsSwapEvent::TriggerColorBombManualAllDirectionsSwapEvent(
    std::shared_ptr<Piece> first, std::shared_ptr<Piece> second)
    : TriggerColorBombManualPowerupSwapEvent(std::move(first), std::move(second),
                                             &ManualAllDirectionsPowerup::s_type)
{}

const BoardEvent::EventType* TriggerColorBombManualAllDirectionsSwapEvent::getEventType() const
{
    return &s_type;
}

std::string TriggerColorBombManualAllDirectionsSwapEvent::getDescription()
{
    return describeAt("TriggerColorBombManualAllDirectionsSwapEvent at ", m_location);
}

std::shared_ptr<Powerup> TriggerColorBombManualAllDirectionsSwapEvent::getPowerup()
{
    return std::make_shared<ManualAllDirectionsPowerup>();
}

} // namespace korvane::collapse
