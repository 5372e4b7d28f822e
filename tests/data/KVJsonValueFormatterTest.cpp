/*
 * Pins down how JsonValueFormatter turns JSON text into Value trees and back. Small builders put
 * together the expected trees, tables of cases fix the reading and writing rules, and round trips
 * over seeded random data look for inputs the tables miss. Further tests hold parsed values beyond
 * the life of their document or thread, push nesting to the depth limit, and read from byte
 * vectors and files. Trees are mostly compared with Value's own equality, which tolerates tiny
 * differences between doubles, so the tests that need exact doubles unwrap them first.
 */
#include "data/KVJsonValueFormatter.h"
#include "tests/support/KVLogCapture.h"
#include "tests/support/KVValuePrinter.h"

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

using korvane::data::JsonValueFormatter;
using korvane::data::Value;

namespace {

// Elements convert to Value implicitly, so one call can mix ints, texts, bools and nested trees.
// An initializer_list hands out const elements, hence the copy on pushBack. An empty list gives an
// empty vector, which is not the same as a null Value.
Value vectorOf(std::initializer_list<Value> elements)
{
    Value v(Value::kVector);
    for (const Value& element : elements)
        v.pushBack(element);
    return v;
}

// Members are assigned one after another, so a key given twice here would end with its last value,
// while the parser keeps the first. Expected trees for documents with repeated keys therefore list
// such a key once. Keys are C strings and so cannot hold a NUL.
Value mapOf(std::initializer_list<std::pair<const char*, Value>> members)
{
    Value m(Value::kMap);
    for (const auto& member : members)
        m[member.first] = member.second;
    return m;
}

// The unsigned char parameter is what picks Value's byte kind; a plain literal such as 255 would
// make an int.
Value byte(unsigned char b)
{
    return Value(b);
}

// Repeats the opening text, puts the inner text in the middle and closes as often as it opened:
// nested("[", "]", 2, "1") gives [[1]]. Depth 0 leaves the inner text alone.
std::string nested(const std::string& open, const std::string& close, size_t depth,
                   const std::string& inner = "")
{
    std::string text;
    text.reserve(depth * (open.size() + close.size()) + inner.size());
    for (size_t i = 0; i < depth; ++i)
        text += open;
    text += inner;
    for (size_t i = 0; i < depth; ++i)
        text += close;
    return text;
}

// Builds from the innermost vector outwards. The first vector already counts as one level, so the
// loop starts at 1: depth 3 wraps twice and gives [[[]]]. Depth 0 gives the same single empty
// vector as depth 1.
Value nestedVectors(size_t depth)
{
    Value v(Value::kVector);
    for (size_t i = 1; i < depth; ++i)
    {
        Value outer(Value::kVector);
        // Moving avoids copying the whole inner tree at every level. The moved-from v is assigned
        // again on the next line before anything reads it.
        outer.pushBack(std::move(v));
        v = std::move(outer);
    }
    return v;
}

} // namespace

