// One beam from the origin along every direction that is not vertical.
#pragma once

#include "collapse/KVManualPowerup.h"
#include "collapse/KVPowerupEvent.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace korvane::collapse {

class Piece;

class TriggerManualMultipleLinearPowerupEvent : public PowerupEvent
{
public:
    static EventType s_type;

    // Holds its powerup so that the direction list is still there when the event runs.
    TriggerManualMultipleLinearPowerupEvent(const Point& location, std::shared_ptr<ManualPowerup> powerup);

    void doEvent() override;
    const EventType* getEventType() const override;
    std::string getDescription() override;

    std::shared_ptr<ManualPowerup> getPowerup() const { return m_powerup; }

protected:
    std::shared_ptr<ManualPowerup> m_powerup;
};

} // namespace korvane::collapse
