// The line blaster (immediate and delayed): two stripes shoot out of the piece along its line, one
// per direction, each as long as the blast reaches; the hits are handed to the play driver
// 0.04 s per cell of distance. It completes at once.
#pragma once

#include "levelnodes/Events/KVPowerupUIEvents.h"

#include <string>

namespace skeleton {
class SkeletonAnimation;
}

namespace korvane::glazons {

class TriggerLinearPowerupEvent : public levelnodes::TriggerLinearPowerupEvent
{
public:
    static constexpr const char* kStripesSkeleton = "spine/Stripes.json";
    static constexpr const char* kStripesAtlas = "Glazons/level/powerups/shooter/Stripes.atlas";

    void showAnimation(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                       char orientation, const collapse::Point& from, const collapse::Point& to) const override;
    float timePerCell() const override { return 0.04f; }
    float timeBeforeFirstDestroy() const override { return 0.0f; }

    static void onSpineFinished(int trackIndex, int loopCount, skeleton::SkeletonAnimation* skeleton);
    // The beam's angle on screen in degrees: "|" 0, "/" 90, the backslash -90, any other 0.
    static float angleFor(char orientation);
    // "Fire0" followed by reach + 1.
    static std::string fireAnimation(int reach);
};

} // namespace korvane::glazons
