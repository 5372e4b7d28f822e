/*
 * Compares byte strings to check the conversion between standard UTF-8 and the modified form that
 * Java's native interface uses. Well-formed texts are converted in both directions, so the two
 * functions must undo one another. Malformed input has to come out with replacement characters
 * instead of being passed on or dropped.
 */
#include "native/Platform/android/KVModifiedUtf8.h"

#include <gtest/gtest.h>

#include <string>

using korvane::native::fromModifiedUtf8;
using korvane::native::toModifiedUtf8;

namespace
{

TEST(ModifiedUtf8Test, convertsStandardTextForJavaAndBack)
{
    // In the emoji case U+1F600 is split into the surrogates D83D and DE00, three bytes apiece, so
    // four bytes become six. A zero character becomes C0 80, which keeps zero bytes out of the
    // text.
    struct Case
    {
        const char* what;
        std::string standard;
        std::string modified;
    } cases[] = {
        {"ascii", "Glazons 1,234", "Glazons 1,234"},
        {"two and three bytes", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC"},
        {"emoji as a surrogate pair", "a\xF0\x9F\x98\x80z", "a\xED\xA0\xBD\xED\xB8\x80z"},
        {"the zero character", std::string("a\0b", 3),
         "a\xC0\x80"
         "b"},
        {"empty", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(toModifiedUtf8(c.standard), c.modified);
        EXPECT_EQ(fromModifiedUtf8(c.modified), c.standard);
    }
}

TEST(ModifiedUtf8Test, replacesBytesThatAreNotUtf8)
{
    // U+FFFD in UTF-8. One is expected per rejected byte, not per broken sequence: the truncated
    // E2 82 gives two.
    const std::string replacement = "\xEF\xBF\xBD";
    struct Case
    {
        const char* what;
        std::string input;
        std::string toJava;
    } cases[] = {
        {"a stray continuation byte", "a\x80z", "a" + replacement + "z"},
        {"an invalid lead byte", "\xFFz", replacement + "z"},
        {"a truncated sequence at the end", "a\xE2\x82", "a" + replacement + replacement},
        {"an overlong form", "\xC0\xAF", replacement + replacement},
        {"an encoded surrogate in native text", "\xED\xA0\x80", replacement + replacement + replacement},
        {"beyond the last character", "\xF4\x90\x80\x80",
         replacement + replacement + replacement + replacement},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(toModifiedUtf8(c.input), c.toJava);
    }
    // A lone surrogate from Java becomes the replacement character.
    EXPECT_EQ(fromModifiedUtf8("x\xED\xA0\xBDy"), "x" + replacement + "y");
    EXPECT_EQ(fromModifiedUtf8("\xED\xB8\x80"), replacement);
}

} // namespace
