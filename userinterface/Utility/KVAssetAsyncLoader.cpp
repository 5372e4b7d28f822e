/*
 * Loads textures in the background and hands them to callbacks, with atlas and skeleton loading
 * built on top of the texture path. Callbacks are queued by path in m_waiting, and the first one
 * in a queue starts the load. The completion goes through executeSavedCallbacks, which empties the
 * queue and answers it in order. A queue that is present therefore means a load is under way, and
 * code that drops completions must drop the queues too.
 */
#include "userinterface/Utility/KVAssetAsyncLoader.h"

#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/SpriteFrames.h"
#include "platform/stage/Texture.h"
#include "utility/KVLog.h"

namespace korvane::userinterface {

AssetAsyncLoader* AssetAsyncLoader::getInstance()
{
    static AssetAsyncLoader* instance = new AssetAsyncLoader();
    return instance;
}

void AssetAsyncLoader::loadTexture(const std::string& path, TextureCallback callback)
{
    std::vector<TextureCallback>& waiting = m_waiting[path];
    waiting.push_back(std::move(callback));
    // With three requests for one path, the first makes the size 1 and goes on to load; the second
    // and third see 2 and 3 and just wait.
    if (waiting.size() >= 2)
    {
        utility::kvdebug("Waiting for previous async request: %s", path.c_str());
        return;
    }
    stage::TextureCache& cache = stage::TextureCache::getInstance();
    if (stage::Texture2D* cached = cache.findTexture(path))
    {
        executeSavedCallbacks(path, cached);
        return;
    }
    // The completion is made through m_callbacks so that reset can disarm it, and it copies the
    // path because the caller's string may be gone by then.
    auto done = m_callbacks.create<void(stage::Texture2D*)>(
        [this, path](stage::Texture2D* texture) { executeSavedCallbacks(path, texture); });
    cache.loadTextureAsync(path, [done](stage::Texture2D* texture) { done(texture); });
}

void AssetAsyncLoader::executeSavedCallbacks(const std::string& path, stage::Texture2D* texture)
{
    auto it = m_waiting.find(path);
    if (it == m_waiting.end())
        return;
    // Taken out first: a caller that asks for the same file again starts a new request.
    std::vector<TextureCallback> waiting = std::move(it->second);
    m_waiting.erase(it);
    // The handle holds the texture for the whole loop, so a callback that drops it from the cache
    // does not leave later callbacks with a dead pointer.
    stage::Handle<stage::Texture2D> keep(texture);
    for (const TextureCallback& callback : waiting)
        callback(path, texture);
}

void AssetAsyncLoader::loadAtlas(const std::string& descriptionFile, const std::string& textureFile,
                                 AtlasCallback callback)
{
    if (stage::SpriteFrameCache::getInstance().isSheetLoaded(descriptionFile))
    {
        callback(descriptionFile, textureFile);
        return;
    }
    loadTexture(textureFile,
                m_callbacks.create<void(const std::string&, stage::Texture2D*)>(
                    [descriptionFile, textureFile, callback](const std::string&, stage::Texture2D* texture) {
                        stage::SpriteFrameCache& frames = stage::SpriteFrameCache::getInstance();
                        // The sheet is checked again because several requests for one atlas may
                        // have waited on the same texture: the first adds the frames and the
                        // others find them. After a failed load the callback still runs, but
                        // without frames.
                        if (texture != nullptr && !frames.isSheetLoaded(descriptionFile))
                            frames.addFramesFromSheet(descriptionFile, texture);
                        callback(descriptionFile, textureFile);
                    }));
}

void AssetAsyncLoader::loadSpineAnimation(const std::string& skeletonFile, const std::string& atlasFile,
                                          const std::string& textureFile, SpineCallback callback)
{
    // The texture itself is ignored here; the load serves to have it ready before the skeleton is
    // created. Each request gets its own node, even when several shared one load.
    loadTexture(textureFile, m_callbacks.create<void(const std::string&, stage::Texture2D*)>(
                                 [skeletonFile, atlasFile, callback](const std::string&, stage::Texture2D*) {
                                     // Unclaimed, the new node is freed with the frame's release pool.
                                     callback(skeleton::SkeletonAnimation::create(skeletonFile, atlasFile,
                                                                                  kSpineScale));
                                 }));
}

void AssetAsyncLoader::clearPendingQueue()
{
    // Both steps belong together. If the queues stayed after their completions were dropped, the
    // next request for such a path would see a size of 2 and wait for an answer that never comes.
    stage::TextureCache::getInstance().dropPendingCallbacks();
    m_waiting.clear();
}

std::size_t AssetAsyncLoader::getWaitingCount(const std::string& path) const
{
    // While callbacks are being run the count for their path starts at 0, since the queue is
    // removed before the first call.
    auto it = m_waiting.find(path);
    return it == m_waiting.end() ? 0 : it->second.size();
}

void AssetAsyncLoader::reset()
{
    m_waiting.clear();
    m_callbacks.clear();
}

} // namespace korvane::userinterface
