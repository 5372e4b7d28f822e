/*
 * Keeps two tables of builders, one by animation state and one by state and powerup kind, and runs
 * the matching builder with the piece type on each request. The tables are independent: a missing
 * powerup entry does not fall back to the state's plain animation.
 */
#include "levelnodes/Nodes/KVAnimationFactory.h"

namespace korvane::levelnodes {

AnimationFactory* AnimationFactory::factory = nullptr;

stage::ActionInterval* AnimationFactory::getAnimation(int type, PieceAnimationState state) const
{
    auto found = m_animations.find(state);
    // An entry can hold an empty function, and calling one would throw, so it counts as missing.
    if (found == m_animations.end() || !found->second)
        return nullptr;
    return found->second(type);
}

stage::ActionInterval* AnimationFactory::getPowerupAnimation(int type, PieceAnimationState state,
                                                             const collapse::Powerup::Type* powerupType) const
{
    auto byState = m_powerupAnimations.find(state);
    if (byState == m_powerupAnimations.end())
        return nullptr;
    auto found = byState->second.find(powerupType);
    if (found == byState->second.end() || !found->second)
        return nullptr;
    return found->second(type);
}

void AnimationFactory::addAnimationEntry(PieceAnimationState state, AnimationBuilder builder)
{
    m_animations[state] = std::move(builder);
}

void AnimationFactory::addPowerupAnimationEntry(PieceAnimationState state, const collapse::Powerup::Type* powerupType,
                                                AnimationBuilder builder)
{
    // The state's inner table is created on first use.
    m_powerupAnimations[state][powerupType] = std::move(builder);
}

} // namespace korvane::levelnodes
