// A colour bomb swapped with a staged boxer: its colour becomes two-stage boxers, all fired.
#pragma once

#include "collapse/KVTriggerColorBombPowerupSwapEventV2.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace korvane::collapse {

class Piece;

class TriggerColorBombStagedBoxerSwapEvent : public TriggerColorBombPowerupSwapEventV2
{
public:
    static EventType s_type;

    // The two swapped pieces in swap order; the location is the cell the second one leaves.
    TriggerColorBombStagedBoxerSwapEvent(std::shared_ptr<Piece> first, std::shared_ptr<Piece> second);

    const EventType* getEventType() const override;
    std::string getDescription() override;
    std::shared_ptr<Powerup> getPowerup() override;
};

} // namespace korvane::collapse
