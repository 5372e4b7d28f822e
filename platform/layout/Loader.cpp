/*
 * Turns a layout file into nodes. createNode() resolves the path, takes the parsed document from a
 * cache or parses the file, and createNodeFromEntry() then lets the reader named by the root entry
 * build the node. Nested entries that come back through createNodeFromEntry() are counted in
 * depth_, which bounds the recursion. The cache is shared by the whole program, and a changed file
 * is noticed by comparing its stat data at each load. Failures are logged and answered with null.
 */
#include "platform/layout/Loader.h"

#include "platform/layout/Entry.h"
#include "platform/layout/ObjectFactory.h"
#include "platform/layout/Readers.h"
#include "platform/stage/FileUtilities.h"
#include "platform/stage/Log.h"
#include "platform/stage/Node.h"
#include "platform/stage/SpriteFrames.h"
#include "platform/system/FrameNotes.h"

#include <rapidjson/document.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace layout {

namespace {

// 8 MiB, measured in the sizes of the files and not in the memory their parsed documents take.
constexpr std::size_t kCacheBytes = 8u << 20;

// Identifies one state of a file; a difference in any field counts as a change. A file replaced by
// renaming shows in the inode, and an edit that keeps the size shows in the times.
struct FileStamp
{
    uint64_t device = 0, inode = 0, size = 0;
    int64_t modified = 0, changed = 0;
    bool operator==(const FileStamp& other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modified == other.modified && changed == other.changed;
    }
};

FileStamp stampOf(const struct stat& info)
{
    FileStamp stamp;
    stamp.device = static_cast<uint64_t>(info.st_dev);
    stamp.inode = static_cast<uint64_t>(info.st_ino);
    stamp.size = static_cast<uint64_t>(info.st_size);
    // Seconds and nanoseconds are joined into one number: 2 s and 5 ns give 2000000005.
    stamp.modified = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    stamp.changed = static_cast<int64_t>(info.st_ctim.tv_sec) * 1000000000LL + info.st_ctim.tv_nsec;
    return stamp;
}

struct CachedLayout
{
    FileStamp stamp;
    std::shared_ptr<const rapidjson::Document> document;
};

// Main thread only, as the loader is.
std::unordered_map<std::string, CachedLayout> s_cache;
// The sum of stamp.size over the entries of s_cache; whatever adds or removes an entry has to
// adjust it too.
std::size_t s_cachedBytes = 0;

} // namespace

Loader& Loader::getInstance()
{
    static Loader instance;
    return instance;
}

stage::Node* Loader::createNode(const std::string& path)
{
    // Asked first so that the text is not put together when nobody listens.
    if (platform::frames::listening())
        platform::frames::note("layout " + path);
    auto& files = stage::FileUtilities::getInstance();
    std::string full = files.fullPathForFilename(path);
    if (full.empty())
    {
        stage::logWarning("layout: file not found: %s", path.c_str());
        return nullptr;
    }
    // Only files on disk are kept: they can be told apart from a changed file by their stat.
    struct stat info;
    if (full.front() != '/' || ::stat(full.c_str(), &info) != 0)
        return createNodeFromText(files.getStringFromFile(full), path);
    // Taken before the file is read: if the file changes in between, the stored stamp is the older
    // one, and the next load sees the difference and parses again.
    const FileStamp stamp = stampOf(info);
    auto cached = s_cache.find(full);
    if (cached == s_cache.end() || !(cached->second.stamp == stamp))
    {
        if (cached != s_cache.end())
        {
            // The stored stamp's size is what was added for this entry; the file's present size
            // may differ.
            s_cachedBytes -= cached->second.stamp.size;
            s_cache.erase(cached);
        }
        const std::string text = files.getStringFromFile(full);
        auto document = std::make_shared<rapidjson::Document>();
        ++parseCount_;
        // This form of Parse copies the strings into the document, which can therefore outlive the
        // text it was read from.
        document->Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
        // Nothing is kept for a file that fails here, and its older entry is already gone, so the
        // next load tries again.
        if (document->HasParseError() || !document->IsObject())
        {
            stage::logWarning("layout: %s is not a layout (no JSON object at its root)", path.c_str());
            return nullptr;
        }
        // A bound on what is kept; a screen's layouts are far below it.
        if (s_cachedBytes + stamp.size > kCacheBytes)
        {
            // Everything is dropped, not just the oldest entry: with 7 MiB held and a 2 MiB file
            // coming, the count goes to 0 and then to 2 MiB. A single file above the bound is
            // still kept.
            s_cache.clear();
            s_cachedBytes = 0;
        }
        s_cachedBytes += stamp.size;
        // The key is free at this point, as an outdated entry was erased above, so this inserts
        // and the iterator leads to the new document.
        cached = s_cache.emplace(full, CachedLayout{stamp, std::move(document)}).first;
    }
    // Held here: a nested layout built meanwhile may change the cache.
    std::shared_ptr<const rapidjson::Document> document = cached->second.document;
    return createNodeFromDocument(*document, path);
}

