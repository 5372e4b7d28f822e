// Two swapped line powerups: two different lines through one cell.
#pragma once

#include "collapse/KVPowerupEvent.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace korvane::collapse {

class Piece;

class TriggerDoubleLinearPowerupEvent : public PowerupEvent
{
public:
    static EventType s_type;

    // The two swapped pieces in swap order; the location is the cell the second one leaves.
    TriggerDoubleLinearPowerupEvent(std::shared_ptr<Piece> first, std::shared_ptr<Piece> second);

    void doEvent() override;
    const EventType* getEventType() const override;
    std::string getDescription() override;

    const Point& getFirstLocation() const { return m_firstLocation; }
    const std::vector<int32_t>& getRotations() const { return m_rotations; }

protected:
    Point m_firstLocation;
    std::vector<int32_t> m_rotations;
};

} // namespace korvane::collapse
