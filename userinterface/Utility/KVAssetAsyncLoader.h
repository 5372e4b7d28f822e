// Loads single textures, atlases and skeletal animations in the background for nodes that fill
// themselves in later. Concurrent requests for one file make one engine load, and every waiting
// caller is answered, in request order, when it finishes.
#pragma once

#include "utility/KVCallbackFunction.h"
#include "utility/KVCallbackList.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace stage {
class Texture2D;
}
namespace skeleton {
class SkeletonAnimation;
}

namespace korvane::userinterface {

class AssetAsyncLoader
{
public:
    using TextureCallback = utility::CallbackFunction<void(const std::string&, stage::Texture2D*)>;
    using AtlasCallback = utility::CallbackFunction<void(const std::string&, const std::string&)>;
    using SpineCallback = utility::CallbackFunction<void(skeleton::SkeletonAnimation*)>;

    // The skeletons the loader makes are at this scale.
    static constexpr float kSpineScale = 0.5f;

    static AssetAsyncLoader* getInstance();

    // A texture already cached is answered before this returns; otherwise on the main thread at
    // the start of a later frame.
    void loadTexture(const std::string& path, TextureCallback callback);
    // A sheet already loaded is answered at once, without touching the texture cache.
    void loadAtlas(const std::string& descriptionFile, const std::string& textureFile, AtlasCallback callback);
    void loadSpineAnimation(const std::string& skeletonFile, const std::string& atlasFile,
                            const std::string& textureFile, SpineCallback callback);
    // Answers everyone waiting for the path, in order, and forgets them.
    void executeSavedCallbacks(const std::string& path, stage::Texture2D* texture);
    // Drops the completions of the loads under way (they still fill the cache) and forgets who
    // waited for them, so a later request for such a file starts a new load and is answered.
    void clearPendingQueue();

    std::size_t getWaitingCount(const std::string& path) const;

    // Forgets every waiting caller and disarms every completion handed out: a fresh program state
    // between tests.
    void reset();

private:
    AssetAsyncLoader() = default;

    utility::CallbackList m_callbacks;
    std::unordered_map<std::string, std::vector<TextureCallback>> m_waiting;
};

} // namespace korvane::userinterface
