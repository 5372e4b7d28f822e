/*
 * Exercises a string-like map key that keeps its text in one of two forms, depending on whether
 * the size exceeds kInlineCapacity. Sizes around that limit go through construction, copy, move
 * and assignment, then comparisons, conversions and hashing are held against std::string. The last
 * test takes such keys through JSON parsing, lookup, copying and writing.
 */
#include "data/KVValueMapKey.h"

#include "data/KVJsonValueFormatter.h"
#include "data/KVValue.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <unordered_set>
#include <utility>

using korvane::data::JsonValueFormatter;
using korvane::data::Value;
using korvane::data::ValueMapKey;

namespace {

// Texts on both sides of the inline capacity, and one holding a NUL.
std::string textOfSize(size_t size)
{
    std::string text;
    // The alphabet repeats, so size 28 ends in "zab"; a shorter text is always the beginning of a
    // longer one.
    for (size_t i = 0; i < size; ++i)
        text.push_back(static_cast<char>('a' + i % 26));
    return text;
}

} // namespace

TEST(ValueMapKeyTest, holdsEveryTextWhateverItsSizeThroughCopiesMovesAndAssignments)
{
    const size_t kLast = ValueMapKey::kInlineCapacity;
    for (size_t size : {size_t(0), size_t(1), size_t(15), size_t(16), kLast - 1, kLast, kLast + 1, size_t(300)})
    {
        SCOPED_TRACE(size);
        std::string text = textOfSize(size);
        // With a NUL at index 1, a length found by scanning for the terminator would be 1, so size
        // and comparisons must rely on the stored size.
        if (size > 2)
            text[1] = '\0';
        const ValueMapKey key(text);
        EXPECT_EQ(key.size(), size);
        EXPECT_EQ(key.view(), text);
        EXPECT_EQ(key.c_str()[size], '\0');
        EXPECT_EQ(std::string(key), text);

        ValueMapKey copy(key);
        ValueMapKey moved(std::move(copy));
        EXPECT_EQ(moved, key);
        // Reads the moved-from key on purpose: it has to be left empty and still terminated.
        EXPECT_TRUE(copy.empty());
        EXPECT_EQ(copy.c_str()[0], '\0');

        // Assignment between the two forms, both ways, and to itself.
        ValueMapKey other(textOfSize(size <= kLast ? 300 : 3));
        other = key;
        EXPECT_EQ(other, key);
        other = ValueMapKey(textOfSize(size <= kLast ? 200 : 5));
        EXPECT_EQ(other.view(), textOfSize(size <= kLast ? 200 : 5));
        // Going through a const reference selects copy assignment from the object itself, which
        // must not release or overwrite the text before reading it.
        const ValueMapKey& same = other;
        other = same;
        EXPECT_EQ(other.view(), textOfSize(size <= kLast ? 200 : 5));
    }
}

TEST(ValueMapKeyTest, comparesConvertsAndHashesAsItsText)
{
    const ValueMapKey key("kCellAttributeFreeze");
    const std::string same = "kCellAttributeFreeze";
    EXPECT_TRUE(key == "kCellAttributeFreeze");
    EXPECT_TRUE("kCellAttributeFreeze" == key);
    EXPECT_TRUE(key == same);
    EXPECT_TRUE(same == key);
    EXPECT_TRUE(key != "kCellAttribute");
    EXPECT_TRUE(ValueMapKey("a") < ValueMapKey("b"));
    // "kCell" takes indexes 0 to 4, so "Attribute" starts at 5 and its 9 characters are what
    // substr(5, 9) returns.
    EXPECT_EQ(key.find("Attribute"), 5u);
    EXPECT_EQ(key.rfind('e'), same.size() - 1);
    EXPECT_EQ(key.substr(5, 9), "Attribute");
    EXPECT_EQ(key + "/x", same + "/x");
    EXPECT_EQ("x/" + key, "x/" + same);
    std::ostringstream out;
    out << key;
    EXPECT_EQ(out.str(), same);

    std::map<std::string, int> byText;
    byText[key] = 1;
    EXPECT_EQ(byText.at(same), 1);
    // Two of the three keys have equal text and must collapse into one, which needs equal keys to
    // hash equally.
    std::unordered_set<ValueMapKey> keys{key, ValueMapKey(same), ValueMapKey(textOfSize(40))};
    EXPECT_EQ(keys.size(), 2u);
}

TEST(ValueMapKeyTest, parsedKeysOfEverySizeAreFoundAndWrittenBack)
{
    // longKey is fullKey plus one character, so cutting keys at the inline capacity would make the
    // two members collide.
    const std::string longKey = textOfSize(ValueMapKey::kInlineCapacity + 1);
    const std::string fullKey = textOfSize(ValueMapKey::kInlineCapacity);
    const std::string text = "{\"" + longKey + "\":1,\"" + fullKey + "\":2,\"\":3,\"k\":{\"" + longKey + "\":4}}";
    Value root = JsonValueFormatter().parseString(text);
    ASSERT_EQ(root.getType(), Value::kMap);
    EXPECT_EQ(root.at(longKey).asInt(), 1);
    EXPECT_EQ(root.at(fullKey).asInt(), 2);
    EXPECT_EQ(root.at("").asInt(), 3);
    EXPECT_EQ(root.at("k").at(longKey).asInt(), 4);
    Value copy = root;
    EXPECT_EQ(copy, root);
    // Compares parsed values rather than text, so the order in which members are written doesn't
    // matter.
    EXPECT_EQ(JsonValueFormatter().parseString(JsonValueFormatter().serializeToString(copy)), root);
}
