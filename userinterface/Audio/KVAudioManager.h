// The one entry through which the system plays sound. Effects are known by name from the audio
// manifest; until a manifest is read (and on a machine without an audio player) no effect has a
// name, so playing one does nothing.
#pragma once

#include <map>
#include <string>

namespace korvane::userinterface {

class AudioManager
{
public:
    // Created once on first use; thread-safe.
    static AudioManager* getInstance();

    virtual ~AudioManager();

    // Plays the named effect when effects are on and the manifest has it; nothing otherwise.
    void playEffect(const std::string& name);

    bool isEffectsOn() const { return m_effectsOn; }

protected:
    AudioManager();

private:
    bool m_effectsOn = true;
    // Effect names from the manifest, with their file names.
    std::map<std::string, std::string> m_effects;
};

} // namespace korvane::userinterface
