// The game's look of a piece leaving the board: the plain piece shrinks under a glitter of stars, a
// dinosaur plays its death, pieces are sucked into a colour bomb trailing ghosts under a rainbow,
// the colour bomb itself collapses into a black hole, and a piece freed from a punk cube sends a
// golden coffee cup to the HUD beside the replay.
#pragma once

#include "levelnodes/Events/KVPowerupUIEvents.h"
#include "platform/stage/Action.h"
#include "platform/stage/Counted.h"
#include "platform/stage/Geometry.h"

#include <memory>

namespace stage {
class Node;
}

namespace skeleton {
class SkeletonAnimation;
}

namespace korvane::levelnodes {
class PieceNode;
}

namespace korvane::glazons {

class DestroyPieceEvent : public levelnodes::DestroyPieceEvent
{
public:
    static constexpr float kShrinkSeconds = 0.2f;
    static constexpr float kSuctionSeconds = 0.3f;
    static constexpr int kGhosts = 4;

    void animateDefault(Event event, levelnodes::LevelController* controller, Completion done) const override;
    void animateLinearPowerup(Event event, levelnodes::LevelController* controller, Completion done) const override;
    void animateColorBombPowerup(Event event, levelnodes::LevelController* controller,
                                 Completion done) const override;
    void animateColorBombPiece(Event event, levelnodes::LevelController* controller, Completion done) const override;
    void animateDoubleColorBombPiece(Event event, levelnodes::LevelController* controller,
                                     Completion done) const override;
    void animateLinearPiece(Event event, levelnodes::LevelController* controller, Completion done) const override;

    // Four stars sparkling over the node for about d seconds; they remove themselves.
    static void glitter(stage::Node* node, float d);
    // The piece's motion, filled in once it runs.
    using Motion = stage::Handle<stage::Action>;
    static Completion completeOnce(levelnodes::PieceNode* node, levelnodes::BoardView* view, float seconds,
                                   const Event& event, levelnodes::LevelController* controller,
                                   const Completion& done, const std::shared_ptr<Motion>& motion);
    static void animateDefaultDone(const Event& event, levelnodes::LevelController* controller,
                                   const Completion& done);
    static void animateMagicPopper(const Event& event, levelnodes::LevelController* controller);
    static void onSpineFinished(int trackIndex, int loopCount, skeleton::SkeletonAnimation* skeleton);
    static void showVerticalBeamEffect(stage::Node* beam, levelnodes::PieceNode* pieceNode,
                                       levelnodes::BoardView* boardView, float d);

    // Where a sucked-in piece goes: the location of the event's grandparent (the bomb), else its
    // parent's, else its own; for a pair of bombs the middle of the grandparent's two cells.
    static collapse::Point suctionSource(const Event& event);
    static std::pair<collapse::Point, collapse::Point> suctionSources(const Event& event);

private:
    static void suckIn(const Event& event, levelnodes::LevelController* controller, const Completion& done,
                       bool pairOfBombs);
};

} // namespace korvane::glazons
