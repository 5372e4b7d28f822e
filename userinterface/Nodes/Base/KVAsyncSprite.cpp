/*
 * Holds back the first frame name given to a sprite marked async, keeps the sprite hidden, and
 * applies the name once appearWithAsyncSprite is called.
 */
#include "userinterface/Nodes/Base/KVAsyncSprite.h"

#include "platform/stage/Actions.h"

namespace korvane::userinterface {

namespace {

constexpr float kFadeInDuration = 0.5f;

} // namespace

bool AsyncSprite::isAsync() const
{
    auto* data = dynamic_cast<stage::ExtensionData*>(getComponent(stage::ExtensionData::kName));
    return data != nullptr && data->getCustomProperty() == kAsyncProperty;
}

void AsyncSprite::setSpriteFrame(const std::string& frameName)
{
    // The kept name is not cleared, so later calls, including the one from appearWithAsyncSprite,
    // go to the engine.
    if (m_pendingFrame.empty() && isAsync())
    {
        setVisible(false);
        m_pendingFrame = frameName;
        return;
    }
    stage::Sprite::setSpriteFrame(frameName);
}

void AsyncSprite::appearWithAsyncSprite(bool fadeIn)
{
    setVisible(true);
    // With a frame pending this sets it.
    setSpriteFrame(m_pendingFrame);
    if (fadeIn)
    {
        setOpacity(0);
        runAction(stage::FadeIn::create(kFadeInDuration));
    }
}

} // namespace korvane::userinterface
