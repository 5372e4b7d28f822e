// The generic presentations of destroyed pieces, new powerups and fired powerups. Their work is
// timing: a fired powerup completes at once and hands each child (a piece or cell it hits) to the
// play driver after a delay that grows with the child's distance, on the board view's clock; the
// driver keeps the step open until the last child has completed. The hooks are where the game's
// presentations draw their effects; the generic ones only remove or refresh piece nodes.
#pragma once

#include "collapse/DataModels/Board/KVPoint.h"
#include "collapse/KVPowerup.h"
#include "platform/stage/Geometry.h"
#include "levelnodes/Events/KVUIEvent.h"

namespace korvane::collapse {
class AddPowerupEvent;
}

namespace korvane::levelnodes {

class BoardView;

class DestroyPieceEvent : public UIEvent
{
public:
    using Event = std::shared_ptr<collapse::BoardEvent>;

    void fireEvent(Event event, LevelController* controller, Completion done) const override;
    virtual void animateDefault(Event event, LevelController* controller, Completion done) const;
    virtual void animateLinearPowerup(Event event, LevelController* controller, Completion done) const;
    virtual void animateColorBombPowerup(Event event, LevelController* controller, Completion done) const;
    virtual void animateDoubleColorBombPowerup(Event event, LevelController* controller, Completion done) const;
    virtual void animateSecretAgentPowerup(Event event, LevelController* controller, Completion done) const;
    virtual void animateColorBombPiece(Event event, LevelController* controller, Completion done) const;
    virtual void animateDoubleColorBombPiece(Event event, LevelController* controller, Completion done) const;
    virtual void animateLinearPiece(Event event, LevelController* controller, Completion done) const;
    virtual void animateBoxerPowerup(Event event, LevelController* controller, Completion done) const;
    virtual void animateBoxerPiece(Event event, LevelController* controller, Completion done) const;

    // Removes the node, hands the children on, completes.
    void handleEventDefault(Event event, LevelController* controller, Completion done) const;
    // A piece whose own fired powerup is of the given kind.
    void launchPowerup(const collapse::Powerup::Type* kind, Event event, LevelController* controller,
                       Completion done) const;
    // Chosen by what destroyed the piece alone.
    void launchNonPowerup(Event event, LevelController* controller, Completion done) const;
};

class AddPowerupEvent : public UIEvent
{
public:
    using Event = std::shared_ptr<collapse::AddPowerupEvent>;

    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, LevelController* controller,
                   Completion done) const override;
    virtual void handleLinearPowerup(std::shared_ptr<collapse::Powerup> powerup, Event event, BoardView* boardView) const;
    virtual void handleSecretAgentPowerup(Event event, BoardView* boardView) const;
    virtual void handleColorBombPowerup(Event event, BoardView* boardView) const;
    virtual void handleBoxerPowerup(Event event, BoardView* boardView) const;
};

// Runs on the board view, for every child of the event, the sequence [wait leadIn; wait distance x
// perCell; hand the child to the play driver] (distance from the event's location in the game
// definition's geometry), then completes at once. Every child is handed on in a later frame, one
// at distance 0 in the next; only without a board view are the children handed on at once.
void fireStaggered(const std::shared_ptr<collapse::BoardEvent>& event, LevelController* controller,
                   float leadIn, float perCell, const UIEvent::Completion& done);

class TriggerBoxerPowerupEvent : public UIEvent
{
public:
    static constexpr float kTimePerCell = 0.1f;

    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, LevelController* controller,
                   Completion done) const override;
};

class TriggerColorBombPowerupEvent : public UIEvent
{
public:
    static constexpr float kTimePerCell = 0.25f;

    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, LevelController* controller,
                   Completion done) const override;
};

// Not mapped by the generic factory; there for derived factories.
class UITriggerDoubleColorBombPowerupEvent : public UIEvent
{
public:
    static constexpr float kTimePerCell = 0.25f;

    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, LevelController* controller,
                   Completion done) const override;
};

class TriggerLinearPowerupEvent : public UIEvent
{
public:
    // The travelling squares of the placeholder beam.
    static constexpr float kSquareSide = 40.0f;
    static constexpr float kSquareTravelSeconds = 1.2f;

    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, LevelController* controller,
                   Completion done) const override;
    virtual void showAnimation(std::shared_ptr<collapse::BoardEvent> event, LevelController* controller,
                               char orientation, const collapse::Point& end1, const collapse::Point& end2) const;
    virtual float timePerCell() const { return 0.125f; }
    virtual float timeBeforeFirstDestroy() const { return 0.0f; }

    // The two ends of the beam through origin on a width x height board for "|", "/" or a backslash;
    // (0, 0) twice for any other character.
    static std::pair<collapse::Point, collapse::Point> beamEnds(char orientation, const collapse::Point& origin,
                                                                int width, int height);
};

class TriggerHalfLinearPowerupEvent : public UIEvent
{
public:
    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, LevelController* controller,
                   Completion done) const override;
    virtual void showAnimation(std::shared_ptr<collapse::BoardEvent> event, LevelController* controller,
                               const collapse::Point& end) const;
    virtual float timePerCell() const { return 0.125f; }
    virtual float timeBeforeFirstDestroy() const { return 0.0f; }

    // The end of the half beam from origin along direction; (0, 0) for a direction it does not know.
    static collapse::Point beamEnd(const collapse::Point& direction, const collapse::Point& origin, int width,
                                   int height);
};

// Hands every child on at once.
class TriggerSecretAgentPowerupEvent : public UIEvent
{
};

// A square of the placeholder beam, sent from a position of the board view to a cell.
void sendBeamSquare(BoardView* view, const stage::Vector2& from, const collapse::Point& to);

} // namespace korvane::levelnodes
