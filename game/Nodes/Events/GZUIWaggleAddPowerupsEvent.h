// The end-of-level celebration's powerups: a trampoline opens under the moves counter and one
// dipster per remaining move bounces off it onto its piece; each landing turns the piece into its
// powerup, each take-off takes one move off the counter. It completes when the first dipster has
// landed and its piece was handed on; the others keep landing while the replay goes on.
#pragma once

#include "levelnodes/Events/KVUIEvent.h"
#include "platform/stage/Geometry.h"

#include <functional>

namespace skeleton {
class SkeletonAnimation;
}

namespace korvane::glazons {

class UIWaggleAddPowerupsEvent : public levelnodes::UIEvent
{
public:
    static constexpr const char* kSkeleton = "spine/level/dipster/dipsters.json";
    static constexpr const char* kAtlas = "Glazons/level/powerups/dipster/dipsters.atlas";
    static constexpr float kScale = 0.5f;
    static constexpr const char* kHole = "trampoline_hole";
    static constexpr const char* kOpen = "trampoline_open";
    static constexpr const char* kBounce = "trampoline_bounce";
    static constexpr const char* kClose = "trampoline_close";
    static constexpr const char* kDipsterOut = "trampoline_dipster_out";
    static constexpr const char* kDipsterOn = "trampoline_dipster_on";
    static constexpr const char* kJumpUp = "trampoline_jump_01";
    static constexpr const char* kJumpAcross = "trampoline_jump_02";
    static constexpr const char* kPuffPrefix = "puff_0";
    // Points below the moves button where the trampoline stands and the dipsters appear.
    static constexpr float kBelowButton = 15.0f;
    static constexpr float kFirstTakeOff = 0.01f;
    static constexpr float kTakeOffStep = 0.6f;
    static constexpr float kJumpSeconds = 0.5f;
    static constexpr float kJumpEaseRate = 3.0f;
    static constexpr float kPuffRaiseDelay = 0.4f;
    static constexpr float kTrampolineLinger = 0.5f;
    static constexpr int kOpenZ = 10;
    static constexpr int kDipsterZ = 15;
    static constexpr int kJumpingDipsterZ = 20;
    static constexpr int kRaisedPuffZ = 10;

    using Callback = std::function<void()>;

    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                   Completion done) const override;

    // The take-off of the i-th dipster (from 0), in seconds after the call: the steps are added
    // one by one, as the frames add them.
    static float takeOffTime(int index);

    // Skeleton listeners: the dipster is on the trampoline, then it jumps to the target (in the
    // level view's coordinates). The trampoline nodes may be null.
    static void dipsterBounceAnimation(int track, int loops, skeleton::SkeletonAnimation* dipster,
                                       skeleton::SkeletonAnimation* trampolineOpen,
                                       skeleton::SkeletonAnimation* trampolineHole, bool isLast,
                                       const stage::Vector2& target, const Callback& onLanded,
                                       const Callback& onFirstLanded);
    static void dipsterJumpAnimation(int track, int loops, skeleton::SkeletonAnimation* dipster,
                                     skeleton::SkeletonAnimation* trampolineOpen,
                                     skeleton::SkeletonAnimation* trampolineHole, bool isLast,
                                     const stage::Vector2& target, const Callback& onLanded,
                                     const Callback& onFirstLanded);
};

} // namespace korvane::glazons
