/*
 * Keeps a set of delimited keys as a tree with one node per segment, where a node without children
 * marks the end of a stored key. insert() keeps the set minimal by refusing keys below a stored
 * one and replacing keys above, and hasKey() and visit() rely on that. Copying goes through
 * visit() and insert(), so it builds new nodes; moving swaps the child maps.
 */
#include "utility/KVPrefixKeyGraph.h"

#include <utility>
#include <vector>

namespace korvane::utility {

PrefixKeyGraph::Node::~Node()
{
    std::vector<std::shared_ptr<Node>> pending;
    for (auto& child : children)
        pending.push_back(std::move(child.second));
    children.clear();
    while (!pending.empty())
    {
        std::shared_ptr<Node> node = std::move(pending.back());
        pending.pop_back();
        // Only a node with no other owner is emptied; one still shared elsewhere keeps its
        // subtree. The emptied node dies at the end of this pass with no children left, so its own
        // destructor does not descend further.
        if (node && node.use_count() == 1)
        {
            for (auto& child : node->children)
                pending.push_back(std::move(child.second));
            node->children.clear();
        }
    }
}

PrefixKeyGraph::PrefixKeyGraph(char delimiter) : m_delimiter(delimiter) {}

PrefixKeyGraph::~PrefixKeyGraph() = default;

PrefixKeyGraph::PrefixKeyGraph(const PrefixKeyGraph& other) : m_delimiter(other.m_delimiter)
{
    insert(other);
}

PrefixKeyGraph& PrefixKeyGraph::operator=(const PrefixKeyGraph& other)
{
    if (this != &other)
    {
        clear();
        m_delimiter = other.m_delimiter;
        insert(other);
    }
    return *this;
}

PrefixKeyGraph::PrefixKeyGraph(PrefixKeyGraph&& other) noexcept : m_delimiter(other.m_delimiter)
{
    // The source is left as an empty graph that keeps its delimiter and can be used again.
    m_root.children.swap(other.m_root.children);
}

PrefixKeyGraph& PrefixKeyGraph::operator=(PrefixKeyGraph&& other) noexcept
{
    if (this != &other)
    {
        clear();
        m_delimiter = other.m_delimiter;
        m_root.children.swap(other.m_root.children);
    }
    return *this;
}

// Rejects keys with an empty segment: with '.' as delimiter, ".a", "a." and "a..b" all fail, as
// does the empty key.
bool PrefixKeyGraph::isValidKey(const std::string& key) const
{
    if (key.empty() || key.front() == m_delimiter || key.back() == m_delimiter)
        return false;
    for (size_t i = 1; i < key.size(); ++i)
    {
        if (key[i] == m_delimiter && key[i - 1] == m_delimiter)
            return false;
    }
    return true;
}

// With "a.b" stored and '.' as delimiter, "a.b.c" is refused on reaching the leaf b, while "a"
// replaces its node and so drops "a.b".
bool PrefixKeyGraph::insert(const std::string& key)
{
    if (!isValidKey(key))
        return false;
    Node* node = &m_root;
    size_t position = 0;
    while (true)
    {
        size_t next = key.find(m_delimiter, position);
        if (next == std::string::npos)
        {
            std::string segment = key.substr(position);
            auto found = node->children.find(segment);
            if (found != node->children.end() && found->second->isLeaf())
                return false;
            // Replacing the child drops every key below it: the new key covers them.
            node->children[segment] = std::make_shared<Node>();
            return true;
        }
        std::string segment = key.substr(position, next - position);
        auto found = node->children.find(segment);
        // Once a segment is missing, all below it is new, so no later step can refuse the key. No
        // childless node is therefore left halfway, where it would count as a stored key.
        if (found == node->children.end())
            found = node->children.emplace(segment, std::make_shared<Node>()).first;
        else if (found->second->isLeaf())
            return false;
        node = found->second.get();
        position = next + 1;
    }
}

void PrefixKeyGraph::insert(const PrefixKeyGraph& other)
{
    if (&other == this)
        return;
    // Paths arrive joined with the other graph's delimiter but are checked and split with this
    // one's.
    other.visit([this](const std::string& key) { insert(key); });
}

bool PrefixKeyGraph::hasKey(const std::string& key) const
{
    if (empty() || !isValidKey(key))
        return false;
    const Node* node = &m_root;
    size_t position = 0;
    while (true)
    {
        size_t next = key.find(m_delimiter, position);
        std::string segment =
            key.substr(position, next == std::string::npos ? std::string::npos : next - position);
        auto found = node->children.find(segment);
        if (found == node->children.end())
            return false;
        // Reaching a leaf early means a stored key covers this one. With "a.b" stored, "a.b.c" is
        // found, but "a" ends on an inner node and is not.
        if (next == std::string::npos || found->second->isLeaf())
            return found->second->isLeaf();
        node = found->second.get();
        position = next + 1;
    }
}

// The function must not change this graph, since the walk holds iterators into its maps. The
// string it receives is the shared path buffer, so it must copy a key it wants to keep.
void PrefixKeyGraph::visit(const std::function<void(const std::string&)>& function) const
{
    if (!function)
        return;
    // An explicit stack instead of recursion, for the same reason as the node destructor, and one path
    // buffer cut back to each frame's length, so deep keys cost no more than their own length.
    struct Frame
    {
        const Node* node;
        std::map<std::string, std::shared_ptr<Node>>::const_iterator next;
        size_t pathLength;
    };
    std::string path;
    std::vector<Frame> stack{{&m_root, m_root.children.begin(), 0}};
    while (!stack.empty())
    {
        Frame& frame = stack.back();
        if (frame.next == frame.node->children.end())
        {
            stack.pop_back();
            continue;
        }
        // Advanced before the push below, which may move the stack's storage and leave the frame
        // reference dangling.
        auto child = frame.next++;
        // After "a.b" this cuts the path back to "a", so that the sibling becomes "a.c".
        path.resize(frame.pathLength);
        if (frame.node != &m_root)
            path += m_delimiter;
        path += child->first;
        if (child->second->isLeaf())
            function(path);
        else
            stack.push_back({child->second.get(), child->second->children.begin(), path.size()});
    }
}

bool PrefixKeyGraph::empty() const
{
    return m_root.children.empty();
}

void PrefixKeyGraph::clear()
{
    // Moved out first so the teardown runs through the iterative node destructor.
    Node doomed;
    doomed.children.swap(m_root.children);
}

} // namespace korvane::utility
