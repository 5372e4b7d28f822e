// One sound effect of the audio manifest: its file, its length and whether it may be cut short. A
// repeat that comes within 101 ms of the last start is dropped.
#pragma once

#include <cstdint>
#include <string>

namespace korvane::userinterface {

class AudioSoundEffect
{
public:
    // A start this close to the previous one (or to the effect's creation) is ignored.
    static constexpr int64_t kRepeatGuardMicros = 100999;

    // The file is "audio_android/" + name + "." + extension.
    AudioSoundEffect(const std::string& name, const std::string& extension, float duration, bool interruptible);
    virtual ~AudioSoundEffect();

    const std::string& getName() const { return m_name; }
    const std::string& getFileame() const { return m_fileName; }
    float getDuration() const { return m_duration; }
    bool isInterruptible() const { return m_interruptible; }
    // Asks the audio player to play the file once; false, playing nothing, within the guard.
    bool play();

private:
    std::string m_name;
    std::string m_fileName;
    float m_duration;
    bool m_interruptible;
    int64_t m_lastStartMicros;
};

} // namespace korvane::userinterface
