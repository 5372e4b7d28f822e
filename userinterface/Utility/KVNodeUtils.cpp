/*
 * Scale factors are target over source, so source sizes must not be zero.
 */
#include "userinterface/Utility/KVNodeUtils.h"

#include <algorithm>

namespace korvane::userinterface {

void fitContentSizeToContents(stage::Node* node)
{
    if (node == nullptr)
        return;
    const stage::Rectangle box = node->cascadeBoundingBox();
    // Contents spanning x 10 to 50 give width 50, not 40.
    node->setContentSize({box.maxX(), box.maxY()});
}

float getMaxScaleFactor(const stage::Size& from, const stage::Size& to)
{
    // From 100x50 to 200x200 the ratios are 2 and 4, so this returns 4.
    return std::max(to.width / from.width, to.height / from.height);
}

float getMinScaleFactor(const stage::Size& from, const stage::Size& to)
{
    return std::min(to.width / from.width, to.height / from.height);
}

float getScaleFactor(float from, float to) { return to / from; }

} // namespace korvane::userinterface