// An invalid text and the document null both read as a null Value, so this table cannot tell a
// refusal from a null; the test of failure reasons at the end does that.
TEST(JsonValueFormatterTest, readsDocumentsIntoTheirKindsAndInvalidTextsAsNull)
{
    struct Case
    {
        const char* name;
        std::string text;
        Value expected;
    };
    // Integers fall into bands: 2147483647 stays an int, 2147483648 up to 18446744073709551615
    // reads as null, 18446744073709551616 becomes a double, and one with 401 digits is held at the
    // largest double. Decimals differ: 1.8e308 is also held there, but 1e400 makes the document
    // invalid. Texts holding a NUL pass their length, since a std::string made from a bare literal
    // would stop at it; "\0" "2]" is split because \02 would be one octal escape.
    const Case cases[] = {
        {"empty text", "", Value()},
        {"blanks only", "   ", Value()},
        {"blanks, tabs and line breaks only", " \t\r\n", Value()},
        {"lone opening brace", "{", Value()},
        {"trailing comma", "[1,]", Value()},
        {"letter after an object", "{}a", Value()},
        {"second value", "[1] [2]", Value()},
        {"comment", "// note\n1", Value()},
        {"NaN", "[NaN]", Value()},
        {"Infinity", "[Infinity]", Value()},
        {"single quotes", "['a']", Value()},
        {"unquoted key", "{a:1}", Value()},
        {"raw control character in a text", "\"a\tb\"", Value()},
        {"unterminated text", "\"abc", Value()},
        {"leading zero", "01", Value()},
        {"bad escape", "\"\\x\"", Value()},
        {"partially valid tree", "{\"a\":[1,2,{\"b\":}]}", Value()},
        {"null", "null", Value()},
        {"zero", "0", Value(0)},
        {"minus zero", "-0", Value(0)},
        {"text", "\"a\"", Value("a")},
        {"true", "true", Value(true)},
        {"false", "false", Value(false)},
        {"blanks around the root", " \t\n[1]\r\n ", vectorOf({1})},
        {"first of two equal keys wins", "{\"a\": 1, \"a\": 2}", mapOf({{"a", 1}})},
        {"first of two equal keys wins with long texts",
         "{\"a\": \"the first text, beyond the inline room\", \"a\": \"the second, as long as the first\"}",
         mapOf({{"a", "the first text, beyond the inline room"}})},
        {"long text at the top", "\"a text beyond the inline room of a value\"",
         Value("a text beyond the inline room of a value")},
        {"texts on both sides of the inline room", "[\"fourteen bytes\", \"fifteen bytes..\", {\"k\": \"fifteen bytes..\"}]",
         vectorOf({"fourteen bytes", "fifteen bytes..", mapOf({{"k", "fifteen bytes.."}})})},
        {"integers at and past the int range", "[2147483647, 2147483648, 1.5, 1e2]",
         vectorOf({2147483647, Value(), 1.5, 100.0})},
        {"smallest int", "-2147483648", Value(-2147483647 - 1)},
        {"just below the smallest int", "[-2147483649]", vectorOf({Value()})},
        {"largest unsigned 64-bit integer", "[18446744073709551615]", vectorOf({Value()})},
        {"past the unsigned 64-bit range", "18446744073709551616", Value(18446744073709551616.0)},
        {"smallest signed 64-bit integer", "[-9223372036854775808]", vectorOf({Value()})},
        {"below the signed 64-bit range", "-9223372036854775809", Value(-9223372036854775809.0)},
        {"integer beyond the double range", "[1" + std::string(400, '0') + "]",
         vectorOf({std::numeric_limits<double>::max()})},
        {"negative integer beyond the double range", "{\"a\":-9" + std::string(308, '9') + ",\"b\":\"-1" +
                                                          std::string(400, '0') + "\"}",
         mapOf({{"a", -std::numeric_limits<double>::max()}, {"b", "-1" + std::string(400, '0')}})},
        {"integer of 309 digits inside the range", "1" + std::string(308, '0'), Value(1e308)},
        {"huge integer after a leading zero stays invalid", "[0" + std::string(400, '1') + "]", Value()},
        {"exponent beyond the double range stays invalid", "[1e400]", Value()},
        {"decimal just past the largest double", "1.8e308", Value(std::numeric_limits<double>::max())},
        {"underflow reads as zero", "[1e-400, -0.00000000000000000001e-320]", vectorOf({0.0, -0.0})},
        {"decimal beyond the range after zeros", "-0.0018e311", Value(-std::numeric_limits<double>::max())},
        {"fraction makes a double", "1.0", Value(1.0)},
        {"exponent makes a double", "1E2", Value(100.0)},
        {"negative exponent", "-2.5e-3", Value(-0.0025)},
        {"member with a null in its place", "{\"big\": 3000000000, \"ok\": 1}",
         mapOf({{"big", Value()}, {"ok", 1}})},
        {"NUL escape cuts a key", "{\"ab\\u0000cd\": 1}", mapOf({{"ab", 1}})},
        {"NUL escape cuts a text", "\"x\\u0000y\"", Value("x")},
        {"escapes", "\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"", Value("\"\\/\b\f\n\r\t")},
        {"two-byte escape", "\"\\u00e9\"", Value("\xC3\xA9")},
        {"surrogate pair", "\"\\ud83d\\ude00\"", Value("\xF0\x9F\x98\x80")},
        {"raw bytes kept unchecked", "\"\xFF\xFE\x80\"", Value("\xFF\xFE\x80")},
        {"text ends at its first NUL byte", std::string("[1]\0garbage", 11), vectorOf({1})},
        {"NUL byte inside a text cuts the document", std::string("[\"a\0\"]", 6), Value()},
        // What follows a NUL byte is never read, whatever it holds.
        {"NUL byte ends a number", std::string("12\0\"", 4), Value(12)},
        {"NUL byte ends a fraction", std::string("-2.5\0" "99", 7), Value(-2.5)},
        {"NUL byte inside a literal", std::string("tr\0ue", 5), Value()},
        {"NUL byte inside an open array", std::string("[1,\0" "2]", 6), Value()},
        {"NUL byte inside a key", std::string("{\"a\0\":1}", 8), Value()},
        {"NUL byte after blanks", std::string("{} \0{}", 6), Value(Value::kMap)},
        {"nested tree", "{\"level\":{\"goal\":[1,{\"x\":null}],\"on\":true}}",
         mapOf({{"level", mapOf({{"goal", vectorOf({1, mapOf({{"x", Value()}})})}, {"on", true}})}})},
        {"empty containers", "[[],{}]", vectorOf({Value(Value::kVector), Value(Value::kMap)})},
    };
    // One formatter serves all the cases, so a refused text must leave nothing behind that changes
    // the next reading.
    JsonValueFormatter json;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Value read = json.parseString(c.text);
        EXPECT_EQ(read, c.expected);
    }
}

