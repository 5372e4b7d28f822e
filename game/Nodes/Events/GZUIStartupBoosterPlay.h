// The super cannon that opens a level: it rises at the bottom of the screen, turns to the chosen
// piece and shoots a dipster at it; at the impact the powerup it brings is presented.
#pragma once

#include "levelnodes/Events/KVUIEvent.h"

#include <memory>

namespace skeleton {
class SkeletonAnimation;
}

namespace korvane::glazons {

class UIStartupBoosterPlay : public levelnodes::UIEvent
{
public:
    static constexpr const char* kSuperCannonSkeleton = "spine/supercannon/super_cannon.json";
    static constexpr const char* kSuperCannonAtlas = "Glazons/level/supercannon/super_cannon.atlas";
    static constexpr float kTurnSeconds = 1.5f;
    static constexpr float kFlightSeconds = 0.9f;

    // One shot in flight: what the cannon's listeners and the dipster's flight carry along.
    struct Shot;

    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                   Completion done) const override;

    // When "cannon_in" ends: the cannon loads.
    void playCannonShotAnimation(skeleton::SkeletonAnimation* cannon, const std::shared_ptr<Shot>& shot) const;
    // When "cannon_shot_in" ends: the dipster leaves the muzzle for the piece.
    void playDipsterShotAnimation(skeleton::SkeletonAnimation* cannon, const std::shared_ptr<Shot>& shot) const;
};

} // namespace korvane::glazons
