/*
 * Holds a reference to a stencil outside the child list, so the enter, exit and cleanup calls are
 * passed on to it by hand. The isRunning checks keep the stencil from entering or leaving twice.
 */
#include "platform/stage/ClippingNode.h"

namespace stage {

ClippingNode* ClippingNode::create(Node* stencil)
{
    ClippingNode* node = stage::create<ClippingNode>();
    if (node != nullptr)
        node->setStencil(stencil);
    return node;
}

ClippingNode::~ClippingNode()
{
    if (stencil_ != nullptr)
    {
        stencil_->cleanup();
        stencil_->release();
    }
}

void ClippingNode::setStencil(Node* stencil)
{
    if (stencil == stencil_)
        return;
    // The new stencil is retained before the old one is released, since that release may free
    // objects.
    if (stencil != nullptr)
        stencil->retain();
    Node* old = stencil_;
    stencil_ = stencil;
    if (old != nullptr)
    {
        // A running stencil leaves the stage before its cleanup and release, because the release
        // may delete it.
        if (old->isRunning())
        {
            old->onExitTransitionDidStart();
            old->onExit();
        }
        old->cleanup();
        old->release();
    }
    // On a node already running, onEnter has passed, so the new stencil enters here.
    if (stencil_ != nullptr && isRunning() && !stencil_->isRunning())
    {
        stencil_->onEnter();
        stencil_->onEnterTransitionEnded();
    }
}

void ClippingNode::onEnter()
{
    Node::onEnter();
    if (stencil_ != nullptr && !stencil_->isRunning())
    {
        stencil_->onEnter();
        stencil_->onEnterTransitionEnded();
    }
}

void ClippingNode::onExit()
{
    if (stencil_ != nullptr && stencil_->isRunning())
    {
        stencil_->onExitTransitionDidStart();
        stencil_->onExit();
    }
    Node::onExit();
}

void ClippingNode::cleanup()
{
    Node::cleanup();
    if (stencil_ != nullptr)
        stencil_->cleanup();
}

} // namespace stage