// A longer parsed text lies in the block of its array or object: every way out of the container (a move,
// a copy, a swap, an erase that shifts it, the growth of its vector) leaves a text that outlives it.
TEST(JsonValueFormatterTest, parsedTextsOutliveTheirContainers)
{
    const std::string text = "a text well beyond the inline room of a value";
    // The digit after the shared text tells the copies apart: a holds 1, b holds 2 to 4, c holds 5
    // and d holds 6. A result that picked up a neighbour's bytes would show.
    const std::string document = "{\"a\":\"" + text + "1\",\"b\":[\"" + text + "2\",\"" + text + "3\",\"" + text +
                                 "4\"],\"c\":\"" + text + "5\",\"d\":[\"" + text + "6\"]}";
    // Declared outside the block below so that they are compared only after root and its storage
    // are gone.
    Value moved;
    Value copied;
    Value swapped;
    Value shifted;
    Value grown;
    Value member;
    {
        Value root = JsonValueFormatter().parseString(document);
        ASSERT_EQ(root.getType(), Value::kMap);
        // The moved-from member stays in the map and must read as null, which the next line
        // checks.
        moved = std::move(root["a"]);
        EXPECT_TRUE(root.at("a").isNull());
        // The copy has to come before the swap, because the swap leaves a null under "c".
        copied = root.at("c");
        std::swap(swapped, root["c"]);
        Value& list = root["b"];
        // Erasing the first element shifts texts 3 and 4 down by one place, so both change
        // position before the vector itself is moved out.
        list.erase(list.vectorBegin());
        Value& d = root["d"];
        // Twenty more elements make the one-element parsed vector grow, and its long text has to
        // survive the move to larger storage.
        for (int i = 0; i < 20; ++i)
            d.pushBack(i);
        EXPECT_EQ(d.at(0u).asString(), text + "6");
        grown = std::move(d[0u]);
        shifted = std::move(list);
        // The temporary document dies at the end of this statement, so member has to hold a text
        // of its own by then.
        member = JsonValueFormatter().parseString(document).at("b").at(2u);
    }
    EXPECT_EQ(moved, Value(text + "1"));
    EXPECT_EQ(copied, Value(text + "5"));
    EXPECT_EQ(swapped, Value(text + "5"));
    EXPECT_EQ(shifted, vectorOf({text + "3", text + "4"}));
    EXPECT_EQ(grown, Value(text + "6"));
    EXPECT_EQ(member, Value(text + "4"));
}

// A parsed document's containers are cut from a per-thread arena, whose chunks must stay while any of
// their containers lives: a member kept from one document survives the next reading on the same
// thread, and a document read on a thread that has ended is read and freed on another.
TEST(JsonValueFormatterTest, parsedContainersOutliveTheirDocumentAndTheirThread)
{
    // Builds an array of small objects. For one object and the tag "t" the text is
    // [{"id":0,"tag":"t","cells":[0,{"n":"a text past the inline room t"}]}]. The tag marks which
    // document a value came from, so storage reused too early shows up as a foreign tag.
    const auto documentOf = [](int objects, const std::string& tag) {
        std::string text = "[";
        for (int i = 0; i < objects; ++i)
            text += std::string(i ? "," : "") + "{\"id\":" + std::to_string(i) + ",\"tag\":\"" + tag +
                    "\",\"cells\":[" + std::to_string(i) + ",{\"n\":\"a text past the inline room " + tag + "\"}]}";
        return text + "]";
    };
    // Must mirror the shape that documentOf writes for object i; a change to one needs the same
    // change in the other.
    const auto expectedObject = [](int i, const std::string& tag) {
        return mapOf({{"id", i},
                      {"tag", tag},
                      {"cells", vectorOf({i, mapOf({{"n", "a text past the inline room " + tag}})})}});
    };
    JsonValueFormatter formatter;
    // A small and a large document, so that keeping a part of it is tried at both sizes. At least
    // three objects are needed: object 1 and the last one are taken apart separately below and
    // must not be the same.
    for (const int objects : {3, 5000})
    {
        Value kept;
        Value keptCells;
        {
            Value first = formatter.parseString(documentOf(objects, "first"));
            ASSERT_EQ(first.size(), static_cast<size_t>(objects)) << objects;
            // Only these two parts stay alive when first is destroyed at the end of the block; all
            // its other containers are freed.
            kept = std::move(first[1u]);
            keptCells = std::move(first[static_cast<unsigned>(objects - 1)]["cells"]);
        }
        // Reads a document of the same shape while the kept parts are still alive. If their
        // storage had been given back with first, this reading could write over it, and kept would
        // show the tag "other".
        const Value second = formatter.parseString(documentOf(objects, "other"));
        ASSERT_EQ(second.size(), static_cast<size_t>(objects)) << objects;
        EXPECT_EQ(second.at(1u), expectedObject(1, "other")) << objects;
        EXPECT_EQ(kept, expectedObject(1, "first")) << objects;
        EXPECT_EQ(keptCells, expectedObject(objects - 1, "first").at("cells")) << objects;
    }

    Value fromWorker;
    // Joined at once, so the formatter is not used by two threads here, and the join makes the
    // worker's assignment visible before fromWorker is read.
    std::thread([&] { fromWorker = formatter.parseString(documentOf(2000, "worker")); }).join();
    ASSERT_EQ(fromWorker.size(), 2000u);
    EXPECT_EQ(fromWorker.at(1999u), expectedObject(1999, "worker"));
    Value local = formatter.parseString(documentOf(2000, "local"));
    // Freed on another thread while this one reads again.
    std::thread freeing([&] { local = Value(); });
    const Value again = formatter.parseString(documentOf(2000, "again"));
    // The freeing thread assigns local, so local may be looked at again only after this join.
    freeing.join();
    // Releases on this thread a tree that was read on the worker, which has already ended.
    fromWorker = Value();
    EXPECT_EQ(again.at(0u), expectedObject(0, "again"));
    EXPECT_TRUE(local.isNull());
}

