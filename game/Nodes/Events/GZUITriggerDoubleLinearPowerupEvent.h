// Two line blasters swapped together: their blasts are the children's own; nothing is drawn here.
#pragma once

#include "levelnodes/Events/KVUIEvent.h"

namespace skeleton {
class SkeletonAnimation;
}

namespace korvane::glazons {

class UITriggerDoubleLinearPowerupEvent : public levelnodes::UIEvent
{
public:
    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                   Completion done) const override;
    static void onSpineFinished(int trackIndex, int loopCount, skeleton::SkeletonAnimation* skeleton);
};

} // namespace korvane::glazons
