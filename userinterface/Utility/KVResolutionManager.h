// Keeps the design resolution and its policy and carries a change of the window size to the view,
// the running scene and the dialogs.
#pragma once

#include "platform/stage/Geometry.h"

namespace stage {
class Scene;
}

namespace korvane::userinterface {

class ResolutionManager
{
public:
    // Tags the delayed notification of a scene that is still coming in through a transition.
    static constexpr int kDelayedSizeChangeTag = 12345;
    // After the transition has ended.
    static constexpr float kDelayedSizeChangeMargin = 0.2f;

    void setDesignResolutionSize(float width, float height, int policy);
    // From the view's design resolution.
    bool isPortrait() const;
    // A framework scene hears of the change (true); null or another kind of scene gives false.
    bool informApplicationChanged(stage::Scene* scene);
    // The platform reports a new window size.
    void onApplicationSizeChanged(float width, float height);

    int getPolicy() const { return m_policy; }
    const stage::Size& getDesignSize() const { return m_designSize; }

private:
    void applyDesignResolution() const;

    int m_policy = 0;
    stage::Size m_designSize;
};

} // namespace korvane::userinterface
