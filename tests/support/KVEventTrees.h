// Board events hold their parents and their children, a cycle the play driver breaks once it has
// replayed an event. A test that computes a play or runs an event without the driver releases the
// trees itself, or they outlive the test (and the leak check fails).
#pragma once

#include "collapse/KVBoardDelta.h"
#include "collapse/KVBoardEvent.h"

#include <memory>

namespace korvane::test {

inline void releaseEventTree(const std::shared_ptr<collapse::BoardEvent>& root)
{
    if (root != nullptr)
        root->clear();
}

// Every event tree of the computed play's waves.
inline void releaseEventTrees(const std::shared_ptr<collapse::BoardDelta>& delta)
{
    if (delta == nullptr)
        return;
    for (collapse::CollapseDelta* step : delta->getCollapses())
        for (const auto& event : step->getEvents())
            releaseEventTree(event);
}

} // namespace korvane::test
