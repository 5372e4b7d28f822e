// Tells a position next to a match that the match happened: water, zombies, punk, ladybugs and the
// other obstacles there react.
#pragma once

#include "collapse/KVBoardEvent.h"

namespace korvane::collapse {

class Match;

class MatchNeighborEvent : public BoardEvent
{
public:
    static EventType s_type;

    // The match is this event's ancestor and outlives it.
    MatchNeighborEvent(const Point& location, Match* match);

    void doEvent() override;
    void notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;

    Match* getMatch() const { return m_match; }

private:
    Match* m_match;
};

} // namespace korvane::collapse
