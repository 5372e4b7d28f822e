// The player's character on the world map, hopping from step to step. It shows the player's chosen
// character, falls in from the top at the first map visit after start (and whenever the choice
// changed), and hops with a jump, fly and landing animation.
#pragma once

#include "userinterface/Nodes/World/KVWorldCharacter.h"

namespace skeleton {
class SkeletonAnimation;
}

namespace korvane::glazons {

class WorldCharacter : public userinterface::WorldCharacter
{
public:
    static constexpr const char* kCharacterAnchorName = "characterAnchor";
    static constexpr const char* kDataKeyPreviousCharacter = "previousCharacter";
    static constexpr float kFallDelay = 0.9f;
    static constexpr float kTutorialOnFallDelay = 0.4f;
    static constexpr float kTutorialOnFallDuration = 10.0f;
    static constexpr float kJumpStartDelay = 0.0833f;
    static constexpr float kJumpDuration = 0.55f;
    static constexpr float kJumpLandDelay = 0.32f;
    static constexpr float kJumpInDelay = 0.5f;
    static constexpr float kDestinationDelay = 1.0f;

    // Set by the first fall; lives for the process.
    static bool s_characterFallen;

    void onEnter() override;
    void setAtButton(userinterface::WorldCharacterStep* step) override;
    stage::FiniteTimeAction* createMoveAction(const stage::Vector2& position) override;
    stage::FiniteTimeAction* createJumpInAction(userinterface::WorldCharacterStep* step) override;
    stage::FiniteTimeAction* createJumpOutAction(userinterface::WorldCharacterStep* step) override;
    stage::FiniteTimeAction* createDestinationAction() override;

    void startIdleAniation();
    void startJumpAnimation();
    void startFallAnimation(userinterface::WorldCharacterStep* step);
    void showTutorialOnFall();
    stage::FiniteTimeAction* createJumpAction(const stage::Vector2& position);

    skeleton::SkeletonAnimation* getSkeleton() const { return m_skeleton; }
    bool isCharacterChanged() const { return m_characterChanged; }

    const char* className() const override { return "glazons::WorldCharacter"; }

private:
    void animationComplete(int track);
    void showSkeleton(bool shown);

    stage::Node* m_characterAnchor = nullptr;
    skeleton::SkeletonAnimation* m_skeleton = nullptr;
    bool m_characterChanged = false;
    // A fall may be asked for before the skeleton exists; the skeleton then starts hidden.
    bool m_fallPending = false;
};

} // namespace korvane::glazons
