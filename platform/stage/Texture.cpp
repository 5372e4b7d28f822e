/*
 * Loads textures as sizes only: image bytes are measured and no pixels are kept. loadTexture()
 * reads on the calling thread, while loadTextureAsync() hands the path to a worker thread, which
 * measures the file and posts the result back for finishLoad() to make the texture and run the
 * callbacks. The worker does not touch the cache's maps itself; its mutex guards just its queue
 * and stop flag. The epoch number ties a result to the state of the cache that asked for it.
 */
#include "platform/stage/Texture.h"

#include "platform/stage/Director.h"
#include "platform/stage/FileUtilities.h"
#include "platform/stage/Log.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace stage {

namespace {

uint32_t bigEndian32(const uint8_t* p)
{
    // The first byte is widened to unsigned before the shift, since shifting 0x89 by 24 as an int
    // would overflow. The bytes 0, 0, 1, 64 give 256 + 64 = 320.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Width and height of encoded image bytes: read from a PNG header, the placeholder otherwise.
bool measure(const uint8_t* data, std::size_t length, int& width, int& height)
{
    if (data == nullptr || length == 0)
        return false;
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The width sits at bytes 16 to 19 and the height at 20 to 23, hence at least 24 bytes.
    if (length >= 24 && std::equal(kPng, kPng + 8, data) && std::equal(data + 12, data + 16, "IHDR"))
    {
        const uint32_t w = bigEndian32(data + 16);
        const uint32_t h = bigEndian32(data + 20);
        if (w > 0 && h > 0 && w <= 65536 && h <= 65536)
        {
            width = static_cast<int>(w);
            height = static_cast<int>(h);
            return true;
        }
    }
    // Other formats, and PNG headers with a zero or huge side, still count as an image, so only
    // empty or null input fails.
    width = height = Image::kPlaceholderSide;
    return true;
}

} // namespace

bool Image::initWithImageData(const uint8_t* data, std::size_t length) { return measure(data, length, width_, height_); }

bool Image::initWithImageFile(const std::string& path)
{
    std::vector<uint8_t> bytes = FileUtilities::getInstance().getDataFromFile(path);
    return initWithImageData(bytes.data(), bytes.size());
}

bool Texture2D::initWithImage(const Image* image)
{
    if (image == nullptr || image->getWidth() <= 0 || image->getHeight() <= 0)
        return false;
    width_ = image->getWidth();
    height_ = image->getHeight();
    return true;
}

bool Texture2D::initWithSize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    width_ = width;
    height_ = height;
    return true;
}

Size Texture2D::getContentSize() const
{
    float scale = Director::getInstance().getContentScaleFactor();
    if (scale <= 0.0f)
        scale = 1.0f;
    return Size(width_ / scale, height_ / scale);
}

// One background thread reads the files of the asynchronous loads in request order and posts the
// results to the main thread.
struct TextureCache::Worker
{
    struct Job
    {
        std::string path;
        uint64_t epoch;
    };

    std::mutex mutex;
    std::condition_variable signal;
    std::deque<Job> jobs;
    bool stopping = false;
    // Declared last so that the mutex, the queue and the flag exist before the thread starts to
    // use them.
    std::thread thread;

    Worker() : thread([this] { run(); }) {}
    ~Worker()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        signal.notify_all();
        thread.join();
    }

    void add(Job job)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            jobs.push_back(std::move(job));
        }
        signal.notify_one();
    }

    void run()
    {
        for (;;)
        {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // The condition is tested under the lock, so a job added before the wait is not
                // missed. Stopping wins over queued jobs, which are then left unread.
                signal.wait(lock, [this] { return stopping || !jobs.empty(); });
                if (stopping)
                    return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            // Read with the lock released, so add() does not wait for the disk.
            std::vector<uint8_t> bytes = FileUtilities::getInstance().getDataFromFile(job.path);
            int width = 0;
            int height = 0;
            const bool ok = measure(bytes.data(), bytes.size(), width, height);
            Director::getInstance().getScheduler().runOnMainThread([job, width, height, ok] {
                TextureCache::getInstance().finishLoad(job.path, job.epoch, width, height, ok);
            });
        }
    }
};

TextureCache::TextureCache()
{
    // The director outlives the cache, so the worker's posts always find its queue.
    Director::getInstance();
}

TextureCache::~TextureCache()
{
    // Joins the thread first, so no read is running while the textures are released.
    worker_.reset();
    for (auto& entry : textures_)
        entry.second->release();
}

