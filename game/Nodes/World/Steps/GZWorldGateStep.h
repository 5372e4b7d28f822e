// The gate between two worlds in the game's look, opened with a world key. The gate character idles
// while the world is closed; when the world is made playable it fills up its pot, cheers, leaves and
// the character walks on to the world's first level.
#pragma once

#include "userinterface/Nodes/World/Steps/KVWorldGateStep.h"

#include <string>

namespace skeleton {
class SkeletonAnimation;
}
namespace stage {
class Text;
class Widget;
} // namespace stage

namespace korvane::glazons {

class WorldGateStep : public userinterface::WorldGateStep
{
public:
    static constexpr const char* kSkeletonFile = "spine/world/gate.json";
    static constexpr const char* kAtlasFile = "Glazons/world/common/gate/spine/gate.atlas";
    static constexpr float kExclaimDuration = 2.0f;
    static constexpr float kOpenedExclaimDuration = 3.0f;
    static constexpr float kExclaimFadeDuration = 0.5f;
    static constexpr float kZoomOffsetX = 50.0f;
    static constexpr float kZoomY = 300.0f;
    static constexpr float kZoomScale = 1.3f;
    static constexpr float kZoomDuration = 1.5f;
    static constexpr float kZoomHoldDuration = 2.0f;
    static constexpr float kTournamentEndTutorialDuration = 5.0f;

    void onEnter() override;
    void setEnabled(bool enabled) override;
    void refreshLayoutWithStatus(const level::WorldStatus& status, bool animate) override;
    bool canMakePlayable() override;
    void showWorldLocked() override;

    // True when some tournament of the starter stadium has its fifth level completed.
    static bool didCompleteStarterStadium();

    skeleton::SkeletonAnimation* getSkeleton() const { return m_skeleton; }
    stage::Node* getExclaimNode() const { return m_exclaim; }
    stage::Node* getPlayableImage() const { return m_playableImage; }

    const char* className() const override { return "glazons::WorldGateStep"; }

private:
    enum class Playing
    {
        Idle,
        FillUp,
        MoveOut,
        Done
    };

    void startIdleAnimation();
    void startFillUpAnimation();
    void onFillUpAnimationEnded();
    void startMoveOutAnimation();
    void onMoveOutAnimationEnded();
    void walkToFirstLevel();
    void animationComplete(int track);
    void showExclaim(const std::string& title, const std::string& subtitle);
    void showOpened(bool animated);

    stage::Node* m_exclaim = nullptr;
    stage::Text* m_titleText = nullptr;
    stage::Text* m_subtitleText = nullptr;
    stage::Widget* m_gateButton = nullptr;
    stage::Node* m_playableImage = nullptr;
    skeleton::SkeletonAnimation* m_skeleton = nullptr;
    const char* const m_idleNames[2] = {"IdleLook", "IdleLongBlink"};
    int m_lastIdle = 0;
    Playing m_playing = Playing::Idle;
};

} // namespace korvane::glazons
