/*
 * Clears the shared content stores in turn; frames go before textures because each frame holds a
 * handle to its texture, which the texture cache then releases.
 */
#include "platform/stage/Services.h"

#include "platform/stage/AudioPlayer.h"
#include "platform/stage/Programs.h"
#include "platform/stage/SpriteFrames.h"
#include "platform/stage/Texture.h"

namespace stage {

void resetContentServices()
{
    SpriteFrameCache::getInstance().removeAll();
    TextureCache::getInstance().removeAll();
    ProgramCache::getInstance().removeAll();
    GpuCapabilities::getInstance().setSupport(false, false, false);
    AudioPlayer::getInstance().reset();
}

} // namespace stage