// Keys too long for a string's own room are kept in their object's block: they read, copy, erase and
// outlive the document like any other key (the sanitizer builds check that none is freed twice or lost).
TEST(JsonValueFormatterTest, longKeysOfParsedObjectsBehaveLikeAnyOtherKey)
{
    // The two lengths straddle a common limit: libstdc++'s std::string holds up to 15 characters
    // in place and allocates from 16 on.
    const std::string fifteen = "fifteen_bytes_k";
    const std::string sixteen = "sixteen_bytes_ke";
    const std::string longKey = "a key of forty bytes, far past the room";
    const std::string escaped = "tab\tseparated key over sixteen";
    const std::string nestedKey = "the nested object's own long key";
    const std::string text = "a text well beyond the inline room of a value";
    // The 16-byte key comes twice, with 2 and then 4, and 2 is expected to stay. The key with the
    // tab is written as an escape, so its stored form differs from the document's bytes. Two of
    // the long keys appear again in the nested object, so equal keys also live at two levels.
    const std::string document = "{\"" + fifteen + "\":1,\"" + sixteen + "\":2,\"" + longKey + "\":\"" + text +
                                 "\",\"tab\\tseparated key over sixteen\":[3],\"" + sixteen + "\":4,\"" + nestedKey +
                                 "\":{\"" + nestedKey + "\":\"" + text + "\",\"" + longKey + "\":5}}";
    Value root = JsonValueFormatter().parseString(document);
    ASSERT_EQ(root.getType(), Value::kMap);
    const Value expected = mapOf({{fifteen.c_str(), 1},
                                  {sixteen.c_str(), 2},
                                  {longKey.c_str(), text},
                                  {escaped.c_str(), vectorOf({3})},
                                  {nestedKey.c_str(), mapOf({{nestedKey.c_str(), text}, {longKey.c_str(), 5}})}});
    // The first of two equal keys stays.
    EXPECT_EQ(root, expected);
    std::vector<std::string> keys;
    // The keys are collected and then sorted, which keeps the check independent of the map's
    // iteration order.
    for (auto member = root.mapConstBegin(); member != root.mapConstEnd(); ++member)
        keys.push_back(member->first);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{longKey, fifteen, sixteen, escaped, nestedKey}));

    // Taken before root is changed, so the final comparison also proves that the moves, the erase
    // and the additions below do not reach the copy.
    Value copy = root;
    // Moves the value only: the nested key stays in root, now with a null.
    Value nested = std::move(root[nestedKey]);
    root.erase(longKey);
    // Enough new members to move the index and chain new slots.
    for (int i = 0; i < 40; ++i)
        root["added member number " + std::to_string(i)] = i;
    EXPECT_EQ(root.at(sixteen), Value(2));
    EXPECT_EQ(root.at(escaped), vectorOf({3}));
    EXPECT_FALSE(root.exists(longKey));
    // Root goes first, so copy and nested are compared when the object they came from no longer
    // exists.
    root = Value();
    EXPECT_EQ(copy, expected);
    EXPECT_EQ(nested, expected.at(nestedKey));
    EXPECT_EQ(JsonValueFormatter().parseString(JsonValueFormatter().serializeToString(copy)), expected);
}

// A null at the top writes the empty text, while inside a container it writes null, and so do NaN
// and infinity, for which JSON has no form.
TEST(JsonValueFormatterTest, writesCompactJsonWithItsNumberAndEscapeRules)
{
    struct Case
    {
        const char* name;
        Value value;
        std::string text;
    };
    // A whole double keeps its ".0", without which it would read back as an int. The switch to
    // exponents is pinned on both sides: 1e20 is written out in full and 1e21 is not, 0.000001
    // stays a decimal and 1e-7 does not. A float is widened before it is written, so 0.1f shows
    // the digits of its nearest double, 0.10000000149011612.
    const Case cases[] = {
        {"null at the top", Value(), ""},
        {"map of one int", mapOf({{"x", 1}}), "{\"x\":1}"},
        {"vector holding a null", vectorOf({Value()}), "[null]"},
        {"nested containers", vectorOf({Value(Value::kVector), Value(Value::kMap), vectorOf({1, 2})}),
         "[[],{},[1,2]]"},
        {"byte", byte(255), "255"},
        {"int", Value(-5), "-5"},
        {"bools", vectorOf({true, false}), "[true,false]"},
        {"whole double", Value(3.0), "3.0"},
        {"negative zero", Value(-0.0), "-0.0"},
        {"float half", Value(0.5f), "0.5"},
        {"float widened", Value(0.1f), "0.10000000149011612"},
        {"plain double", Value(123.456), "123.456"},
        {"1e20", Value(1e20), "100000000000000000000.0"},
        {"1e21", Value(1e21), "1e21"},
        {"0.000001", Value(0.000001), "0.000001"},
        {"1e-7", Value(1e-7), "1e-7"},
        {"1.5e300", Value(1.5e300), "1.5e300"},
        {"NaN", vectorOf({std::nan("")}), "[null]"},
        {"infinity", vectorOf({std::numeric_limits<double>::infinity()}), "[null]"},
        {"text at the top", Value("a"), "\"a\""},
        {"quote and line break", Value("a\n\"b"), "\"a\\n\\\"b\""},
        {"backslash", Value("a\\b"), "\"a\\\\b\""},
        {"short escapes", Value("\b\t\n\f\r"), "\"\\b\\t\\n\\f\\r\""},
        {"byte 1", Value("\x01"), "\"\\u0001\""},
        {"byte 31 upper-case", Value("\x1F"), "\"\\u001F\""},
        {"vertical tab", Value("\x0B"), "\"\\u000B\""},
        {"NUL inside a text", Value(std::string("a\0b", 3)), "\"a\\u0000b\""},
        {"slash, DEL and high bytes as they are", Value("/\x7F\xC3\xA9\xFF"), "\"/\x7F\xC3\xA9\xFF\""},
        {"key escaped", mapOf({{"k\"", 1}}), "{\"k\\\"\":1}"},
    };
    JsonValueFormatter json;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(json.serializeToString(c.value), c.text);
    }
}

