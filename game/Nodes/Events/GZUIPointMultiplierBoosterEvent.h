// The score-multiplier cannon: a dipster flies to the middle of the screen, bursts into stars and
// leaves the multiplier, which shrinks into the score bar.
#pragma once

#include "levelnodes/Events/KVUIEvent.h"
#include "platform/stage/Geometry.h"

namespace korvane::glazons {

class UIPointMultiplierBoosterEvent : public levelnodes::UIEvent
{
public:
    static constexpr const char* kScoreBarName = "scoreBar";

    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                   Completion done) const override;

protected:
    virtual stage::Vector2 fireOrigin(const levelnodes::LevelController* controller, int position) const;
};

} // namespace korvane::glazons
