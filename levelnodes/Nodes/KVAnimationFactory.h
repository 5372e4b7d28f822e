// The registry of per-piece animations: a piece's animation state, and optionally its powerup's
// kind, select a builder that makes an engine action for a piece type.
#pragma once

#include "collapse/KVPowerup.h"
#include "levelnodes/Nodes/KVPieceAnimationState.h"

#include <functional>
#include <map>

namespace stage {
class ActionInterval;
}

namespace korvane::levelnodes {

class AnimationFactory
{
public:
    // Takes the piece type; the action it gives (or null) is autoreleased like every new action.
    using AnimationBuilder = std::function<stage::ActionInterval*(int type)>;

    // The one factory; start-up installs it, empty, before anything asks for an animation.
    static AnimationFactory* factory;

    virtual ~AnimationFactory() = default;

    // Null when no builder is registered for the state.
    stage::ActionInterval* getAnimation(int type, PieceAnimationState state) const;
    // Null when the state or the powerup kind has no builder.
    stage::ActionInterval* getPowerupAnimation(int type, PieceAnimationState state,
                                               const collapse::Powerup::Type* powerupType) const;

    // Both replace an earlier builder of the same key.
    void addAnimationEntry(PieceAnimationState state, AnimationBuilder builder);
    void addPowerupAnimationEntry(PieceAnimationState state, const collapse::Powerup::Type* powerupType,
                                  AnimationBuilder builder);

private:
    std::map<PieceAnimationState, AnimationBuilder> m_animations;
    std::map<PieceAnimationState, std::map<const collapse::Powerup::Type*, AnimationBuilder>> m_powerupAnimations;
};

} // namespace korvane::levelnodes
