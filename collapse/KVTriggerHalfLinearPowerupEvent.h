// A one-sided line for a game's combinations: one beam, nothing counted, its origin untouched.
#pragma once

#include "collapse/KVPowerupEvent.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace korvane::collapse {

class Piece;

class TriggerHalfLinearPowerupEvent : public PowerupEvent
{
public:
    static EventType s_type;

    TriggerHalfLinearPowerupEvent(const Point& location, const Point& direction);

    void doEvent() override;
    const EventType* getEventType() const override;
    std::string getDescription() override;

    const Point& getDirection() const { return m_direction; }
    int32_t getReach() const { return m_reach; }

protected:
    Point m_direction;
    int32_t m_reach = 0;
};

} // namespace korvane::collapse
