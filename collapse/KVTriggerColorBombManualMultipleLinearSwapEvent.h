// A colour bomb swapped with a manual multiple line.
#pragma once

#include "collapse/KVTriggerColorBombManualPowerupSwapEvent.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace korvane::collapse {

class Piece;

class TriggerColorBombManualMultipleLinearSwapEvent : public TriggerColorBombManualPowerupSwapEvent
{
public:
    static EventType s_type;

    // The two swapped pieces in swap order; the location is the cell the second one leaves.
    TriggerColorBombManualMultipleLinearSwapEvent(std::shared_ptr<Piece> first,
                                                  std::shared_ptr<Piece> second);

    const EventType* getEventType() const override;
    std::string getDescription() override;
    std::shared_ptr<Powerup> getPowerup() override;
};

} // namespace korvane::collapse
