// Blasts the rings of cells around its origin; the piece at the origin stays.
#pragma once

#include "collapse/KVPowerupEvent.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace korvane::collapse {

class Piece;

class TriggerBoxerPowerupEvent : public PowerupEvent
{
public:
    static EventType s_type;

    TriggerBoxerPowerupEvent(const Point& location, std::shared_ptr<Powerup> replacement, int radius);

    void doEvent() override;
    const EventType* getEventType() const override;
    std::string getDescription() override;

    std::shared_ptr<Powerup> getReplacement() const { return m_replacement; }
    int32_t getRadius() const { return m_radius; }

protected:
    std::shared_ptr<Powerup> m_replacement;
    int32_t m_radius;
};

} // namespace korvane::collapse
