// The fall of a piece: the node starts at rest where it stands and accelerates at a constant rate
// along the straight line to its target, so pieces that fall further take longer.
#pragma once

#include "platform/stage/Action.h"
#include "platform/stage/Geometry.h"

namespace stage {
class Node;
}

namespace korvane::levelnodes {

class GravitationalFallAction : public stage::ActionInterval
{
public:
    // Null when the initialisation fails. The node only gives the start; the action moves whatever
    // node runs it.
    static GravitationalFallAction* create(const stage::Vector2& target, float acceleration, stage::Node* node);

    GravitationalFallAction() = default;
    using stage::ActionInterval::init;
    bool init(const stage::Vector2& target, float acceleration, stage::Node* node);

    void update(float t) override;
    stage::FiniteTimeAction* clone() const override;
    // A fall has no reverse (null and a log line), as the engine's absolute moves.
    stage::FiniteTimeAction* reverse() const override;
    const char* className() const override { return "GravitationalFallAction"; }

    const stage::Vector2& getStartPosition() const { return m_startPosition; }
    const stage::Vector2& getTargetPosition() const { return m_targetPosition; }
    float getDistance() const { return m_distance; }

private:
    stage::Vector2 m_startPosition;
    stage::Vector2 m_targetPosition;
    float m_distance = 0.0f;
    stage::Vector2 m_direction;
    float m_acceleration = 0.0f;
};

} // namespace korvane::levelnodes
