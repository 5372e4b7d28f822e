/*
 * Checks PrefixKeyGraph, a set of keys split into segments by a delimiter, in which a stored key
 * covers itself and the keys below it. Inserting a covered key changes nothing, and inserting a
 * shorter key replaces the longer ones it covers. The tests read the contents back through visit,
 * whose order is part of what they compare, and go on to merging, copying, moving, clearing and
 * very deep keys.
 */
#include "utility/KVPrefixKeyGraph.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using korvane::utility::PrefixKeyGraph;

namespace {

// Keeps the order in which visit reports the keys, so comparing the result checks the order as
// well.
std::vector<std::string> keysOf(const PrefixKeyGraph& graph)
{
    std::vector<std::string> keys;
    graph.visit([&keys](const std::string& key) { keys.push_back(key); });
    return keys;
}

} // namespace

TEST(PrefixKeyGraphTest, insertKeepsOnlyTheShortestCoveringKeys)
{
    struct Case
    {
        std::vector<std::string> inserts;
        std::vector<bool> results;
        std::vector<std::string> stored;
    };
    // The result is false for a key that is already covered, repeated or malformed. In the second
    // case "a/b" removes both longer keys and alone remains. Covering goes by whole segments, so
    // "a/b" does not cover "a/bc". The order is by byte value, which puts "B" before "a".
    const Case cases[] = {
        {{"a/b", "a/b/c"}, {true, false}, {"a/b"}},
        {{"a/b/c", "a/b/d", "a/b"}, {true, true, true}, {"a/b"}},
        {{"a/b", "a/b"}, {true, false}, {"a/b"}},
        {{"/a", "a/", "a//b", ""}, {false, false, false, false}, {}},
        {{"b/x", "a/y", "a/b"}, {true, true, true}, {"a/b", "a/y", "b/x"}},
        {{"a/b/c", "a"}, {true, true}, {"a"}},
        {{"a", "a/b"}, {true, false}, {"a"}},
        {{"a/b", "a/bc", "ab"}, {true, true, true}, {"a/b", "a/bc", "ab"}},
        {{"B", "a", "A/z"}, {true, true, true}, {"A/z", "B", "a"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "first insert " << (c.inserts.empty() ? "" : c.inserts[0]));
        PrefixKeyGraph graph('/');
        for (size_t i = 0; i < c.inserts.size(); ++i)
            EXPECT_EQ(graph.insert(c.inserts[i]), c.results[i]) << c.inserts[i];
        EXPECT_EQ(keysOf(graph), c.stored);
        EXPECT_EQ(graph.empty(), c.stored.empty());
    }
}

TEST(PrefixKeyGraphTest, hasKeyIsTrueForAStoredKeyAndEverythingBelowIt)
{
    PrefixKeyGraph graph('/');
    graph.insert("a/b");
    graph.insert("x");
    struct Case
    {
        const char* key;
        bool expected;
    };
    // A key above a stored one, such as "a", is not covered. Malformed keys give false even when
    // they begin with a stored key, as "a/b/" does.
    const Case cases[] = {
        {"a/b", true}, {"a/b/c", true}, {"a/b/c/d", true}, {"x/y", true}, {"x", true},
        {"a", false},  {"a/bc", false}, {"a/c", false},    {"b", false},  {"xy", false},
        {"", false},   {"a/b/", false}, {"/a/b", false},   {"a//b", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(graph.hasKey(c.key), c.expected) << c.key;

    EXPECT_FALSE(PrefixKeyGraph('/').hasKey("a"));
}

TEST(PrefixKeyGraphTest, isValidKeyRejectsEmptyAndMisplacedDelimiters)
{
    PrefixKeyGraph graph('.');
    EXPECT_TRUE(graph.isValidKey("a"));
    EXPECT_TRUE(graph.isValidKey("a.b.c"));
    // The slash is an ordinary character here because the delimiter of this graph is a dot.
    EXPECT_TRUE(graph.isValidKey("a/b"));
    EXPECT_FALSE(graph.isValidKey(""));
    EXPECT_FALSE(graph.isValidKey("."));
    EXPECT_FALSE(graph.isValidKey(".a"));
    EXPECT_FALSE(graph.isValidKey("a."));
    EXPECT_FALSE(graph.isValidKey("a..b"));

    graph.insert("a.b");
    EXPECT_TRUE(graph.hasKey("a.b.c"));
    EXPECT_EQ(keysOf(graph), std::vector<std::string>{"a.b"});
}

TEST(PrefixKeyGraphTest, insertingAGraphMergesItsKeysWithTheSameCoveringRules)
{
    PrefixKeyGraph target('/');
    target.insert("a/b/c");
    target.insert("q");
    PrefixKeyGraph source('/');
    source.insert("a/b");
    source.insert("q/r");
    source.insert("z/1");

    // Each source key meets a different rule: "a/b" replaces the longer "a/b/c", "q/r" is already
    // covered by "q", and "z/1" is new. The source keeps its keys.
    target.insert(source);
    EXPECT_EQ(keysOf(target), (std::vector<std::string>{"a/b", "q", "z/1"}));
    EXPECT_EQ(keysOf(source), (std::vector<std::string>{"a/b", "q/r", "z/1"}));

    // Merging a graph into itself must end and change nothing, although the keys read and the keys
    // written are in the same object.
    target.insert(target);
    EXPECT_EQ(keysOf(target), (std::vector<std::string>{"a/b", "q", "z/1"}));
}

TEST(PrefixKeyGraphTest, copiesAreIndependentAndMovesLeaveTheSourceEmpty)
{
    PrefixKeyGraph original('/');
    original.insert("a/b/c");
    PrefixKeyGraph copy(original);
    // This removes "a/b/c" from the copy. The original still has it, so the two cannot share their
    // nodes.
    copy.insert("a/b");
    copy.insert("d");
    EXPECT_EQ(keysOf(original), std::vector<std::string>{"a/b/c"});
    EXPECT_EQ(keysOf(copy), (std::vector<std::string>{"a/b", "d"}));

    PrefixKeyGraph assigned('/');
    assigned.insert("x");
    // Assignment replaces the old contents, so "x" is gone afterwards.
    assigned = original;
    assigned.insert("a/b/d");
    EXPECT_EQ(keysOf(original), std::vector<std::string>{"a/b/c"});
    EXPECT_EQ(keysOf(assigned), (std::vector<std::string>{"a/b/c", "a/b/d"}));

    PrefixKeyGraph moved(std::move(copy));
    EXPECT_EQ(keysOf(moved), (std::vector<std::string>{"a/b", "d"}));
    // Reading the moved-from graph is intended: a move has to leave it empty and not merely in
    // some valid state.
    EXPECT_TRUE(copy.empty());
}

TEST(PrefixKeyGraphTest, clearEmptiesTheGraphAndEmptyVisitorIsNeverCalled)
{
    PrefixKeyGraph graph('/');
    EXPECT_TRUE(graph.empty());
    graph.insert("a/b");
    graph.insert("c");
    EXPECT_FALSE(graph.empty());
    // Calling an empty std::function throws std::bad_function_call, so with two keys stored this
    // passes only if visit tests the function first.
    graph.visit(std::function<void(const std::string&)>());
    graph.clear();
    EXPECT_TRUE(graph.empty());
    EXPECT_TRUE(keysOf(graph).empty());
    EXPECT_FALSE(graph.hasKey("a/b"));
    // True shows that nothing left over from before the clear still covers the key.
    EXPECT_TRUE(graph.insert("a/b"));
}

TEST(PrefixKeyGraphTest, keyOfVeryManySegmentsIsStoredVisitedAndFreedWithoutRecursion)
{
    std::string deep = "k";
    // Gives 200001 segments. With one nested call per segment, a walk this deep could exhaust the
    // stack.
    for (int i = 0; i < 200000; ++i)
        deep += "/k";
    PrefixKeyGraph graph('/');
    EXPECT_TRUE(graph.insert(deep));
    EXPECT_TRUE(graph.hasKey(deep + "/more"));
    EXPECT_EQ(keysOf(graph), std::vector<std::string>{deep});
    PrefixKeyGraph copy(graph);
    // The short key covers the deep one, so the copy has to free a chain of almost 200000 levels
    // within this insert.
    EXPECT_TRUE(copy.insert("k/k"));
    EXPECT_EQ(keysOf(copy), std::vector<std::string>{"k/k"});
    graph.clear();
}