// The writer writes its own structure and escapes: every byte, in a text and in a key, comes out as
// rapidjson's writer gives it, and so do numbers of every kind.
TEST(JsonValueFormatterTest, writtenBytesAreThoseOfTheReferenceWriter)
{
    // Holds the byte values 0 to 255 and then "tail", 260 bytes in all; the tail shows that plain
    // copying resumes after the last special byte. The text begins with a NUL, so rapidjson is
    // given the lengths explicitly.
    std::string every;
    for (int c = 0; c < 256; ++c)
        every += static_cast<char>(c);
    every += "tail";
    const double doubles[] = {0.0, -0.0, 1.0, 0.1, 1e-300, 4.9e-324, 1.7976931348623157e308, -123456.789, 1e21, 1e-7};
    // The smallest int is written as a subtraction because 2147483648 does not fit an int, so
    // -2147483648 would have a wider type.
    const int ints[] = {0, -1, 9, 10, 2147483647, -2147483647 - 1};
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // From here the reference writer and the Value tree are filled in step; an element added to
    // one must be added to the other at the same place.
    Value root(Value::kMap);
    writer.StartObject();
    writer.Key(every.data(), static_cast<rapidjson::SizeType>(every.size()));
    writer.StartArray();
    writer.String(every.data(), static_cast<rapidjson::SizeType>(every.size()));
    Value list(Value::kVector);
    list.pushBack(every);
    for (double d : doubles)
    {
        writer.Double(d);
        list.pushBack(d);
    }
    for (int i : ints)
    {
        writer.Int(i);
        list.pushBack(i);
    }
    writer.Uint(200);
    list.pushBack(byte(200));
    writer.Bool(false);
    list.pushBack(false);
    writer.Null();
    list.pushBack(Value());
    writer.EndArray();
    writer.EndObject();
    // A single member, so the order in which a map is written cannot make the two texts differ.
    root[every] = list;
    EXPECT_EQ(JsonValueFormatter().serializeToString(root), std::string(buffer.GetString(), buffer.GetSize()));
}

// The text is sized from the thread's last write: long after short, short after long and sizes on
// either side of the output's steps all come out whole.
TEST(JsonValueFormatterTest, writesOfEverySizeInAnyOrderComeOutWhole)
{
    // The order matters as much as the sizes: 300000 follows 2 and 5 follows 300000, so room
    // estimated from the write before is once far too small and once far too large. 16382 to 16385
    // step across 16384 one byte at a time.
    const size_t sizes[] = {2, 300000, 5, 40000, 16382, 16383, 16384, 16385, 1 << 20, 1, 70000, 69999};
    for (size_t size : sizes)
    {
        // Sizes 1 and 2 are below the four bytes of structure, so the text is clamped to empty and
        // the output is [""], four bytes long. Without the clamp the unsigned subtraction would
        // wrap to a huge length.
        SCOPED_TRACE(size);
        // ["xxx...x"]: four bytes of structure around the text.
        const std::string text(size > 4 ? size - 4 : 0, 'x');
        // Each round uses a new formatter, so anything remembered from the write before is not
        // kept in the object.
        EXPECT_EQ(JsonValueFormatter().serializeToString(vectorOf({Value(text)})), "[\"" + text + "\"]");
    }
}

TEST(JsonValueFormatterTest, writtenMapsReadBackWithEveryMember)
{
    JsonValueFormatter json;
    Value map = mapOf({{"a", 1}, {"b", "two"}, {"c", vectorOf({3.5})}, {"d", Value(Value::kMap)}});
    std::string text = json.serializeToString(map);
    // None of the keys or texts holds a blank, so a space found here could only come from
    // formatting.
    EXPECT_EQ(text.find(' '), std::string::npos);
    EXPECT_EQ(json.parseString(text), map);
}

namespace {

// A random tree of every kind, and what it must read back as: floats come back as doubles and bytes
// as ints.
struct RandomTree
{
    // A fixed seed repeats the run. The engine's sequence is set by the standard, but the
    // distributions are not, so the trees can differ from one standard library to another.
    explicit RandomTree(uint32_t seed) : generator(seed) {}

    std::mt19937 generator;

    // Gives 0 to n - 1, both included, so n must be at least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(generator); }

    // From 0 to 11 bytes, often not valid UTF-8; that works because the reader keeps raw bytes
    // unchecked.
    std::string text()
    {
        std::string t;
        int length = pick(12);
        for (int i = 0; i < length; ++i)
        {
            // Any byte but NUL, which a text loses on reading.
            t += static_cast<char>(1 + pick(255));
        }
        return t;
    }

