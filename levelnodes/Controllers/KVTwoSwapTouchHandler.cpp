/*
 * Turns one finger's touch into a selection of one or two board cells for the delegate. A touch
 * starts by clearing m_selectedCellLocations and looking up the cell under it; moves then look for
 * a second cell, and finding one reports the pair and empties the list. That list is the whole
 * state of a selection: while it is empty, moves are ignored and a release reports nothing.
 */
#include "levelnodes/Controllers/KVTwoSwapTouchHandler.h"

#include "levelnodes/Controllers/KVBoardTouchHandlerDelegate.h"
#include "utility/KVAssertHandler.h"

#include <algorithm>

namespace korvane::levelnodes {

void TwoSwapTouchHandler::addLocations(const std::vector<collapse::Point>& locations)
{
    // One lookup brings at most one cell; together with the hand-over in touchMoved this keeps the
    // list from growing past two.
    KV_ASSERT(locations.size() <= 1, "value not expected");
    for (const collapse::Point& location : locations)
    {
        if (std::find(m_selectedCellLocations.begin(), m_selectedCellLocations.end(), location) ==
            m_selectedCellLocations.end())
            m_selectedCellLocations.push_back(location);
    }
}

void TwoSwapTouchHandler::checkForNewLocations(stage::Touch* touch)
{
    if (m_delegate == nullptr || touch == nullptr)
        return;
    addLocations(m_delegate->getSelectedCellLocations(touch));
}

void TwoSwapTouchHandler::checkForNewLocations(const stage::Vector2& point)
{
    if (m_delegate == nullptr)
        return;
    addLocations(m_delegate->getSelectedCellLocations(point));
}

bool TwoSwapTouchHandler::touchBegan(stage::Touch* touch, stage::TouchEvent*)
{
    if (!m_touchesEnabled)
        return false;
    m_selectedCellLocations.clear();
    checkForNewLocations(touch);
    return !m_selectedCellLocations.empty();
}

void TwoSwapTouchHandler::touchMoved(stage::Touch* touch, stage::TouchEvent*)
{
    // A finished selection was cleared, so one touch selects at most once.
    if (!m_touchesEnabled || m_selectedCellLocations.empty() || touch == nullptr)
        return;
    checkForNewLocations(touch);
    if (m_selectedCellLocations.size() <= 1)
    {
        // A short flick towards a neighbour selects it before the finger gets there.
        stage::Vector2 drag = touch->getLocation() - touch->getStartLocation();
        // With a start at (100, 100) and the finger at (130, 100), the drag is 30 long and the
        // point probed is (160, 100).
        if (drag.length() > kProbeThreshold)
            checkForNewLocations(touch->getStartLocation() + drag * 2.0f);
    }
    KV_ASSERT(m_selectedCellLocations.size() <= 2, "more than two cells selected");
    if (m_selectedCellLocations.size() == 2)
    {
        // The pair is copied and the list emptied before the call, so the handler is already idle
        // when the delegate runs.
        std::vector<collapse::Point> selection = m_selectedCellLocations;
        m_selectedCellLocations.clear();
        if (m_delegate != nullptr)
            m_delegate->cellLocationsSelected(selection);
    }
}

void TwoSwapTouchHandler::touchEnded(stage::Touch*, stage::TouchEvent*)
{
    // A tap; the next touch clears the selection.
    if (m_selectedCellLocations.size() == 1 && m_delegate != nullptr)
        m_delegate->cellLocationsSelected(m_selectedCellLocations);
}

} // namespace korvane::levelnodes
