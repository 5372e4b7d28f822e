// Loads at once what a screen declares it needs and, when asked, releases what the previously
// loaded screen needed and this one does not, so assets two screens share stay loaded.
#pragma once

#include "userinterface/Utility/KVAssetsPreloaderContext.h"

#include <string>
#include <vector>

namespace korvane::userinterface {

class AssetsPreloader
{
public:
    // Synchronous: when it returns the textures and atlases are in the engine's caches and the
    // effect group is loaded. With release set, the previous load's assets this context does not
    // list are released and its effect group unloaded (after the new one was loaded).
    void loadResources(AssetsPreloaderContext* context, bool release);
    void loadTexture(const std::string& path);
    void loadAtlas(const AtlasFiles& atlas);

    const std::vector<std::string>& getLoadedTextures() const { return m_loadedTextures; }
    const std::vector<AtlasFiles>& getLoadedAtlases() const { return m_loadedAtlases; }
    int getPreviousAudioGroup() const { return m_previousAudioGroup; }

private:
    std::vector<std::string> m_loadedTextures;
    int m_previousAudioGroup = 0;
    std::vector<AtlasFiles> m_loadedAtlases;
};

} // namespace korvane::userinterface
