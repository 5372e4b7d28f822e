/*
 * Gives each button its press and release sounds and its press delay when it is made.
 */
#include "game/GZButton.h"

#include "game/GZAudioManager.h"

namespace korvane::glazons {

Button::Button()
{
    setPressedAudioEffect(AudioManager::kAudioEffectButtonPress);
    setReleasedAudioEffect(AudioManager::kAudioEffectButtonReleased);
    setPressDelayTime(kPressDelayMicros);
}

} // namespace korvane::glazons
