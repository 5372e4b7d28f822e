/*
 * Manages the ownership of steps and movements through raw pointers: whatever is still held at
 * destruction is deleted, and whatever was released or taken belongs to the caller. Events are
 * shared instead.
 */
#include "collapse/KVBoardDelta.h"

namespace korvane::collapse {

CollapseDelta::CollapseDelta() = default;

CollapseDelta::~CollapseDelta()
{
    for (PieceMovement* movement : m_movements)
        delete movement;
}

void CollapseDelta::addEvent(std::shared_ptr<BoardEvent> event) { m_events.push_back(std::move(event)); }

void CollapseDelta::setMovements(std::vector<PieceMovement*> movements)
{
    // The old movements die first, so the new list must not contain any of them.
    for (PieceMovement* movement : m_movements)
        delete movement;
    m_movements = std::move(movements);
}

std::vector<PieceMovement*> CollapseDelta::releaseMovements()
{
    std::vector<PieceMovement*> result;
    // The swap leaves the member empty, so the destructor can't delete what the caller now owns.
    result.swap(m_movements);
    return result;
}

BoardDelta::BoardDelta(Play* play) : m_play(play) {}

BoardDelta::~BoardDelta()
{
    for (CollapseDelta* collapse : m_collapses)
        delete collapse;
}

void BoardDelta::addCollapse(CollapseDelta* collapse)
{
    if (collapse != nullptr)
        m_collapses.push_back(collapse);
}

CollapseDelta* BoardDelta::takeCollapse()
{
    if (m_collapses.empty())
        return nullptr;
    CollapseDelta* front = m_collapses.front();
    m_collapses.pop_front();
    return front;
}

} // namespace korvane::collapse
