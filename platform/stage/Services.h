// What a fresh stage also starts without: textures, sprite frames, GPU programs and their support
// flags, and the audio player's state and journal. The file utilities and the settings store are
// left alone: they describe the app's files, which outlive a stage.
#pragma once

namespace stage {

// Called by Director::reset after the scenes are gone.
void resetContentServices();

} // namespace stage
