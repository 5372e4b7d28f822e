#include "game/Nodes/GZUIEventFactory.h"

namespace korvane::glazons {

void UIEventFactory::init()
{
    levelnodes::UIEventFactory::init();
}

} // namespace korvane::glazons
