/*
 * Moves a node along a straight line like a body released from rest, so the distance covered grows
 * with the square of the time. init works out start, direction, distance and duration once; update
 * turns the progress t back into seconds and places the target from those stored values.
 */
#include "levelnodes/Nodes/KVGravitationalFallAction.h"

#include "platform/stage/Log.h"
#include "platform/stage/Node.h"

#include <cmath>

namespace korvane::levelnodes {

GravitationalFallAction* GravitationalFallAction::create(const stage::Vector2& target, float acceleration,
                                                         stage::Node* node)
{
    auto* action = new (std::nothrow) GravitationalFallAction();
    if (action == nullptr)
        return nullptr;
    if (!action->init(target, acceleration, node))
    {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool GravitationalFallAction::init(const stage::Vector2& target, float acceleration, stage::Node* node)
{
    // The start is read here, not when the action begins to run, so the node must already stand
    // where its fall is to begin.
    m_startPosition = node != nullptr ? node->getPosition() : stage::Vector2();
    m_targetPosition = target;
    m_acceleration = acceleration;
    stage::Vector2 way = target - m_startPosition;
    m_distance = way.length();
    m_direction = m_distance > 0.0f ? way.normalized() : stage::Vector2();
    // A body starting at rest covers the distance in this time; a zero distance completes at once.
    double duration = acceleration > 0.0f ? std::sqrt(2.0 * m_distance / acceleration) : 0.0;
    initWithDuration(static_cast<float>(duration));
    return true;
}

void GravitationalFallAction::update(float t)
{
    if (target_ == nullptr)
        return;
    if (t >= 1.0f)
    {
        // Exactly on the target, whatever the rounding of the travelled distance.
        target_->setPosition(m_targetPosition);
        return;
    }
    // For a distance of 200 and an acceleration of 400 the duration is 1 second; at t = 0.5 the
    // node has covered 0.5 * 400 * 0.25 = 50, a quarter of the way.
    double elapsed = static_cast<double>(t) * static_cast<double>(duration_);
    double travelled = 0.5 * static_cast<double>(m_acceleration) * elapsed * elapsed;
    target_->setPosition(m_startPosition + m_direction * static_cast<float>(travelled));
}

stage::FiniteTimeAction* GravitationalFallAction::clone() const
{
    auto* copy = new (std::nothrow) GravitationalFallAction();
    if (copy == nullptr)
        return nullptr;
    // The copy takes the computed values instead of calling init, as there is no node to measure
    // from; it therefore falls from the same recorded start.
    copy->m_startPosition = m_startPosition;
    copy->m_targetPosition = m_targetPosition;
    copy->m_distance = m_distance;
    copy->m_direction = m_direction;
    copy->m_acceleration = m_acceleration;
    copy->initWithDuration(duration_);
    copy->autorelease();
    return copy;
}

stage::FiniteTimeAction* GravitationalFallAction::reverse() const
{
    stage::logWarning("GravitationalFallAction has no reverse");
    return nullptr;
}

} // namespace korvane::levelnodes
