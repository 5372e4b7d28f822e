// A line blaster swapped with an area blaster: star stripes shoot in all four directions to the
// edges of the used board, with a flock of small coloured stars; the hits are handed to the play
// driver 0.125 s per cell of distance after half a second. It completes at once.
#pragma once

#include "levelnodes/Events/KVUIEvent.h"

#include <array>
#include <string>

namespace skeleton {
class SkeletonAnimation;
}

namespace korvane::glazons {

class UITriggerFatLinearPowerupEvent : public levelnodes::UIEvent
{
public:
    static constexpr const char* kStarSkeleton = "spine/StripesStar.json";
    static constexpr const char* kStarAtlas = "Glazons/level/powerups/shooter/StripesStar.atlas";
    static constexpr float kLeadIn = 0.5f;

    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                   Completion done) const override;
    virtual float timePerCell() const { return 0.125f; }
    virtual float timeBeforeFirstDestroy() const { return 0.0f; }

    static void onSpineFinished(int trackIndex, int loopCount, skeleton::SkeletonAnimation* skeleton);
    // Cells covered left, right, down and up from (x, y), the origin included, within the used
    // columns minX..maxX and rows minY..maxY.
    static std::array<int, 4> reaches(int x, int y, int minX, int maxX, int minY, int maxY);
};

} // namespace korvane::glazons
