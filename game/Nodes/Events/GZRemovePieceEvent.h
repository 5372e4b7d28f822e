// The bowling ball: it bounces onto the piece, knocks it out and fades away.
#pragma once

#include "levelnodes/Events/KVGenericUIEvents.h"

namespace skeleton {
class SkeletonAnimation;
}

namespace korvane::glazons {

class RemovePieceEvent : public levelnodes::RemovePieceEvent
{
public:
    static constexpr const char* kBowlingSkeleton = "spine/bowling.json";
    static constexpr const char* kBowlingAtlas = "Glazons/level/bowlingBall/bowling.atlas";
    static constexpr float kLandingSeconds = 0.3f;
    static constexpr float kStrikeSeconds = 0.4f;

    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                   Completion done) const override;

    // The ball lands: the piece goes and the strike sounds.
    void onBallLanded(skeleton::SkeletonAnimation* ball, std::shared_ptr<collapse::BoardEvent> event,
                      levelnodes::LevelController* controller, Completion done) const;
    // The strike is over: the ball fades and the replay goes on.
    void onBallExplosionEnded(skeleton::SkeletonAnimation* ball, Completion done) const;
    // "ball_bounce" ended: the ball leaves half a second later.
    void bounceBallEnded(skeleton::SkeletonAnimation* ball) const;
};

} // namespace korvane::glazons
