// A hop: the node is thrown up to a given height above its start and falls onto its target under
// constant acceleration, moving sideways at a constant speed.
#pragma once

#include "platform/stage/Action.h"
#include "platform/stage/Geometry.h"

namespace stage {
class Node;
}

namespace korvane::levelnodes {

class ParabolicGravitationalFallAction : public stage::ActionInterval
{
public:
    // acceleration < 0 (down the screen), height >= 0. Null when the initialisation fails.
    static ParabolicGravitationalFallAction* create(const stage::Vector2& target, float acceleration, float height,
                                                    stage::Node* node);

    ParabolicGravitationalFallAction() = default;
    // False for a target above the top of the hop (no landing time exists) or a non-falling
    // acceleration.
    using stage::ActionInterval::init;
    bool init(const stage::Vector2& target, float acceleration, float height, stage::Node* node);

    void update(float t) override;
    stage::FiniteTimeAction* clone() const override;
    stage::FiniteTimeAction* reverse() const override;
    const char* className() const override { return "ParabolicGravitationalFallAction"; }

private:
    stage::Vector2 m_startPosition;
    stage::Vector2 m_targetPosition;
    float m_acceleration = 0.0f;
    float m_horizontalSpeed = 0.0f;
    float m_initialVerticalSpeed = 0.0f;
};

} // namespace korvane::levelnodes
