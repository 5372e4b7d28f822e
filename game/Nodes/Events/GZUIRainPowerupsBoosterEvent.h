// The powerup-rain cannon: a dipster per target flies from the cannon, and each target's new
// powerup is presented where it lands.
#pragma once

#include "levelnodes/Events/KVUIEvent.h"
#include "platform/stage/Geometry.h"

namespace korvane::glazons {

class UIRainPowerupsBoosterEvent : public levelnodes::UIEvent
{
public:
    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                   Completion done) const override;

protected:
    virtual stage::Vector2 fireOrigin(const levelnodes::LevelController* controller, int position) const;
};

} // namespace korvane::glazons
