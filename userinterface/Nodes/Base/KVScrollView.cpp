/*
 * Runs the engine's press and release handling first, then the matching callback if one is set,
 * passing the scroll view itself.
 */
#include "userinterface/Nodes/Base/KVScrollView.h"

namespace korvane::userinterface {

void ScrollView::handlePressLogic(stage::Touch* touch)
{
    stage::ScrollView::handlePressLogic(touch);
    if (m_pressCallback)
        m_pressCallback(this);
}

void ScrollView::handleReleaseLogic(stage::Touch* touch)
{
    stage::ScrollView::handleReleaseLogic(touch);
    if (m_releaseCallback)
        m_releaseCallback(this);
}

} // namespace korvane::userinterface
