// The computed result of a play: a first-in first-out queue of steps, each holding the events of
// one wave and the piece movements of the gravity pass that followed it.
#pragma once

#include "collapse/KVBoardEvent.h"
#include "collapse/KVPieceMovement.h"

#include <deque>
#include <memory>
#include <vector>

namespace korvane::collapse {

class Play;

class CollapseDelta
{
public:
    CollapseDelta();
    ~CollapseDelta();
    CollapseDelta(const CollapseDelta&) = delete;
    CollapseDelta& operator=(const CollapseDelta&) = delete;

    void addEvent(std::shared_ptr<BoardEvent> event);
    const BoardEvent::EventList& getEvents() const { return m_events; }

    // The delta owns its movements until releaseMovements hands them over.
    void setMovements(std::vector<PieceMovement*> movements);
    const std::vector<PieceMovement*>& getMovements() const { return m_movements; }
    std::vector<PieceMovement*> releaseMovements();

private:
    BoardEvent::EventList m_events;
    std::vector<PieceMovement*> m_movements;
};

class BoardDelta
{
public:
    explicit BoardDelta(Play* play);
    ~BoardDelta();
    BoardDelta(const BoardDelta&) = delete;
    BoardDelta& operator=(const BoardDelta&) = delete;

    Play* getPlay() const { return m_play; }
    // Takes ownership of the step.
    void addCollapse(CollapseDelta* collapse);
    size_t getCollapseCount() const { return m_collapses.size(); }
    const std::deque<CollapseDelta*>& getCollapses() const { return m_collapses; }
    // Hands the front step over to the caller; null when none is queued.
    CollapseDelta* takeCollapse();

private:
    Play* m_play;
    std::deque<CollapseDelta*> m_collapses;
};

} // namespace korvane::collapse
