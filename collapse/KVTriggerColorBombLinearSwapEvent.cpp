/*
 * Fits the colour bomb swap to line powerups. The base class uses the type tag passed by the
 * constructor to tell the line piece from the bomb, and calls getPowerup once for each plain piece
 * of the line piece's colour.
 */
#include "collapse/KVTriggerColorBombLinearSwapEvent.h"

#include "collapse/KVLinearPowerup.h"

namespace korvane::collapse {

BoardEvent::EventType TriggerColorBombLinearSwapEvent::s_type = 0;

TriggerColorBombLinearSwapEvent::TriggerColorBombLinearSwapEvent(std::shared_ptr<Piece> first,
                                                                 std::shared_ptr<Piece> second)
    : TriggerColorBombPowerupSwapEvent(std::move(first), std::move(second), &LinearPowerup::s_type)
{}

const BoardEvent::EventType* TriggerColorBombLinearSwapEvent::getEventType() const
{
    return &s_type;
}

std::string TriggerColorBombLinearSwapEvent::getDescription()
{
    return describeAt("TriggerColorBombLinearSwapEvent at ", m_location);
}

std::shared_ptr<Powerup> TriggerColorBombLinearSwapEvent::getPowerup()
{
    return std::make_shared<LinearPowerup>();
}

} // namespace korvane::collapse