    // Fills both trees in one pass, with one random draw feeding the two sides, so they can differ
    // only in the kinds that reading changes.
    void make(int depth, Value& written, Value& expected)
    {
        // Kinds 0 to 6 are scalars, 7 is a vector and 8 a map. From depth 4 on only scalars are
        // drawn, which ends the recursion: containers appear at depths 0 to 3, with at most four
        // children each.
        int kind = depth >= 4 ? pick(7) : pick(9);
        switch (kind)
        {
        case 0:
        {
            // The generator gives 32 unsigned bits, and the upper half of them turns into negative
            // ints, so the whole int range is covered.
            int i = static_cast<int>(generator());
            written = i;
            expected = i;
            break;
        }
        case 1:
        {
            unsigned char b = static_cast<unsigned char>(pick(256));
            written = b;
            expected = static_cast<int>(b);
            break;
        }
        case 2:
        {
            float f = std::uniform_real_distribution<float>(-1e6f, 1e6f)(generator);
            written = f;
            // Widening a float to double is exact, so the expected value carries no rounding of
            // its own.
            expected = static_cast<double>(f);
            break;
        }
        case 3:
        {
            double d = std::uniform_real_distribution<double>(-1e9, 1e9)(generator);
            // One draw in four is scaled by a power of two from 2^-40 to 2^19. This adds very
            // small numbers, which the uniform range hardly ever gives and which are written with
            // an exponent.
            if (pick(4) == 0)
                d = std::ldexp(std::uniform_real_distribution<double>(-1, 1)(generator), pick(60) - 40);
            written = d;
            expected = d;
            break;
        }
        case 4:
        {
            bool b = pick(2) == 1;
            written = b;
            expected = b;
            break;
        }
        case 5:
        {
            std::string t = text();
            written = t;
            expected = t;
            break;
        }
        case 6:
            // Null, but only inside a container: a null at the top writes nothing.
            written.clear();
            expected.clear();
            if (depth == 0)
            {
                written = 0;
                expected = 0;
            }
            break;
        case 7:
        {
            written.reset(Value::kVector);
            expected.reset(Value::kVector);
            int count = pick(5);
            for (int i = 0; i < count; ++i)
            {
                // New values for each child, since both are moved from at the end of the round.
                Value w, e;
                make(depth + 1, w, e);
                written.pushBack(std::move(w));
                expected.pushBack(std::move(e));
            }
            break;
        }
        default:
        {
            written.reset(Value::kMap);
            expected.reset(Value::kMap);
            int count = pick(5);
            for (int i = 0; i < count; ++i)
            {
                // Keys can repeat, most easily the empty one, with a chance of 1 in 12 each time.
                // Both maps receive the same inserts in the same order, so they agree whichever
                // value insert keeps.
                std::string key = text();
                Value w, e;
                make(depth + 1, w, e);
                written.insert(key, w);
                expected.insert(key, e);
            }
            break;
        }
        }
    }
};

} // namespace

TEST(JsonValueFormatterTest, randomTreesReadBackEqualWithFloatsAsDoublesAndBytesAsInts)
{
    JsonValueFormatter json;
    RandomTree random(20261227u);
    for (int round = 0; round < 500; ++round)
    {
        Value written, expected;
        random.make(0, written, expected);
        // Kept in a variable so that a failure can print the exact text along with its round.
        std::string text = json.serializeToString(written);
        Value read = json.parseString(text);
        ASSERT_EQ(read, expected) << "round " << round << ": " << text;
        // Writing again gives the same kinds, so a second trip changes nothing.
        ASSERT_EQ(json.parseString(json.serializeToString(read)), expected) << text;
    }
}

TEST(JsonValueFormatterTest, doublesReadBackToTheSameDouble)
{
    JsonValueFormatter json;
    // Among the samples, 5e-324 is the smallest subnormal, 2.2250738585072014e-308 the smallest
    // normal double and 1.7976931348623157e308 the largest. 9007199254740993.0 is 2^53 + 1, which
    // a double cannot hold, so the literal is already rounded to 9007199254740992.
    const double samples[] = {0.1,
                              1.0 / 3.0,
                              123456.789,
                              5e-324,
                              2.2250738585072014e-308,
                              1.7976931348623157e308,
                              -9.87654321e-5,
                              4.35e15,
                              9007199254740993.0};
    for (double d : samples)
    {
        Value read = json.parseString(json.serializeToString(Value(d)));
        ASSERT_EQ(read.getType(), Value::kDouble);
        // Compares plain doubles with ==, so Value's tolerance plays no part.
        EXPECT_EQ(read.asDouble(), d) << json.serializeToString(Value(d));
    }
}

