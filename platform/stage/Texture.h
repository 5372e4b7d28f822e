// Images and textures. Headless, a texture is only its key and its pixel size: an image is read for
// its size (PNG headers are understood; any other readable file gets the placeholder size).
#pragma once

#include "platform/stage/Counted.h"
#include "platform/stage/Geometry.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace stage {

// A decoded image: its pixel size.
class Image : public Counted
{
public:
    // The size of a readable image that is no PNG, and of a sheet texture that is absent.
    static constexpr int kPlaceholderSide = 64;

    Image() = default;
    bool init() { return true; }
    // From the encoded bytes of a file; false for empty data.
    bool initWithImageData(const uint8_t* data, std::size_t length);
    // From an asset name or path through the file utilities; false when it cannot be read.
    bool initWithImageFile(const std::string& path);
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }

private:
    int width_ = 0;
    int height_ = 0;
};

class Texture2D : public Counted
{
public:
    Texture2D() = default;
    bool init() { return true; }
    bool initWithImage(const Image* image);
    // A texture of that pixel size with nothing in it.
    bool initWithSize(int width, int height);
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // In points: pixels divided by the content scale factor.
    Size getContentSize() const;
    // The key under which the texture cache holds it (empty for one made outside the cache).
    const std::string& getKey() const { return key_; }

private:
    friend class TextureCache;
    int width_ = 0;
    int height_ = 0;
    std::string key_;
};

// Textures by key (the asset name they were loaded by). Main thread only, except that the
// background loads read their files on a worker thread.
class TextureCache
{
public:
    using LoadedCallback = std::function<void(Texture2D*)>;

    static TextureCache& getInstance();
    ~TextureCache();

    // Synchronous load: the cached texture, or a new one read from the file; null when it cannot be
    // read.
    Texture2D* loadTexture(const std::string& path);
    // Caches a texture made elsewhere under a key (replacing what the key held).
    void addTexture(const std::string& key, Texture2D* texture);
    Texture2D* findTexture(const std::string& key) const;
    // Background load: the file is read on a worker thread; the texture enters the cache and the
    // callback runs on the main thread at the start of a later frame (never within this call, also
    // for a texture already cached), with null when the file could not be read. Requests for a
    // path already loading share that load; their callbacks run in request order.
    void loadTextureAsync(const std::string& path, LoadedCallback callback);
    // Drops the callbacks of every background load still under way; the loads finish and still
    // fill the cache.
    void dropPendingCallbacks();
    std::size_t getPendingLoadCount() const;
    // How many files the cache has started to read (synchronous loads that missed the cache, and
    // background loads that did not join one under way) since the last removeAll.
    std::size_t getFileLoadCount() const { return fileLoads_; }
    void removeTexture(const std::string& key);
    void removeTexture(Texture2D* texture);
    // Removes the textures nobody but the cache holds.
    void removeUnusedTextures();
    std::vector<std::string> getKeys() const;
    // Removes every texture and forgets every pending load (a fresh stage).
    void removeAll();

private:
    TextureCache();
    struct Worker;
    void finishLoad(const std::string& path, uint64_t epoch, int width, int height, bool ok);

    std::map<std::string, Texture2D*> textures_;
    std::map<std::string, std::vector<std::pair<uint64_t, LoadedCallback>>> pending_;
    uint64_t epoch_ = 1;
    std::size_t fileLoads_ = 0;
    std::unique_ptr<Worker> worker_;
};

} // namespace stage
