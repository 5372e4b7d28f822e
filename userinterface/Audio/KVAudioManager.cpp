#include "userinterface/Audio/KVAudioManager.h"

namespace korvane::userinterface {

AudioManager* AudioManager::getInstance()
{
    // Never destroyed: effects may still be asked for while the program exits.
    static AudioManager* instance = new AudioManager();
    return instance;
}

AudioManager::AudioManager() = default;
AudioManager::~AudioManager() = default;

void AudioManager::playEffect(const std::string& name)
{
    if (!m_effectsOn)
        return;
    auto it = m_effects.find(name);
    if (it == m_effects.end())
        return;
    // Playback belongs to the engine's audio player, which this build has none of.
}

} // namespace korvane::userinterface