void Loader::clearCache()
{
    s_cache.clear();
    s_cachedBytes = 0;
    // The count of parse attempts, failed ones included, starts anew together with the cache.
    parseCount_ = 0;
}

stage::Node* Loader::createNodeFromText(const std::string& text, const std::string& source)
{
    // Lives only for this call, so no entry or property pointer into it may be kept by what the
    // readers build.
    rapidjson::Document document;
    ++parseCount_;
    // Iterative parsing: nesting in the file cannot exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (document.HasParseError() || !document.IsObject())
    {
        stage::logWarning("layout: %s is not a layout (no JSON object at its root)", source.c_str());
        return nullptr;
    }
    return createNodeFromDocument(document, source);
}

stage::Node* Loader::createNodeFromDocument(const rapidjson::Document& document, const std::string& source)
{
    stage::Node* node = createNodeFromEntry(Entry(document));
    if (node == nullptr)
        stage::logWarning("layout: %s gave no node", source.c_str());
    return node;
}

stage::Node* Loader::createNodeFromEntry(const Entry& entry)
{
    // depth_ is the number of entries under construction at this moment, so kMaxDepth entries may
    // be nested and the next one is refused. The function does not visit children itself; an entry
    // left out here takes its children with it.
    if (depth_ >= kMaxDepth)
    {
        stage::logWarning("layout: entry \"%s\" is nested deeper than %d levels; left out", entry.name().c_str(),
                          kMaxDepth);
        return nullptr;
    }
    std::string readerName = entry.reader();
    NodeReader* reader = ObjectFactory::getInstance().findReader(readerName);
    if (reader == nullptr)
    {
        stage::logWarning("layout: unknown reader \"%s\" for \"%s\"; entry left out", readerName.c_str(),
                          entry.name().c_str());
        return nullptr;
    }
    // Counts the entry for as long as its reader runs and takes it off again on leaving the scope,
    // even by an exception; a missed decrement would use up the depth for later loads.
    struct Depth
    {
        int& d;
        explicit Depth(int& depth) : d(depth) { ++d; }
        ~Depth() { --d; }
    } depth(depth_);
    stage::Node* node = reader->createNodeWithEntry(entry);
    if (node == nullptr)
        stage::logWarning("layout: reader \"%s\" gave no node for \"%s\"", readerName.c_str(), entry.name().c_str());
    return node;
}

void Loader::addAsyncSheet(const std::string& sheet)
{
    if (!sheet.empty() && !isAsyncSheet(sheet))
        asyncSheets_.push_back(sheet);
}

bool Loader::isAsyncSheet(const std::string& sheet) const
{
    return std::find(asyncSheets_.begin(), asyncSheets_.end(), sheet) != asyncSheets_.end();
}

bool Loader::ensureSheet(const std::string& sheet)
{
    // True here means that there is nothing to load now, not that the frames are present. The
    // check comes before the cache is asked, so an asynchronous sheet is not loaded by this call.
    if (sheet.empty() || isAsyncSheet(sheet))
        return true;
    auto& frames = stage::SpriteFrameCache::getInstance();
    if (frames.isSheetLoaded(sheet))
        return true;
    return frames.addFramesFromSheet(sheet);
}

} // namespace layout
