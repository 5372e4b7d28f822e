#include "platform/layout/Loader.h"

#include "platform/layout/Entry.h"
#include "platform/layout/ObjectFactory.h"
#include "platform/layout/Readers.h"
#include "platform/stage/FileUtilities.h"
#include "platform/stage/Log.h"
#include "platform/stage/Node.h"
#include "platform/stage/SpriteFrames.h"
#include "platform/system/FrameNotes.h"

#include <algorithm>

namespace layout {

Loader& Loader::getInstance()
{
    static Loader instance;
    return instance;
}

stage::Node* Loader::createNode(const std::string& path)
{
    if (platform::frames::listening())
        platform::frames::note("layout " + path);
    auto& files = stage::FileUtilities::getInstance();
    std::string full = files.fullPathForFilename(path);
    if (full.empty())
    {
        stage::logWarning("layout: file not found: %s", path.c_str());
        return nullptr;
    }
    return createNodeFromText(files.getStringFromFile(full), path);
}

stage::Node* Loader::createNodeFromText(const std::string& text, const std::string& source)
{
    rapidjson::Document document;
    // Iterative parsing: nesting in the file cannot exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (document.HasParseError() || !document.IsObject())
    {
        stage::logWarning("layout: %s is not a layout (no JSON object at its root)", source.c_str());
        return nullptr;
    }
    stage::Node* node = createNodeFromEntry(Entry(document));
    if (node == nullptr)
        stage::logWarning("layout: %s gave no node", source.c_str());
    return node;
}

stage::Node* Loader::createNodeFromEntry(const Entry& entry)
{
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
    if (sheet.empty() || isAsyncSheet(sheet))
        return true;
    auto& frames = stage::SpriteFrameCache::getInstance();
    if (frames.isSheetLoaded(sheet))
        return true;
    return frames.addFramesFromSheet(sheet);
}

} // namespace layout
