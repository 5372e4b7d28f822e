// A colour bomb swapped with a secret agent: its colour becomes unfired secret agents.
#pragma once

#include "collapse/KVTriggerColorBombPowerupSwapEvent.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace korvane::collapse {

class Piece;

class TriggerColorBombSecretAgentSwapEvent : public TriggerColorBombPowerupSwapEvent
{
public:
    static EventType s_type;

    // The two swapped pieces in swap order; the location is the cell the second one leaves.
    TriggerColorBombSecretAgentSwapEvent(std::shared_ptr<Piece> first, std::shared_ptr<Piece> second);

    const EventType* getEventType() const override;
    std::string getDescription() override;
    std::shared_ptr<Powerup> getPowerup() override;
};

} // namespace korvane::collapse
