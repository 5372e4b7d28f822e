/*
 * Throws a node upwards and lets it land on its target, with a steady sideways speed and a
 * constant downward acceleration. init solves the flight for its launch speed and landing time,
 * and refuses flights that cannot land; update then evaluates the two motion equations at the
 * elapsed time.
 */
#include "levelnodes/Nodes/KVParabolicGravitationalFallAction.h"

#include "platform/stage/Log.h"
#include "platform/stage/Node.h"

#include <cmath>

namespace korvane::levelnodes {

ParabolicGravitationalFallAction* ParabolicGravitationalFallAction::create(const stage::Vector2& target,
                                                                           float acceleration, float height,
                                                                           stage::Node* node)
{
    auto* action = new (std::nothrow) ParabolicGravitationalFallAction();
    if (action == nullptr)
        return nullptr;
    if (!action->init(target, acceleration, height, node))
    {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool ParabolicGravitationalFallAction::init(const stage::Vector2& target, float acceleration, float height,
                                            stage::Node* node)
{
    m_startPosition = node != nullptr ? node->getPosition() : stage::Vector2();
    m_targetPosition = target;
    m_acceleration = acceleration;
    // Written as a negation so that a NaN acceleration is refused too. Past this check g is below
    // zero, so the division by g and the root for v0 are defined.
    if (!(acceleration < 0.0f) || height < 0.0f)
        return false;
    double g = acceleration;
    // The launch speed that is used up exactly at the given height: g = -200 and a height of 100
    // give v0 = 200.
    double v0 = std::sqrt(-2.0 * g * height);
    double rise = static_cast<double>(target.y) - static_cast<double>(m_startPosition.y);
    double discriminant = 2.0 * g * rise + v0 * v0;
    // A target above the top of the hop is never reached: there is no landing time to run to.
    if (discriminant < 0.0)
        return false;
    // Of the two times at which the node is level with the target, this is the later one, on the
    // way down. With g = -200, v0 = 200 and no rise it is (-200 - 200) / -200 = 2 seconds; a rise
    // of 150 makes the discriminant -20000 and was refused above.
    double duration = (-v0 - std::sqrt(discriminant)) / g;
    m_initialVerticalSpeed = static_cast<float>(v0);
    // A hop of zero height to a target at the same level lasts no time, and the check avoids
    // dividing by it.
    m_horizontalSpeed =
        duration > 0.0 ? static_cast<float>((static_cast<double>(target.x) - m_startPosition.x) / duration) : 0.0f;
    initWithDuration(static_cast<float>(duration));
    return true;
}

void ParabolicGravitationalFallAction::update(float t)
{
    if (target_ == nullptr)
        return;
    double elapsed = static_cast<double>(t) * static_cast<double>(duration_);
    double x = m_startPosition.x + elapsed * m_horizontalSpeed;
    double y = m_startPosition.y + 0.5 * m_acceleration * elapsed * elapsed + elapsed * m_initialVerticalSpeed;
    target_->setPosition(static_cast<float>(x), static_cast<float>(y));
}

stage::FiniteTimeAction* ParabolicGravitationalFallAction::clone() const
{
    auto* copy = new (std::nothrow) ParabolicGravitationalFallAction();
    if (copy == nullptr)
        return nullptr;
    copy->m_startPosition = m_startPosition;
    copy->m_targetPosition = m_targetPosition;
    copy->m_acceleration = m_acceleration;
    copy->m_horizontalSpeed = m_horizontalSpeed;
    copy->m_initialVerticalSpeed = m_initialVerticalSpeed;
    copy->initWithDuration(duration_);
    copy->autorelease();
    return copy;
}

stage::FiniteTimeAction* ParabolicGravitationalFallAction::reverse() const
{
    stage::logWarning("ParabolicGravitationalFallAction has no reverse");
    return nullptr;
}

} // namespace korvane::levelnodes
