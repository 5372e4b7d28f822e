/*
 * Shows a picture cut to the shape of a mask. Entering the stage looks up the root and the mask
 * that setting a picture relies on, so a picture set before that has no effect. Each new picture
 * replaces the clipped one under the root.
 */
#include "userinterface/Nodes/World/KVWorldFriendIcon.h"

#include "platform/stage/ClippingNode.h"
#include "platform/stage/Sprite.h"
#include "userinterface/Utility/KVNodeUtils.h"
#include "utility/KVAssertHandler.h"

namespace korvane::userinterface {

namespace {

// Depth-first search: a node's direct children are tried first, then each child's subtree in
// order. Null means that no node below the root has the name.
stage::Node* findNamed(stage::Node* root, const std::string& name)
{
    if (root == nullptr)
        return nullptr;
    if (stage::Node* found = root->getChildByName(name))
        return found;
    for (stage::Node* child : root->getChildren())
        if (stage::Node* found = findNamed(child, name))
            return found;
    return nullptr;
}

} // namespace

void WorldFriendIcon::onEnter()
{
    stage::Node::onEnter();
    m_iconRoot = findNamed(this, kIconRootName);
    KV_ASSERT(m_iconRoot != nullptr, "Friend Icon root cannot be null");
    m_iconMask = findChild<stage::Sprite>(kIconMaskName, this);
    KV_ASSERT(m_iconMask != nullptr, "Friend Icon Mask cannot be null");
    // Only the mask's size and frame are used, so the sprite itself is not drawn with the picture.
    if (m_iconMask != nullptr)
        m_iconMask->setVisible(false);
}

void WorldFriendIcon::setIconNode(stage::Node* node)
{
    // Taking a node from another parent would leave it in two trees.
    KV_ASSERT(node == nullptr || node->getParent() == nullptr, "Cannot set icon sprite with parent");
    if (node != nullptr && node->getParent() != nullptr)
        return;
    if (m_iconRoot == nullptr)
        return;
    m_iconRoot->removeAllChildren();
    if (node == nullptr)
        return;
    if (m_iconMask != nullptr)
    {
        // Width and height get separate factors, so a picture of other proportions is stretched to
        // fill the mask.
        const stage::Size& from = node->getContentSize();
        const stage::Size& to = m_iconMask->getContentSize();
        // A picture without a size keeps its scale rather than growing without bound.
        node->setScale(from.width > 0.0f ? getScaleFactor(from.width, to.width) : node->getScaleX(),
                       from.height > 0.0f ? getScaleFactor(from.height, to.height) : node->getScaleY());
    }
    // The stencil is a new sprite with the mask's frame, as the hidden mask keeps its own place in
    // the layout.
    stage::Sprite* stencil = nullptr;
    if (m_iconMask != nullptr && m_iconMask->getSpriteFrame() != nullptr)
        stencil = stage::Sprite::createWithFrame(m_iconMask->getSpriteFrame());
    else
        stencil = stage::Sprite::create();
    stage::ClippingNode* clipping = stage::ClippingNode::create(stencil);
    if (clipping == nullptr)
        return;
    clipping->setAlphaThreshold(kAlphaThreshold);
    clipping->setAnchorPoint(stage::Vector2(0.5f, 0.5f));
    clipping->addChild(node);
    m_iconRoot->addChild(clipping);
}

} // namespace korvane::userinterface
