/*
 * Fetches the node's skeletal animations and keeps them playing. First entering starts one load
 * per info entry; a finished load attaches its skeleton to the anchor and starts playback, and in
 * a list each completed animation starts the next. The info must be set before the node first
 * enters, as entering again does not load.
 */
#include "userinterface/Nodes/World/KVWorldParallaxLevel.h"

#include "platform/skeleton/SkeletonAnimation.h"
#include "userinterface/Utility/KVAssetAsyncLoader.h"
#include "utility/KVAssertHandler.h"

namespace korvane::userinterface {

namespace {

// Tries direct children first, then each child's subtree in order; null if the name is not found.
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

void WorldParallaxLevel::onEnter()
{
    stage::Node::onEnter();
    if (m_loadStarted)
        return;
    m_loadStarted = true;
    loadInfo();
}

// A negative index yields the null value instead of turning into a huge unsigned one.
const data::Value& WorldParallaxLevel::getInfoForIndex(int index) const
{
    if (index < 0)
        return data::Value::Null;
    return m_info.at(static_cast<unsigned>(index));
}

void WorldParallaxLevel::loadInfo()
{
    if (m_info.isNull() || m_info.getType() != data::Value::kVector)
        return;
    for (std::size_t i = 0; i < m_info.size(); ++i)
    {
        const data::Value& entry = getInfoForIndex(static_cast<int>(i));
        const int index = static_cast<int>(i);
        // The callback carries the entry's index, so loads may finish in any order and still find
        // their own anchor and animations.
        AssetAsyncLoader::getInstance()->loadSpineAnimation(
            entry.at("spineDef").asString(), entry.at("spineAtlas").asString(), entry.at("spineTexture").asString(),
            m_callbacks.create<void(skeleton::SkeletonAnimation*)>(
                [this, index](skeleton::SkeletonAnimation* animation) { spineLoaded(animation, index); }));
    }
}

void WorldParallaxLevel::spineLoaded(skeleton::SkeletonAnimation* animation, int index)
{
    if (animation == nullptr)
        return;
    const data::Value& entry = getInfoForIndex(index);
    stage::Node* anchor = findNamed(this, entry.at("nodeAnchor").asString());
    if (anchor == nullptr)
        return;
    const data::Value& animations = entry.at("spineAnimation");
    // A single name loops by itself on track 0 and needs no completion listener.
    if (animations.getType() == data::Value::kString)
    {
        anchor->addChild(animation);
        animation->setAnimation(0, animations.asString(), true);
        return;
    }
    KV_ASSERT(animations.getType() == data::Value::kVector, "not supported option");
    if (animations.getType() != data::Value::kVector || animations.empty())
        return;
    anchor->addChild(animation);
    playAt(animation, index, 0);
}

// Plays one list item without looping and ties the listener to its position, so completion leads
// to animationEnded, which calls back here with the next position.
void WorldParallaxLevel::playAt(skeleton::SkeletonAnimation* animation, int index, int position)
{
    const data::Value& animations = getInfoForIndex(index).at("spineAnimation");
    animation->setAnimation(0, animations.at(static_cast<unsigned>(position)).asString(), false);
    animation->setCompleteListener([this, animation, index, position](int, int) {
        animationEnded(animation, index, position);
    });
}

void WorldParallaxLevel::animationEnded(skeleton::SkeletonAnimation* animation, int index, int position)
{
    const data::Value& entry = getInfoForIndex(index);
    const int count = static_cast<int>(entry.at("spineAnimation").size());
    if (animation == nullptr || count == 0)
        return;
    int next = position + 1;
    // With three animations and a loop start of 1 the order is 0, 1, 2, 1, 2 and so on: after
    // position 2, next is 3, which is past the end and becomes 1.
    if (next >= count)
    {
        next = entry.at("spineLoopStart").asInt();
        // A loop start outside the list starts over rather than playing nothing.
        if (next < 0 || next >= count)
            next = 0;
    }
    playAt(animation, index, next);
}

} // namespace korvane::userinterface
