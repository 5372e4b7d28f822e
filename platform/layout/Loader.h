// Loads layout files into node trees. A layout file (named by the app, ".csb" included) holds this
// layer's own JSON: one root entry {"reader", "name", "properties", "children"} (see README.md).
// Each entry is built by the reader its "reader" names in the object factory.
#pragma once

#include <rapidjson/fwd.h>

#include <string>
#include <vector>

namespace stage {
class Node;
}

namespace layout {

class Entry;

class Loader
{
public:
    // Deeper nesting is cut off (with a warning) so a malformed file cannot exhaust the stack.
    static constexpr int kMaxDepth = 64;

    static Loader& getInstance();

    // The node tree of a layout file (autoreleased), null with a warning when the file is missing,
    // is not JSON or its root cannot be built. A file on disk is parsed once and kept while it
    // stays the same file (inode, size and times), so a screen that builds the same layout many
    // times (the board's tiles) reads and parses it once.
    stage::Node* createNode(const std::string& path);
    // Layout files parsed since the last clearCache (kept or not).
    std::size_t getParseCount() const { return parseCount_; }
    void clearCache();
    // The same from the text of a layout; the source only names it in warnings.
    stage::Node* createNodeFromText(const std::string& text, const std::string& source = "<text>");
    // Builds one entry and its subtree through the factory; null (with a warning) for an unknown
    // reader or a reader that gives no node.
    stage::Node* createNodeFromEntry(const Entry& entry);

    // Sprite sheets that this loader leaves to be loaded asynchronously: a layout naming one of
    // them does not load it (its sprites show their frames once someone loads it); any other sheet a
    // layout names is loaded synchronously into the sprite-frame cache before its node is set up.
    void addAsyncSheet(const std::string& sheet);
    bool isAsyncSheet(const std::string& sheet) const;
    const std::vector<std::string>& getAsyncSheets() const { return asyncSheets_; }
    void clearAsyncSheets() { asyncSheets_.clear(); }
    // Loads the sheet into the sprite-frame cache unless it is empty, already loaded or on the
    // asynchronous list; false when it had to be loaded and could not be.
    bool ensureSheet(const std::string& sheet);

private:
    Loader() = default;
    stage::Node* createNodeFromDocument(const rapidjson::Document& document, const std::string& source);
    int depth_ = 0;
    std::size_t parseCount_ = 0;
    std::vector<std::string> asyncSheets_;
};

} // namespace layout
