// The root event of a tree: the board action the play driver gives to the board model.
#pragma once

#include "collapse/KVBoardEvent.h"

namespace korvane::collapse {

class Play : public BoardEvent
{
public:
    using BoardEvent::BoardEvent;

    // The event that takes the play back; empty when it cannot be undone.
    virtual std::shared_ptr<BoardEvent> undo();
    virtual bool shouldUseMove();
    virtual bool canPlay() = 0;
    virtual void setInvalidMove(bool invalid);
    virtual bool isInvalidMove();

protected:
    bool m_invalidMove = false;
};

// A play that may cost the player a move.
class Move : public Play
{
public:
    using Play::Play;

    bool shouldUseMove() override;
    void setUseMove(bool useMove) { m_useMove = useMove; }

protected:
    bool m_useMove = true;
};

} // namespace korvane::collapse
