// The cannon that plays three moves for the player, one after the other, at no cost in moves. A
// big count-down in the middle of the screen shows 3, 2 and 1 while they run. Its fire event does
// nothing on the board: the moves go through the level controller's play queue like swaps.
#pragma once

#include "collapse/DataModels/Board/KVPoint.h"
#include "game/Boosters/GZBooster.h"
#include "game/Boosters/GZBoosterPowerupEvent.h"
#include "platform/stage/Counted.h"
#include "platform/stage/Geometry.h"

#include <memory>
#include <string>

namespace skeleton {
class SkeletonAnimation;
}

namespace korvane::collapse {
class MatchBoardModel;
class Move;
} // namespace korvane::collapse

namespace korvane::glazons {

class AutoMoveBoosterEvent : public BoosterPowerupEvent
{
public:
    static EventType s_type;
    using BoosterPowerupEvent::BoosterPowerupEvent;

    void doEvent() override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
};

class AutoMoveBooster : public Booster
{
public:
    static constexpr const char* kSkeleton = "spine/cannon/auto_moves.json";
    static constexpr const char* kAtlas = "Glazons/level/cannon/spine/auto_moves.atlas";
    static constexpr float kScale = 0.5f;
    static constexpr const char* kLabelIn = "num_3_in";
    static constexpr const char* kLabelOut = "num_1_out";
    static constexpr const char* kShot = "magic_shoot";
    static constexpr const char* kPuff = "magic_puff";
    static constexpr int kAutoMoves = 3;
    // How long the chain waits at a step that finds no move before it looks again.
    static constexpr float kNoMoveDelaySeconds = 3.0f;
    // The label and the effects stay this long after their last animation started.
    static constexpr float kEffectLifeSeconds = 1.5f;

    AutoMoveBooster(ProtoBooster* definition, int barPosition);
    ~AutoMoveBooster() override;

    std::shared_ptr<collapse::BoardEvent> triggerEvent() override;
    // Step n (1 to 3) of the chain: ends the turn before it, and plays the next move unless the
    // goal was reached meanwhile.
    void performNextAutoMove(int n);

    // The count-down on screen; null when none is shown.
    skeleton::SkeletonAnimation* getMovesLabel() const { return m_movesLabel.get(); }
    // "num_" 4 - n "_in": 3 for the first step, 1 for the last.
    static std::string movesLabelAnimation(int n);

private:
    void playNextMove(int n);
    void createMovesLabel();
    void updateMovesLabel(int n);
    void deleteMovesLabel();
    void shootMagicSmoke();
    void showPuffOnMove(const std::shared_ptr<collapse::Move>& move);
    void showPuffAtPoint(const collapse::Point& point);
    // An effect of this booster's skeleton in the level view that removes itself.
    void showEffect(const char* animation, const stage::Vector2& position);
    std::shared_ptr<collapse::MatchBoardModel> boardModel() const;
    bool goalReached() const;

    // The level view owns it once added; the handle only keeps the booster's pointer valid when
    // the view lets go of it first.
    stage::Handle<skeleton::SkeletonAnimation> m_movesLabel;
};

} // namespace korvane::glazons
