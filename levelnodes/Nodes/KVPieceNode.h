// Shows one piece of the board model (its colour, its powerup and the powerup's directions) and
// travels to board locations: a plain move, a timed glide, a delayed glide or a fall under gravity.
// The generic node gives the plain look; the game's node overrides the looks and the hooks.
#pragma once

#include "collapse/DataModels/Board/KVPoint.h"
#include "levelnodes/Nodes/KVPieceAnimationState.h"
#include "platform/stage/Node.h"

#include <functional>
#include <memory>

namespace stage {
class ActionInterval;
}

namespace korvane::collapse {
class Piece;
}

namespace korvane::levelnodes {

class BoardView;

class PieceNode : public stage::Node
{
public:
    using Completion = std::function<void()>;

    // Direction indicators are children of the piece node with this tag.
    static constexpr int kDirectionIndicatorTag = 321;
    static constexpr float kGlideDuration = 0.4f;
    static constexpr int kShakeActionTag = 0x5AAE;
    static constexpr int kThrobActionTag = 0x7A0B;

    static PieceNode* create() { return stage::create<PieceNode>(); }

    // Every movement ends by storing the target as the board location, then the completion.
    virtual void moveToBoardLocation(const collapse::Point& target, Completion done);
    virtual void animateToBoardLocation(const collapse::Point& target, Completion done);
    virtual void animateToBoardLocation(const collapse::Point& target, const float& speed, Completion done);
    // The distance is measured when called, not after the pause.
    virtual void animateToBoardLocation(const collapse::Point& target, const float& speed, const float& delay,
                                        Completion done);
    virtual void animateToBoardLocationWithGravity(const collapse::Point& target, const float& acceleration,
                                                   bool sideFill, Completion done);
    virtual stage::ActionInterval* createPieceMoveAction(const collapse::Point& target, const float& acceleration);
    // The look of the piece's powerup, then its animation from the animation factory.
    virtual void updateNode();
    virtual void cleanForScramble() {}
    virtual void updateType() {}
    virtual void startDanceAnimation() {}
    virtual void createDisplayNode();
    virtual void updateToLinearPowerup();
    virtual void updateToSimpleLinearPowerup();
    virtual void updateToMultipleLinearPowerup();
    virtual void updateToBoxerPowerup() {}
    virtual void updateToSecretAgentPowerup();
    virtual void updateToColorBombPowerup();
    virtual void updateToManualPowerup();
    virtual void applyPieceFallingAnimation(float duration, bool sideFill)
    {
        (void)duration;
        (void)sideFill;
    }
    virtual void applyPieceCompletedFallAnimation(Completion done);

    void setBoardView(BoardView* view) { m_boardView = view; }
    BoardView* getBoardView() const { return m_boardView; }
    // Rebuilds the look from scratch.
    void setPiece(std::shared_ptr<collapse::Piece> piece);
    std::shared_ptr<collapse::Piece> getPiece() const { return m_piece; }
    stage::Node* getDisplayNode() const { return m_displayNode; }
    // Also places the node on the location's tile centre.
    void setBoardLocation(const collapse::Point& location);
    const collapse::Point& getBoardLocation() const { return m_boardLocation; }
    PieceAnimationState getAnimationState() const { return m_animationState; }
    void removeDisplayNode();
    void clearDisplayNode();
    // The factory's action for the piece type and animation state (and powerup kind), or null.
    stage::ActionInterval* getAnimation() const;

    // Switching off only clears the flag; stopping the running action is the caller's business.
    void setShake(bool shake);
    bool isShaking() const { return m_shake; }
    // The pulse keeps in phase with the wall clock, so all throbbing pieces pulse together.
    void setThrob(bool throb);
    bool isThrobbing() const { return m_throb; }
    void tint(float amount);
    void tint(float amount, float duration);

    const char* className() const override { return "PieceNode"; }

protected:
    // Adds the node as the display node and takes its size.
    void showDisplayNode(stage::Node* node);
    void addDirectionIndicator(float degrees);
    stage::Vector2 tilePosition(const collapse::Point& location) const;

    stage::Node* m_displayNode = nullptr;
    BoardView* m_boardView = nullptr;
    std::shared_ptr<collapse::Piece> m_piece;
    bool m_shake = false;
    bool m_throb = false;
    collapse::Point m_boardLocation{0, 0};
    PieceAnimationState m_animationState = PieceAnimationStateIdle;
};

// The angles, in degrees, of the direction indicators of a line powerup's direction character.
float simpleLinearIndicatorAngle(char direction);
std::pair<float, float> multipleLinearIndicatorAngles(char direction);

} // namespace korvane::levelnodes
