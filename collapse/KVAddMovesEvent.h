// Gives the player more moves; every computed step also ends with one of 0 moves that is never
// done, so that each step has a root event to replay.
#pragma once

#include "collapse/KVBoardEvent.h"

namespace korvane::collapse {

class AddMovesEvent : public BoardEvent
{
public:
    static EventType s_type;

    AddMovesEvent(const Point& location, int moves);

    void doEvent() override;
    void notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;

    int getMoves() const { return m_moves; }

private:
    int m_moves;
};

} // namespace korvane::collapse
