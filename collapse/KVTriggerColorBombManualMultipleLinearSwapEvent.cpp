/*
 * Fits the manual colour bomb swap to the multiple-line kind. The constructor's type tag tells the
 * base class which piece is the combination. In doEvent the base class calls getPowerup for that
 * piece and again for each piece it converts, so every call has to return a new object.
 */
#include "collapse/KVTriggerColorBombManualMultipleLinearSwapEvent.h"

#include "collapse/KVManualMultipleLinearPowerup.h"

namespace korvane::collapse {

BoardEvent::EventType TriggerColorBombManualMultipleLinearSwapEvent::s_type = 0;

TriggerColorBombManualMultipleLinearSwapEvent::TriggerColorBombManualMultipleLinearSwapEvent(
    std::shared_ptr<Piece> first, std::shared_ptr<Piece> second)
    : TriggerColorBombManualPowerupSwapEvent(std::move(first), std::move(second),
                                             &ManualMultipleLinearPowerup::s_type)
{}

const BoardEvent::EventType* TriggerColorBombManualMultipleLinearSwapEvent::getEventType() const
{
    return &s_type;
}

std::string TriggerColorBombManualMultipleLinearSwapEvent::getDescription()
{
    return describeAt("TriggerColorBombManualMultipleLinearSwapEvent at ", m_location);
}

std::shared_ptr<Powerup> TriggerColorBombManualMultipleLinearSwapEvent::getPowerup()
{
    return std::make_shared<ManualMultipleLinearPowerup>();
}

} // namespace korvane::collapse
