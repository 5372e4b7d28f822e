// The names of the game's sounds as the audio manifest lists them; the framework's audio manager
// plays them.
#pragma once

namespace korvane::glazons {

class AudioManager
{
public:
    AudioManager() = delete;

    static constexpr const char* kAudioEffectClimber = "climber";
    static constexpr const char* kAudioEffectButtonPress = "button_press";
    static constexpr const char* kAudioEffectButtonReleased = "button_released";
};

} // namespace korvane::glazons
