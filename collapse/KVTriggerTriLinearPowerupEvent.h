// Two swapped line powerups firing a full line along every axis through one cell.
#pragma once

#include "collapse/KVPowerupEvent.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace korvane::collapse {

class Piece;

class TriggerTriLinearPowerupEvent : public PowerupEvent
{
public:
    static EventType s_type;

    // The two swapped pieces in swap order; the location is the cell the second one leaves.
    TriggerTriLinearPowerupEvent(std::shared_ptr<Piece> first, std::shared_ptr<Piece> second);

    void doEvent() override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
};

} // namespace korvane::collapse