TextureCache& TextureCache::getInstance()
{
    static TextureCache instance;
    return instance;
}

Texture2D* TextureCache::loadTexture(const std::string& path)
{
    if (path.empty())
        return nullptr;
    if (Texture2D* cached = findTexture(path))
        return cached;
    ++fileLoads_;
    Image image;
    if (!image.initWithImageFile(path))
    {
        logWarning("texture file not found: %s", path.c_str());
        return nullptr;
    }
    auto* texture = new (std::nothrow) Texture2D();
    if (texture == nullptr || !texture->initWithImage(&image))
    {
        delete texture;
        return nullptr;
    }
    texture->key_ = path;
    textures_[path] = texture;
    return texture;
}

void TextureCache::addTexture(const std::string& key, Texture2D* texture)
{
    if (key.empty() || texture == nullptr)
        return;
    // Retained first, so that adding the cached texture again under its key cannot free it in
    // between.
    texture->retain();
    auto it = textures_.find(key);
    if (it != textures_.end())
        it->second->release();
    texture->key_ = key;
    textures_[key] = texture;
}

Texture2D* TextureCache::findTexture(const std::string& key) const
{
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::loadTextureAsync(const std::string& path, LoadedCallback callback)
{
    // Requests for a path already under way join its list: two calls make one read and two
    // callbacks.
    auto it = pending_.find(path);
    if (it != pending_.end())
    {
        it->second.emplace_back(0, std::move(callback));
        return;
    }
    pending_[path].emplace_back(0, std::move(callback));
    ++fileLoads_;
    if (!worker_)
        worker_ = std::make_unique<Worker>();
    worker_->add({path, epoch_});
}

void TextureCache::finishLoad(const std::string& path, uint64_t epoch, int width, int height, bool ok)
{
    // removeAll() ran after the request; without this test, an old result would complete a newer
    // request for the same path.
    if (epoch != epoch_)
        return;
    // The entry is taken out before any callback runs, so a callback may ask for the same path
    // again and start a new load.
    std::vector<std::pair<uint64_t, LoadedCallback>> callbacks;
    auto it = pending_.find(path);
    if (it != pending_.end())
    {
        callbacks = std::move(it->second);
        pending_.erase(it);
    }
    // A texture cached in the meantime is used instead of a new one. The handle keeps it alive
    // should a callback remove it from the cache.
    Handle<Texture2D> texture(findTexture(path));
    if (!texture && ok)
    {
        auto* made = new (std::nothrow) Texture2D();
        if (made != nullptr && made->initWithSize(width, height))
        {
            made->key_ = path;
            textures_[path] = made;
            texture = Handle<Texture2D>(made);
        }
        else
            delete made;
    }
    if (!texture)
        logWarning("texture file not found: %s", path.c_str());
    for (auto& entry : callbacks)
        if (entry.second)
            entry.second(texture.get());
}

void TextureCache::dropPendingCallbacks()
{
    // The entries stay, so the loads still finish and fill the cache, just with nobody told.
    for (auto& entry : pending_)
        entry.second.clear();
}

std::size_t TextureCache::getPendingLoadCount() const { return pending_.size(); }

void TextureCache::removeTexture(const std::string& key)
{
    auto it = textures_.find(key);
    if (it == textures_.end())
        return;
    Texture2D* texture = it->second;
    textures_.erase(it);
    texture->release();
}

void TextureCache::removeTexture(Texture2D* texture)
{
    for (auto it = textures_.begin(); it != textures_.end(); ++it)
        if (it->second == texture)
        {
            textures_.erase(it);
            texture->release();
            return;
        }
}

void TextureCache::removeUnusedTextures()
{
    for (auto it = textures_.begin(); it != textures_.end();)
    {
        // Sprite frames hold their texture too, so unused frames must go first for their texture
        // to be freed here.
        if (it->second->referenceCount() == 1)
        {
            it->second->release();
            it = textures_.erase(it);
        }
        else
            ++it;
    }
}

std::vector<std::string> TextureCache::getKeys() const
{
    std::vector<std::string> keys;
    for (const auto& entry : textures_)
        keys.push_back(entry.first);
    return keys;
}

void TextureCache::removeAll()
{
    // Marks the loads under way as outdated; the worker may still read them, but finishLoad()
    // ignores the results.
    ++epoch_;
    fileLoads_ = 0;
    pending_.clear();
    std::map<std::string, Texture2D*> textures;
    textures.swap(textures_);
    for (auto& entry : textures)
        entry.second->release();
}

} // namespace stage