TEST(JsonValueFormatterTest, randomDoublesOfEveryMagnitudeSurviveAWriteAndARead)
{
    // Uniform bit patterns cover every exponent, subnormals included; the comparison is of the bits, as
    // Value's own tolerance would hide a unit in the last place.
    JsonValueFormatter json;
    std::mt19937_64 generator(20261227);
    for (int i = 0; i < 20000; ++i)
    {
        uint64_t bits = generator();
        // The mask keeps the sign and the 52 fraction bits and clears the exponent. Random bits
        // alone give a zero exponent only about once in 2048 draws, so every fourth round forces
        // it.
        if (i % 4 == 0)
            bits &= 0x800FFFFFFFFFFFFFull; // subnormal (or zero)
        double d;
        // Copying the bytes is the defined way to view an integer's bits as a double; a pointer
        // cast would break the aliasing rules.
        std::memcpy(&d, &bits, sizeof d);
        // An exponent with all bits set means infinity or NaN. Both are written as null and could
        // not come back as doubles.
        if (!std::isfinite(d))
            continue;
        const std::string text = json.serializeToString(vectorOf({d}));
        const Value read = json.parseString(text);
        ASSERT_EQ(read.size(), 1u) << text;
        ASSERT_EQ(read.at(0u).getType(), Value::kDouble) << text;
        const double back = read.at(0u).asDouble();
        // Unlike ==, comparing the bytes also tells -0.0 from 0.0.
        ASSERT_EQ(std::memcmp(&back, &d, sizeof d), 0) << text;
    }
}

TEST(JsonValueFormatterTest, decimalsAsWrittenByHandReadAsTheNearestDouble)
{
    // Short decimals, long ones and exponents on either side of the powers of ten a double holds
    // exactly: every one must read as the correctly rounded double, bit for bit.
    JsonValueFormatter json;
    // 1e22 is the largest power of ten that a double holds exactly, so 1e22 and 1e23, and the same
    // pair with negative exponents, sit on either side of that edge.
    const char* texts[] = {"0", "-0", "-0.0", "0e5", "0.1", "-7.5e-3", "1E+2", "1e22", "1e-22", "1e23", "1e-23",
                           "123456789012345", "1234567890123456", "12345678901234567890", "0.30000000000000004",
                           "999999999999999e22", "999999999999999e-22", "0.000000000000000000001", "4.35e15",
                           "5e-324", "1.7976931348623157e308", "2.5E-0010", "1e0005", "1.50000000000000000000"};
    std::vector<std::string> cases(std::begin(texts), std::end(texts));
    std::mt19937_64 generator(7);
    for (int i = 0; i < 5000; ++i)
    {
        // At most 15 digits, which is below 2^53, so the significand itself is exact in a double
        // and any rounding comes from the power of ten.
        const unsigned long long significand = generator() % 1000000000000000ull;
        // Gives -25 to 25, which reaches past 22 in both directions.
        const int exponent = static_cast<int>(generator() % 51) - 25;
        const int point = static_cast<int>(generator() % 16);
        std::string digits = std::to_string(significand);
        // The point goes in only when a digit stays in front of it, as JSON does not allow ".5".
        // With digits 12345, a point of 2 gives 123.45, and a point of 5 or more leaves 12345.
        if (point > 0 && point < static_cast<int>(digits.size()))
            digits.insert(digits.size() - static_cast<size_t>(point), ".");
        cases.push_back((i % 2 ? "-" : "") + digits + "e" + std::to_string(exponent));
    }
    for (const std::string& text : cases)
    {
        // Inside an array, an integer that reads as null can be told from a document that was
        // refused: the array still has its one element.
        const Value read = json.parseString("[" + text + "]");
        ASSERT_EQ(read.size(), 1u) << text;
        const Value& number = read.at(0u);
        // The C library's strtod serves as the reference for the nearest double.
        const double expected = std::strtod(text.c_str(), nullptr);
        // Only the handwritten list reaches this branch, since the generated texts all have an
        // exponent. "-0" reads as the int 0 and still passes, because == treats 0.0 and -0.0 as
        // equal. 12345678901234567890 has 20 digits but is below 2^64, so it reads as null and not
        // as a double.
        if (text.find_first_of(".eE") == std::string::npos)
        {
            // Integers read as ints within the int range, as null beyond it.
            if (number.getType() == Value::kInt)
                EXPECT_EQ(static_cast<double>(number.asInt()), expected) << text;
            else
                EXPECT_EQ(number.getType(), Value::kNull) << text;
            continue;
        }
        ASSERT_EQ(number.getType(), Value::kDouble) << text;
        const double back = number.asDouble();
        EXPECT_EQ(std::memcmp(&back, &expected, sizeof back), 0) << text << " read as " << back;
    }
}

TEST(JsonValueFormatterTest, nestingUpToTheLimitIsReadAndDeeperDocumentsAreNull)
{
    JsonValueFormatter json;
    const size_t limit = JsonValueFormatter::kMaxDepth;
    Value deepest = json.parseString(nested("[", "]", limit));
    // Comparing with a tree built by hand shows that the deepest allowed document keeps all its
    // levels and is not cut short.
    EXPECT_EQ(deepest, nestedVectors(limit));
    EXPECT_EQ(json.parseString(nested("[", "]", limit + 1)), Value());
    // The number in the middle is not a container and adds no level, so the limit counts objects
    // just as it counts arrays.
    EXPECT_EQ(json.parseString(nested("{\"a\":", "}", limit, "1")).getType(), Value::kMap);
    EXPECT_EQ(json.parseString(nested("{\"a\":", "}", limit + 1, "1")), Value());
}

