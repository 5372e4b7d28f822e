// The bomb-pickup and colour-splash cannons: dipsters fly from the cannon to their pieces, and at
// each impact the piece's own event (its destruction or its new powerup) is presented. The bomb
// pickup sends one red dipster for all its targets, which are all hit when it lands.
#pragma once

#include "levelnodes/Events/KVUIEvent.h"
#include "platform/stage/Geometry.h"

#include <string>

namespace stage {
class Node;
}

namespace skeleton {
class SkeletonAnimation;
}

namespace korvane::glazons {

class UIBoosterShootDipstersEvent : public levelnodes::UIEvent
{
public:
    static constexpr float kImpactPause = 0.1f;
    static constexpr float kEffectSeconds = 1.5f;

    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                   Completion done) const override;

    // The red (bomb pickup) or purple (colour splash) dipster skeleton.
    skeleton::SkeletonAnimation* createSpineAnimation(bool isBombPickup) const;
    void runProjectileAnimation(stage::Node* parent, bool isBombPickup, const stage::Vector2& from,
                                const stage::Vector2& to, float duration) const;
    void runDipsterPuffAnimation(stage::Node* parent, bool isBombPickup, const stage::Vector2& position) const;
    void runDipsterSmokeAnimation(stage::Node* parent, bool isBombPickup, const stage::Vector2& position) const;
    void runRegularPuffAnimation(stage::Node* parent, const stage::Vector2& position) const;
    void removeNodeWithDelay(stage::Node* node, float delay) const;

protected:
    virtual stage::Vector2 fireOrigin(const levelnodes::LevelController* controller, int position) const;
};

} // namespace korvane::glazons
