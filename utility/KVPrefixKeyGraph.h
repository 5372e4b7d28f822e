// A set of delimited key paths in which a stored key stands for itself and every longer key below it.
// The data store keeps its keys to sync and its unsaved keys in these.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace korvane::utility {

class PrefixKeyGraph
{
public:
    struct Node
    {
        Node() = default;
        Node(const Node&) = delete;
        Node& operator=(const Node&) = delete;
        // Tears the subtree down without recursion, so a key of very many segments cannot exhaust the
        // stack.
        ~Node();

        bool isLeaf() const { return children.empty(); }

        std::map<std::string, std::shared_ptr<Node>> children;
    };

    explicit PrefixKeyGraph(char delimiter);
    virtual ~PrefixKeyGraph();

    // Copies are deep: inserting into a copy never changes the original.
    PrefixKeyGraph(const PrefixKeyGraph& other);
    PrefixKeyGraph& operator=(const PrefixKeyGraph& other);
    PrefixKeyGraph(PrefixKeyGraph&& other) noexcept;
    PrefixKeyGraph& operator=(PrefixKeyGraph&& other) noexcept;

    bool isValidKey(const std::string& key) const;

    // False when the key is not valid or already covered by a stored key. A key above stored keys
    // replaces them.
    bool insert(const std::string& key);
    void insert(const PrefixKeyGraph& other);

    bool hasKey(const std::string& key) const;

    // Every stored key as its full path, depth first, segments in ascending byte order.
    void visit(const std::function<void(const std::string&)>& function) const;

    bool empty() const;
    void clear();

private:
    char m_delimiter;
    Node m_root;
};

} // namespace korvane::utility
