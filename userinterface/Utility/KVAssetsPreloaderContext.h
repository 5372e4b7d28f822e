// What a screen declares for preloading: textures, sprite atlases and one sound-effect group.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace korvane::userinterface {

// A sprite-sheet description file and the texture file its frames are cut from.
using AtlasFiles = std::pair<std::string, std::string>;

class AssetsPreloaderContext
{
public:
    virtual ~AssetsPreloaderContext() = default;
    virtual std::vector<std::string> getTexturesToPreload() = 0;
    virtual std::vector<AtlasFiles> getAtlasesToPreload() = 0;
    // The preload group of the audio manifest; -1 for none.
    virtual int getAudioGroupToPreload() = 0;
};

} // namespace korvane::userinterface
