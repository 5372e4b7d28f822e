/*
 * Fits the colour bomb swap to the multiple-line kind. The base class compares the type tag with
 * the first piece's powerup to sort the pair, then calls getPowerup for each plain piece of the
 * combination's colour, so each gets its own object.
 */
#include "collapse/KVTriggerColorBombMultipleLinearSwapEvent.h"

#include "collapse/KVMultipleLinearPowerup.h"

namespace korvane::collapse {

BoardEvent::EventType TriggerColorBombMultipleLinearSwapEvent::s_type = 0;

TriggerColorBombMultipleLinearSwapEvent::TriggerColorBombMultipleLinearSwapEvent(
    std::shared_ptr<Piece> first, std::shared_ptr<Piece> second)
    : TriggerColorBombPowerupSwapEvent(std::move(first), std::move(second), &MultipleLinearPowerup::s_type)
{}

const BoardEvent::EventType* TriggerColorBombMultipleLinearSwapEvent::getEventType() const
{
    return &s_type;
}

std::string TriggerColorBombMultipleLinearSwapEvent::getDescription()
{
    return describeAt("TriggerColorBombMultipleLinearSwapEvent at ", m_location);
}

std::shared_ptr<Powerup> TriggerColorBombMultipleLinearSwapEvent::getPowerup()
{
    return std::make_shared<MultipleLinearPowerup>();
}

} // namespace korvane::collapse
