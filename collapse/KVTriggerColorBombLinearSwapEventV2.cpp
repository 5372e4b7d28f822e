/*
 * Fits the V2 colour bomb swap to line powerups: the constructor names the kind by the address of
 * its type tag, and getPowerup makes the powerups.
 */
#include "collapse/KVTriggerColorBombLinearSwapEventV2.h"

#include "collapse/KVLinearPowerup.h"

namespace korvane::collapse {

BoardEvent::EventType TriggerColorBombLinearSwapEventV2::s_type = 0;

TriggerColorBombLinearSwapEventV2::TriggerColorBombLinearSwapEventV2(std::shared_ptr<Piece> first,
                                                                     std::shared_ptr<Piece> second)
    : TriggerColorBombPowerupSwapEventV2(std::move(first), std::move(second), &LinearPowerup::s_type)
{}

const BoardEvent::EventType* TriggerColorBombLinearSwapEventV2::getEventType() const
{
    return &s_type;
}

std::string TriggerColorBombLinearSwapEventV2::getDescription()
{
    return describeAt("TriggerColorBombLinearSwapEventV2 at ", m_location);
}

// Each call makes a separate object, so two pieces given the results do not share one.
std::shared_ptr<Powerup> TriggerColorBombLinearSwapEventV2::getPowerup()
{
    return std::make_shared<LinearPowerup>();
}

} // namespace korvane::collapse