TEST(JsonValueFormatterTest, hundredThousandNestedArraysReadAsNullWithoutExhaustingTheStack)
{
    JsonValueFormatter json;
    EXPECT_EQ(json.parseString(nested("[", "]", 100000)), Value());
    // Each repeat opens an object and an array, which makes 200000 levels.
    EXPECT_EQ(json.parseString(nested("{\"k\":[", "]}", 100000, "1")), Value());
    // Nothing is ever closed here, so the reader has to cope while it is still going down.
    EXPECT_EQ(json.parseString(std::string(100000, '[')), Value());
}

TEST(JsonValueFormatterTest, valuesNestedDeeperThanTheLimitWriteAsTheEmptyText)
{
    JsonValueFormatter json;
    const size_t limit = JsonValueFormatter::kMaxDepth;
    EXPECT_EQ(json.serializeToString(nestedVectors(limit)), nested("[", "]", limit));
    // Set up before the call that fails, so that the message it logs is caught.
    korvane::test::LogCapture capture;
    Value tooDeep(Value::kMap);
    // The map adds one level around vectors that already fill the limit, which makes limit + 1.
    tooDeep["inner"] = nestedVectors(limit);
    // The result is the empty text and not a shortened document; the log is what tells this apart
    // from writing a null.
    EXPECT_EQ(json.serializeToString(tooDeep), "");
    EXPECT_TRUE(capture.contains("nested deeper"));
}

TEST(JsonValueFormatterTest, byteVectorsAndFilesReadLikeTexts)
{
    JsonValueFormatter json;
    const std::string text = "{\"a\":[1,true]}";
    const Value expected = mapOf({{"a", vectorOf({1, true})}});
    // A vector's bytes have no NUL after them, so the reading has to end at the vector's size.
    EXPECT_EQ(json.parseCharVector(std::vector<char>(text.begin(), text.end())), expected);
    EXPECT_EQ(json.parseCharVector(std::vector<unsigned char>(text.begin(), text.end())), expected);
    EXPECT_EQ(json.parseCharVector(std::vector<char>()), Value());

    // GoogleTest's TempDir ends with a path separator, so the file name can be appended directly.
    const std::string path = ::testing::TempDir() + "kv_json_formatter_test.json";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    // Closing flushes the buffered bytes; before that the formatter could find the file empty.
    std::fclose(file);
    EXPECT_EQ(json.getFileContentsAsString(path), text);
    EXPECT_EQ(json.parseFile(path), expected);
    std::remove(path.c_str());

    // The file was removed just above, so the same path now stands for a missing file, which reads
    // as null and as empty contents.
    EXPECT_EQ(json.parseFile(path), Value());
    EXPECT_EQ(json.getFileContentsAsString(path), "");
    EXPECT_EQ(json.parseFile(""), Value());
    // A directory is a case of its own: on Linux fopen can open one for reading, and the failure
    // comes only with the read.
    EXPECT_EQ(json.parseFile(::testing::TempDir()), Value());
}

TEST(JsonValueFormatterTest, fileContentsKeepEveryByte)
{
    JsonValueFormatter json;
    std::string bytes;
    // As 7 is odd, any 256 steps in a row give each byte value once. The file thus holds NULs,
    // line breaks and carriage returns, which a text-mode or NUL-terminated read would change or
    // cut.
    for (int i = 0; i < 70000; ++i)
        bytes += static_cast<char>(i * 7);
    const std::string path = ::testing::TempDir() + "kv_json_formatter_bytes.bin";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    EXPECT_EQ(json.getFileContentsAsString(path), bytes);
    std::remove(path.c_str());
}

namespace korvane::data {
namespace {

// Each failure says why, with the byte where the reader stopped; a document, the text null
// included, leaves the reason empty, and both forms read the same value.
TEST(JsonValueFormatterTest, aFailedReadingSaysWhyAndWhere)
{
    JsonValueFormatter json;
    // Offsets count from 0. The unfinished {"a": [1, 2 is 11 bytes long, so the reader stops at
    // 11, its end. With 150000 brackets, byte 512 is the 513th one, the first past the limit. In
    // the case with 400 nines, 6 bytes come before the digits and a comma and a blank after them,
    // so x is at 6 + 400 + 2 = 408: a number too large for a double does not shift the position.
    struct Case
    {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "empty"},
        {" \t\r\n ", "empty"},
        {"{\"a\": [1, 2", "not JSON: Missing a comma or ']' after an array element. at byte 11"},
        {"{\"a\": 1} x", "not JSON: The document root must not be followed by other values. at byte 9"},
        {"[1,]", "not JSON: Invalid value. at byte 3"},
        {nested("[", "]", 150000), "not JSON: nested deeper than 512 levels at byte 512"},
        {"{\"n\": " + std::string(400, '9') + ", x}", "not JSON: Missing a name for object member. at byte 408"},
        {"null", ""},
        {"{\"a\": 1}", ""},
    };
    for (const Case& c : cases)
    {
        // Cut to 40 characters because the deeply nested case alone is 300000 bytes long.
        SCOPED_TRACE(c.text.substr(0, 40));
        // Starts out filled, so the cases that expect an empty reason prove that a successful
        // reading clears it.
        std::string error = "left from before";
        const Value read = json.parseString(c.text, error);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(read, json.parseString(c.text));
    }
}

} // namespace
} // namespace korvane::data
