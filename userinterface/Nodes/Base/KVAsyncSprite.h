// A sprite whose frame waits, hidden, until its sprite sheet has arrived, when its layout marks it
// with the custom property "async".
#pragma once

#include "platform/stage/Sprite.h"

#include <string>

namespace korvane::userinterface {

class AsyncSprite : public stage::Sprite
{
public:
    static constexpr const char* kAsyncProperty = "async";

    static AsyncSprite* create() { return stage::create<AsyncSprite>(); }

    // The first frame of an "async" sprite is kept back and the sprite hidden.
    void setSpriteFrame(const std::string& frameName) override;
    using stage::Sprite::setSpriteFrame;
    // Shows the sprite with its kept frame, fading in over 0.5 s when asked.
    virtual void appearWithAsyncSprite(bool fadeIn);

    const std::string& getPendingFrameName() const { return m_pendingFrame; }
    bool isAsync() const;

private:
    std::string m_pendingFrame;
};

} // namespace korvane::userinterface
