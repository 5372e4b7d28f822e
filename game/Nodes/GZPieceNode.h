// The game's view of one board piece: its picture by colour, powerup and special kind (climber,
// water cup, frozen, zombie, bonus moves, dinosaur and egg), the powerup flips, the squash of a
// fall and the wobble and dust of a landing, and the piece-level effects the presentations and
// boosters call.
#pragma once

#include "levelnodes/Nodes/KVPieceNode.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Action.h"
#include "platform/stage/Counted.h"

#include <memory>

namespace stage {
class Action;
}

namespace korvane::glazons {

class Piece;

class PieceNode : public levelnodes::PieceNode
{
public:
    static constexpr int kPulseActionTag = 123321;
    static constexpr const char* kDiagonalName = "diagonalAsset";
    static constexpr float kDinoOffsetY = -31.5f;

    static PieceNode* create() { return stage::create<PieceNode>(); }

    void createDisplayNode() override;
    void updateType() override;
    void updateNode() override;
    void updateToSimpleLinearPowerup() override;
    void updateToBoxerPowerup() override;
    void updateToColorBombPowerup() override;
    stage::ActionInterval* createPieceMoveAction(const collapse::Point& target, const float& acceleration) override;
    void animateToBoardLocationWithGravity(const collapse::Point& target, const float& acceleration, bool skipSquash,
                                           Completion done) override;
    void applyPieceFallingAnimation(float duration, bool skip) override;
    void applyPieceCompletedFallAnimation(Completion done) override;

    void resetPiece();
    void freezeGlazon();
    void unfreezeGlazon(Completion done);
    void setTemporalAction(stage::Action* action) { m_temporalAction = action; }
    stage::Action* getTemporalAction() const { return m_temporalAction.get(); }
    void stopPowerupAction();
    bool isDino() const;
    void pausePiece();
    void unPausePiece();
    void startPulse();
    void stopPulse();
    void showDiagonal();
    void hideDiagonal();
    void startCannonTargeting();
    void stopCannonTargeting();
    void notifyDipsterArrived() { m_targetSettled = true; }
    void zombieInfectOtherPiece(const collapse::Point& target, Completion done);
    void zombieBecomeInfected(Completion done);
    void zombieUninfected(Completion done);
    void displayWater(int layers, Completion done);
    void moveClimberTo(const collapse::Point& target, Completion done);
    void animateClimber(bool smoke);
    void scrambleToBoardLocation(const collapse::Point& target, Completion done);
    void showDustAnimation();

    // The dinosaur and its egg.
    void setDinoAnimation();
    void eggDino(Completion done);
    void hatchDino(Completion done);
    void moveDinoTo(const collapse::Point& target, Completion done);
    void dieDino(Completion done);
    void eggDinoFinished(Completion done);
    void addHatchDinoAnimation(Completion done);
    void hatchDinoAnimationFinished();
    void breathDino(bool reverse);
    void blinkDino();
    void breathOrBlinkDinoFinished(bool afterBlink);
    void reverseDinoNode();
    void flipDino(Completion next);
    void reverseDinoFinished(Completion next);
    void jumpDinoTo(const collapse::Point& target, Completion done, bool reverse);
    void jumpInDino(Completion done, bool reverse);
    void addJumpFlyDinoAnimation(Completion done, bool reverse);
    void addJumpOutDinoAnimation(bool reverse);
    void jumpOutAnimationFinished(bool reverse);
    static void dieDinoAnimationFinished(skeleton::SkeletonAnimation* dying);

    // From the start of a fall under gravity to the end of its landing wobble; a fall or wobble
    // stopped on the way (the node taken off the board) ends it too.
    bool isLanding() const;

    std::shared_ptr<Piece> getGamePiece() const { return m_gamePiece; }
    skeleton::SkeletonAnimation* getDinoAnimation() const { return m_dinoAnimation.get(); }
    bool isDinoIdle() const { return m_dinoIdle; }
    stage::Node* getCrosshair() const { return m_crosshair.get(); }
    bool isTargetSettled() const { return m_targetSettled; }

    const char* className() const override { return "glazons::PieceNode"; }

private:
    bool isClimber() const;
    void replaceDisplayNode(stage::Node* node);
    // Puts the dinosaur's skeleton (made once) into the display node shown now.
    void attachDinoAnimation();
    // Whether the skeleton still shows the idle loop's own animation.
    bool isDinoIdleShown() const;
    void flipToPowerup(const char* sound, const char* skin, stage::Node* indicator);
    void bouncedBack();

    bool m_targetSettled = false;
    std::shared_ptr<Piece> m_gamePiece;
    // Held, so that asking a finished action to stop never reaches a freed one; a finished or
    // stopped action has no target any more.
    stage::Handle<stage::Action> m_temporalAction;
    // Held: a display node replaced by the base's looks takes the skeleton in it along.
    stage::Handle<skeleton::SkeletonAnimation> m_dinoAnimation;
    stage::Handle<stage::Node> m_crosshair;
    bool m_dinoIdle = false;
    bool m_falling = false;
    // The running landing wobble, held so that a stopped one reads as over.
    stage::Handle<stage::Action> m_landingWobble;
};

} // namespace korvane::glazons
