/*
 * Table-driven checks of the string helpers for upper-casing, trimming, replacing and splitting.
 * Each table mixes ordinary input with the edges: empty text, empty character sets or delimiters,
 * and matches at either end. SCOPED_TRACE names the failing row.
 */
#include "utility/KVStringUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using korvane::utility::StringUtil;

TEST(StringUtilTest, toUpperChangesOnlyAsciiLetters)
{
    // Bytes above 0x7F pass through unchanged, so multi-byte text is not damaged by upper-casing.
    EXPECT_EQ(StringUtil::toUpper("abc XYZ 09 \xE9\xFF-z"), "ABC XYZ 09 \xE9\xFF-Z");
    EXPECT_EQ(StringUtil::toUpper(""), "");
    // The explicit length carries the zero byte into the string; a plain literal would stop at
    // "a".
    EXPECT_EQ(StringUtil::toUpper(std::string("a\0b", 3)), std::string("A\0B", 3));
}

TEST(StringUtilTest, trimsRemoveTheGivenCharactersFromTheirEnds)
{
    struct Case
    {
        std::string text;
        std::string characters;
        std::string left, right, both;
    };
    // The characters form a set, not a sequence: with " \t\n", the text "\t\n x \n\t" trims to "x"
    // whatever their order. An empty set removes nothing.
    const Case cases[] = {
        {"  a b  ", " ", "a b  ", "  a b", "a b"},
        {"\t\n x \n\t", " \t\n", "x \n\t", "\t\n x", "x"},
        {"xxyxx", "x", "yxx", "xxy", "y"},
        {"   ", " ", "", "", ""},
        {"", " ", "", "", ""},
        {"abc", "", "abc", "abc", "abc"},
        {"abc", "xyz", "abc", "abc", "abc"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StringUtil::ltrim(c.text, c.characters), c.left);
        EXPECT_EQ(StringUtil::rtrim(c.text, c.characters), c.right);
        EXPECT_EQ(StringUtil::trim(c.text, c.characters), c.both);
    }
}

TEST(StringUtilTest, replaceCharactersNeverSearchesInsertedText)
{
    struct Case
    {
        std::string from, to, text, result;
    };
    // Searching goes on after the inserted text, so "a" to "aa" turns three letters into six and
    // ends. In "aabbab" both "ab" pairs are removed, and the "ab" formed by the leftovers stays.
    // An empty search text changes nothing.
    const Case cases[] = {
        {"\\\"", "\"", "say \\\"hi\\\"", "say \"hi\""},
        {"a", "aa", "aaa", "aaaaaa"},
        {"ab", "", "aabbab", "ab"},
        {"x", "y", "none", "none"},
        {"", "y", "text", "text"},
        {"abc", "z", "ab", "ab"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StringUtil::replaceCharacters(c.from, c.to, c.text), c.result);
    }
}

TEST(StringUtilTest, splitGivesEveryPieceBetweenDelimiters)
{
    using Pieces = std::vector<std::string>;
    struct Case
    {
        std::string text, delimiter;
        Pieces pieces;
    };
    // A text with n delimiters gives n + 1 pieces, empty ones included: "a--b--" has two and
    // yields "a", "b" and "". So the result is never empty, even for empty text. An empty
    // delimiter returns the whole text as one piece.
    const Case cases[] = {
        {"a,b", ",", {"a", "b"}},
        {"", ",", {""}},
        {"a,,b", ",", {"a", "", "b"}},
        {"a,", ",", {"a", ""}},
        {",a", ",", {"", "a"}},
        {",", ",", {"", ""}},
        {"abc", ",", {"abc"}},
        {"1;2;3", ";", {"1", "2", "3"}},
        {"a--b--", "--", {"a", "b", ""}},
        {"abc", "", {"abc"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text + " by " + c.delimiter);
        EXPECT_EQ(StringUtil::split(c.text, c.delimiter), c.pieces);
    }
}
