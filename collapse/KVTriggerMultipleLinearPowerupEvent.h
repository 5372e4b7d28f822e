// Fires one full line per rotation from its origin; a replacement given to it is lost.
#pragma once

#include "collapse/KVPowerupEvent.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace korvane::collapse {

class Piece;

class TriggerMultipleLinearPowerupEvent : public PowerupEvent
{
public:
    static EventType s_type;

    TriggerMultipleLinearPowerupEvent(const Point& location, std::vector<uint32_t> rotations,
                                      std::shared_ptr<Powerup> replacement);

    void doEvent() override;
    const EventType* getEventType() const override;
    std::string getDescription() override;

    const std::vector<uint32_t>& getRotations() const { return m_rotations; }

protected:
    std::vector<uint32_t> m_rotations;
    std::shared_ptr<Powerup> m_replacement;
};

} // namespace korvane::collapse
