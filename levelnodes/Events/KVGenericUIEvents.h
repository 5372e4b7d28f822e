// The generic presentations of the board events of moves, obstacles, blobs and conveyors. The
// game's presentation factory replaces several of them with subclasses of the same names.
#pragma once

#include "collapse/DataModels/Board/KVPoint.h"
#include "levelnodes/Events/KVUIEvent.h"

namespace korvane::levelnodes {

class PieceNode;

// Hand the children on and complete at once.
class MatchEvent : public UIEvent
{
};
class ProtectPieceEvent : public UIEvent
{
};
class RemovePieceEvent : public UIEvent
{
};

// Redraws the decorations of the event's tile, then hands on and completes.
class TileRefreshEvent : public UIEvent
{
public:
    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, LevelController* controller,
                   Completion done) const override;
};

class HitBearEvent : public TileRefreshEvent
{
};
class HitLadybugEvent : public TileRefreshEvent
{
};
class HitWatermelonTieEvent : public TileRefreshEvent
{
};
class HitYetiEvent : public TileRefreshEvent
{
};
class LaunchWatermelonEvent : public TileRefreshEvent
{
};
class PunkCellDecrementedEvent : public TileRefreshEvent
{
};
class RemoveWatermelonNeighborEvent : public TileRefreshEvent
{
};
class RemoveWatermelonTieEvent : public TileRefreshEvent
{
};
class YetiAwakeEvent : public TileRefreshEvent
{
};
class YetiPostPlayEvent : public TileRefreshEvent
{
};

// Honey shows on its cell and on the edges of its used neighbours.
class HoneyCellDecrementedEvent : public UIEvent
{
public:
    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, LevelController* controller,
                   Completion done) const override;
};

class ChangePieceTypeEvent : public UIEvent
{
public:
    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, LevelController* controller,
                   Completion done) const override;
};

// The two pieces trade places; done when the first piece has arrived.
class SwapEvent : public UIEvent
{
public:
    static constexpr float kSwapSpeed = 960.0f;

    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, LevelController* controller,
                   Completion done) const override;

protected:
    // The swap's two points and speed, shared by the swap back.
    static void exchange(const collapse::Point& first, const collapse::Point& second, float speed,
                         std::shared_ptr<collapse::BoardEvent> event, LevelController* controller,
                         Completion done);
};

class InvalidSwapReturnEvent : public SwapEvent
{
public:
    static constexpr float kSwapBackSpeed = 1000.0f;

    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, LevelController* controller,
                   Completion done) const override;
};

// Every piece that changes place travels to its new place through the scrambling layer. The
// children are handed on once, when the last piece has arrived (at once when nothing moves), just
// before done.
class BoardScrambleEvent : public UIEvent
{
public:
    static constexpr float kScrambleSpeed = 300.0f;

    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, LevelController* controller,
                   Completion done) const override;
    // How one piece travels; arrival must be called once.
    virtual void animateScramble(PieceNode* node, const collapse::Point& to, Completion arrival) const;
};

class ConveyorsMovementEvent : public UIEvent
{
public:
    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, LevelController* controller,
                   Completion done) const override;
};

// Blobs: flagged pieces (those whose colour has a blob) show at full brightness, the others dimmed.
class GroupTouchEvent : public UIEvent
{
public:
    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, LevelController* controller,
                   Completion done) const override;
};

class CreateNewBlobEvent : public UIEvent
{
public:
    static constexpr float kDimmedLevel = 0.7f;

    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, LevelController* controller,
                   Completion done) const override;
};

class AddLocationsToBlobEvent : public UIEvent
{
public:
    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, LevelController* controller,
                   Completion done) const override;
};

} // namespace korvane::levelnodes
