/*
 * Fits the manual colour bomb swap to single lines, giving each powerup it makes a random
 * direction. The base class asks for a powerup per piece, so the lines of one swap may run
 * differently.
 */
#include "collapse/KVTriggerColorBombManualLinearSwapEvent.h"

#include "collapse/KVManualLinearPowerup.h"
#include "platform/system/Random.h"

namespace korvane::collapse {

BoardEvent::EventType TriggerColorBombManualLinearSwapEvent::s_type = 0;

TriggerColorBombManualLinearSwapEvent::TriggerColorBombManualLinearSwapEvent(std::shared_ptr<Piece> first,
                                                                             std::shared_ptr<Piece> second)
    : TriggerColorBombManualPowerupSwapEvent(std::move(first), std::move(second),
                                             &ManualLinearPowerup::s_type)
{}

const BoardEvent::EventType* TriggerColorBombManualLinearSwapEvent::getEventType() const
{
    return &s_type;
}

std::string TriggerColorBombManualLinearSwapEvent::getDescription()
{
    return describeAt("TriggerColorBombManualLinearSwapEvent at ", m_location);
}

std::shared_ptr<Powerup> TriggerColorBombManualLinearSwapEvent::getPowerup()
{
    auto powerup = std::make_shared<ManualLinearPowerup>();
    std::vector<Point> all = directions();
    // The shuffle works on a local copy, whose first entry becomes the direction. With an empty
    // list none is added.
    platform::random::shuffle(all.begin(), all.end());
    if (!all.empty())
        powerup->getDirections().push_back(all.front());
    return powerup;
}

} // namespace korvane::collapse
