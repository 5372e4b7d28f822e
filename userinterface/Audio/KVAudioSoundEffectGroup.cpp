/*
 * Chooses which effect of a group sounds next; the caller does the playing.
 */
#include "userinterface/Audio/KVAudioSoundEffectGroup.h"

#include "platform/system/Random.h"
#include "userinterface/Audio/KVAudioSoundEffect.h"

namespace korvane::userinterface {

AudioSoundEffectGroup::~AudioSoundEffectGroup() = default;

std::shared_ptr<AudioSoundEffect> AudioSoundEffectGroup::getSoundEffectForPlay()
{
    const int count = static_cast<int>(m_effects.size());
    if (count == 0)
        return nullptr;
    if (count == 1)
        return m_effects.front();
    int index = 0;
    if (m_random)
    {
        // Redraws until the index differs from the last, which can end only because count is at
        // least 2 here; the initial -1 accepts any first draw.
        do
            index = static_cast<int>(platform::random::lrand48() % count);
        while (index == m_lastIndex);
    }
    else
        index = (m_lastIndex + 1) % count;
    m_lastIndex = index;
    return m_effects[static_cast<std::size_t>(index)];
}

} // namespace korvane::userinterface
