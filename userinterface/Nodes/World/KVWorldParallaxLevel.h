// A parallax layer's node for one map element, loaded from a layout, that can carry skeletal
// animations: each entry of its info is loaded in the background and played on a named anchor, one
// looping animation or a list played in order that continues from a loop start after its end.
#pragma once

#include "data/KVValue.h"
#include "platform/stage/Node.h"
#include "utility/KVCallbackList.h"

namespace skeleton {
class SkeletonAnimation;
}

namespace korvane::userinterface {

class WorldParallaxLevel : public stage::Node
{
public:
    static WorldParallaxLevel* create() { return stage::create<WorldParallaxLevel>(); }

    // Starts loading the animations the first time it enters.
    void onEnter() override;

    void setLoadValue(const data::Value& info) { m_info = info; }
    const data::Value& getInfoForIndex(int index) const;
    void loadInfo();
    void spineLoaded(skeleton::SkeletonAnimation* animation, int index);
    void animationEnded(skeleton::SkeletonAnimation* animation, int index, int position);

    const char* className() const override { return "WorldParallaxLevel"; }

private:
    void playAt(skeleton::SkeletonAnimation* animation, int index, int position);

    data::Value m_info;
    // Dropped with the node, so an animation arriving after it is gone is not added.
    utility::CallbackList m_callbacks;
    bool m_loadStarted = false;
};

} // namespace korvane::userinterface
