/*
 * Compares the node's world x with one screen edge and records the shift that would bring it back
 * there.
 */
#include "userinterface/Nodes/World/Barriers/KVWorldScrollBarrier.h"

#include "platform/stage/Director.h"

namespace korvane::userinterface {

bool WorldScrollBarrier::isOverTaken()
{
    const float x = convertToWorld(stage::Vector2(0.0f, 0.0f)).x;
    if (m_leftSide)
    {
        if (x > 0.0f)
        {
            m_offset = -x;
            showBarrier();
            return true;
        }
    }
    else
    {
        const float width = stage::Director::getInstance().getWinSize().width;
        if (x < width)
        {
            // On a screen 1000 wide, a barrier at 940 gets the offset 60.
            m_offset = width - x;
            showBarrier();
            return true;
        }
    }
    m_offset = 0.0f;
    return false;
}

} // namespace korvane::userinterface
