// Where the headless app looks for its assets when it is given no --assets folder: the build's
// sealed files, the stand-in assets (layouts, skeletons, sheets, sounds) and the game's data files,
// which hold the one audio manifest. The tests that play the app's sounds look them up the same way.
#pragma once

#include <string>
#include <vector>

namespace korvane::apprun {

inline std::vector<std::string> defaultAssetRoots(const std::string& buildDir, const std::string& sourceDir)
{
    return {buildDir + "/assets", sourceDir + "/assets/files", sourceDir + "/data/assets"};
}

} // namespace korvane::apprun
