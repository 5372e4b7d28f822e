// The straight-line cannon: one dipster flies to the target piece and bursts there into stripes
// along the lines the cannon clears; the cleared pieces are presented at the impact.
#pragma once

#include "levelnodes/Events/KVUIEvent.h"
#include "platform/stage/Geometry.h"

#include <vector>

namespace stage {
class Node;
}

namespace korvane::glazons {

class UIStraighLineBoosterEvent : public levelnodes::UIEvent
{
public:
    static constexpr const char* kStripesSkeleton = "spine/Stripes.json";
    static constexpr const char* kStripesAtlas = "Glazons/level/powerups/shooter/Stripes.atlas";
    static constexpr float kImpactPause = 0.1f;
    static constexpr float kEffectSeconds = 1.5f;

    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                   Completion done) const override;

    void runProjectileAnimation(stage::Node* parent, const stage::Vector2& from, const stage::Vector2& to,
                                float moveDuration, float scaleDuration) const;
    void runRegularPuffAnimation(stage::Node* parent, const stage::Vector2& position) const;
    // One stripe: "Fire0" and length + 1, turned by the rotation, already a second into its animation.
    void runShootAnimation(stage::Node* parent, const stage::Vector2& position, float rotation, int length) const;
    // A stripe per direction: 135, -135, 45 and -45 degrees, then unturned.
    void runShootAnimation(stage::Node* parent, const stage::Vector2& position, const std::vector<int>& lengths) const;
    void removeNodeWithDelay(stage::Node* node, float delay) const;

protected:
    virtual stage::Vector2 fireOrigin(const levelnodes::LevelController* controller, int position) const;
};

} // namespace korvane::glazons
