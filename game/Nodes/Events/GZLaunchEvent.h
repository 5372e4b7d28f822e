// A launched piece: its cell flashes in the piece's colour.
#pragma once

#include "levelnodes/Events/KVUIEvent.h"
#include "platform/stage/Geometry.h"

namespace korvane::glazons {

class LaunchEvent : public levelnodes::UIEvent
{
public:
    static constexpr float kFlashSeconds = 0.5f;
    static constexpr float kFlashStrength = 0.3f;

    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                   Completion done) const override;

    // The flash colour of a piece's colour type; white for a type without one.
    static stage::Rgb flashColour(int colourType);
};

} // namespace korvane::glazons
