/*
 * Plays one effect file through the shared audio player and drops starts that follow too soon on
 * the last one.
 */
#include "userinterface/Audio/KVAudioSoundEffect.h"

#include "platform/stage/AudioPlayer.h"
#include "platform/system/Clock.h"

namespace korvane::userinterface {

AudioSoundEffect::AudioSoundEffect(const std::string& name, const std::string& extension, float duration,
                                   bool interruptible)
    : m_name(name),
      m_fileName("audio_android/" + name + "." + extension),
      m_duration(duration),
      m_interruptible(interruptible),
      m_lastStartMicros(platform::clock::nowMicros())
{
}

AudioSoundEffect::~AudioSoundEffect() = default;

bool AudioSoundEffect::play()
{
    // The bound is inclusive: 100999 microseconds after the last start is dropped, 101000 plays.
    if (platform::clock::nowMicros() - m_lastStartMicros <= kRepeatGuardMicros)
        return false;
    stage::AudioPlayer::getInstance().playEffect(m_fileName, false, 1.0f, 0.0f, 1.0f);
    // Dropped calls leave the stamp alone, so a burst cannot prolong the guard.
    m_lastStartMicros = platform::clock::nowMicros();
    return true;
}

} // namespace korvane::userinterface
