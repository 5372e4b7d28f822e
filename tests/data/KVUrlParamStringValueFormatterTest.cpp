/*
 * Checks a formatter that writes a map Value as URL parameter text, with keys and values
 * percent-encoded. Maps with at most one member are compared with the exact text, while a larger
 * map is split at its ampersands and sorted first, so member order doesn't matter. The other tests
 * cover a value that isn't a map, which fails a check, and the parse methods, which give null even
 * for well-formed text.
 */
#include "data/KVUrlParamStringValueFormatter.h"
#include "tests/support/KVAssertGuard.h"
#include "tests/support/KVValuePrinter.h"
#include "utility/KVAssertException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using korvane::data::UrlParamStringValueFormatter;
using korvane::data::Value;

namespace {

Value single(const std::string& key, const Value& value)
{
    Value map(Value::kMap);
    map[key] = value;
    return map;
}

} // namespace

TEST(UrlParamStringValueFormatterTest, writesEachMemberAsAnEncodedPairEndingInAmpersand)
{
    Value list(Value::kVector);
    // The list holds an element so that the expected "v=&" shows a vector's contents being left
    // out, not just an empty vector.
    list.pushBack(1);
    struct Case
    {
        const char* name;
        Value map;
        std::string text;
    };
    // Encoding works byte by byte: 0xFF is not valid UTF-8 on its own, yet it still becomes %FF. A
    // space becomes %20, not a plus sign. A float gets 7 decimals and a double 16, trailing zeros
    // included.
    const Case cases[] = {
        {"empty map", Value(Value::kMap), ""},
        {"int", single("n", 3), "n=3&"},
        {"negative int", single("n", -7), "n=-7&"},
        {"ampersand in a value", single("v", "a&b"), "v=a%26b&"},
        {"unreserved characters as they are", single("Az09-_.~", "Az09-_.~"), "Az09-_.~=Az09-_.~&"},
        {"reserved characters encoded", single("k y", "a=b/c?d+e%"), "k%20y=a%3Db%2Fc%3Fd%2Be%25&"},
        {"bytes above 127 in upper-case hexadecimal", single("t", "\xC3\xA9\xFF"), "t=%C3%A9%FF&"},
        {"float", single("f", 1.5f), "f=1.5000000&"},
        {"double", single("d", 0.25), "d=0.2500000000000000&"},
        {"bool", single("b", true), "b=true&"},
        {"byte", single("c", static_cast<unsigned char>(65)), "c=A&"},
        {"null", single("z", Value()), "z=&"},
        {"vector member", single("v", list), "v=&"},
        {"map member", single("m", single("x", 1)), "m=&"},
    };
    // One formatter serves all cases, so text left over from one call would show up in the next.
    UrlParamStringValueFormatter url;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(url.serializeToString(c.map), c.text);
    }
}

TEST(UrlParamStringValueFormatterTest, writesEveryMemberOfALargerMapOnce)
{
    Value map(Value::kMap);
    map["a"] = 1;
    map["b"] = "x y";
    map["c"] = false;
    std::string text = UrlParamStringValueFormatter().serializeToString(map);
    // Stops the test here on empty text, because back() on an empty string is undefined.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '&');
    std::vector<std::string> pairs;
    size_t start = 0;
    // Each pass takes the text from start up to the next ampersand, then moves one past it. Text
    // after the last ampersand would not be collected, which the check on back() covers.
    for (size_t end; (end = text.find('&', start)) != std::string::npos; start = end + 1)
        pairs.push_back(text.substr(start, end - start));
    std::sort(pairs.begin(), pairs.end());
    EXPECT_EQ(pairs, (std::vector<std::string>{"a=1", "b=x%20y", "c=false"}));
}

TEST(UrlParamStringValueFormatterTest, anythingButAMapFailsItsCheckAndWritesNothing)
{
    UrlParamStringValueFormatter url;
    const Value others[] = {Value(), Value(3), Value("a=b"), Value(Value::kVector)};
    for (const Value& other : others)
    {
        // Without the throwing scope, a failed check lets the call return, and the result must be
        // empty.
        EXPECT_EQ(url.serializeToString(other), "");
        // Lives until the end of this loop pass, since the next value's first call has to return
        // instead of throwing.
        korvane::test::AssertThrowingScope throwing;
        try
        {
            url.serializeToString(other);
            // Reached only when nothing was thrown; without it a missing check would pass
            // unnoticed.
            ADD_FAILURE() << "no check for kind " << other.getType();
        }
        catch (const korvane::utility::AssertException& e)
        {
            EXPECT_NE(std::string(e.what()).find("Not a map!"), std::string::npos);
        }
    }
}

TEST(UrlParamStringValueFormatterTest, readingAlwaysGivesNull)
{
    UrlParamStringValueFormatter url;
    const std::string text = "a=1&b=2&";
    EXPECT_EQ(url.parseString(text), Value());
    EXPECT_EQ(url.parseCharVector(std::vector<char>(text.begin(), text.end())), Value());
    EXPECT_EQ(url.parseCharVector(std::vector<unsigned char>(text.begin(), text.end())), Value());
}
