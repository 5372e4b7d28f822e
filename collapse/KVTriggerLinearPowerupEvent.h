// Clears the line through its origin along one axis, both ways, up to the first stopper.
#pragma once

#include "collapse/KVPowerupEvent.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace korvane::collapse {

class Piece;

class TriggerLinearPowerupEvent : public PowerupEvent
{
public:
    static EventType s_type;

    TriggerLinearPowerupEvent(const Point& location, int rotation, std::shared_ptr<Powerup> replacement);
    TriggerLinearPowerupEvent(const Point& location, int rotation, int range,
                              std::shared_ptr<Powerup> replacement);

    void doEvent() override;
    const EventType* getEventType() const override;
    std::string getDescription() override;

    int32_t getRotation() const { return m_rotation; }
    int32_t getRange() const { return m_range; }
    std::shared_ptr<Powerup> getReplacement() const { return m_replacement; }
    // The presentation sizes the beam on either side of the origin by these.
    int32_t getReachForward() const { return m_reachForward; }
    int32_t getReachBackward() const { return m_reachBackward; }
    bool getSkipOrigin() const { return m_skipOrigin; }
    void setSkipOrigin(bool skip) { m_skipOrigin = skip; }

protected:
    int32_t m_rotation;
    int32_t m_range;
    std::shared_ptr<Powerup> m_replacement;
    int32_t m_reachForward = 0;
    int32_t m_reachBackward = 0;
    bool m_skipOrigin = false;
};

} // namespace korvane::collapse
