/*
 * Adds a looping skeleton animation at its own origin when it enters the stage; if the skeleton
 * cannot be made, that entry adds nothing and the node stays usable.
 */
#include "game/Nodes/GZWaitingNode.h"

#include "game/Nodes/GZCreateAndInit.h"
#include "platform/skeleton/SkeletonAnimation.h"

namespace korvane::glazons {

WaitingNode* WaitingNode::create()
{
    return createAndInit<WaitingNode>();
}

void WaitingNode::onEnter()
{
    stage::Node::onEnter();
    skeleton::SkeletonAnimation* spinner = skeleton::SkeletonAnimation::create(kSkeleton, kAtlas, 0.5f);
    if (spinner == nullptr)
        return;
    spinner->setPosition(0.0f, 0.0f);
    spinner->setAnimation(0, kAnimation, true);
    spinner->setScale(0.4f);
    addChild(spinner);
}

} // namespace korvane::glazons
