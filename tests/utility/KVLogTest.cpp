/*
 * Checks the log functions through a capture that records priority, tag and text, and then the
 * assertion macro and its handler. A failed KV_ASSERT either throws an AssertException or lets the
 * code go on, depending on a switch in the one shared handler. AssertThrowingScope sets that
 * switch for a test.
 */
#include "tests/support/KVAssertGuard.h"
#include "tests/support/KVLogCapture.h"
#include "utility/KVAssertHandler.h"
#include "utility/KVLog.h"

#include <gtest/gtest.h>

#include <string>

using namespace korvane;

TEST(LogTest, eachFunctionWritesOneLineAtItsPriorityUnderTheTag)
{
    test::LogCapture capture;
    utility::kvdebug("d %d", 1);
    utility::kvlog("l %s", "x");
    utility::kvwarn("w");
    utility::kverror("e %.1f", 2.5);
    auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 4u);
    const int priorities[] = {3, 4, 5, 6};
    const char* texts[] = {"d 1\n", "l x\n", "w\n", "e 2.5\n"};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(lines[i].priority, priorities[i]);
        EXPECT_EQ(lines[i].tag, "Korvane Native");
        EXPECT_EQ(lines[i].text, texts[i]);
    }
}

TEST(LogTest, longTextIsCutTo16380CharactersAndStillEndsInNewline)
{
    test::LogCapture capture;
    // The input is longer than the limit, so 3620 characters are lost. The newline is added after
    // the cut, which makes 16380 + 1 = 16381.
    std::string longText(20000, 'a');
    utility::kvlog("%s", longText.c_str());
    auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text.size(), 16381u);
    EXPECT_EQ(lines[0].text.back(), '\n');
    EXPECT_EQ(lines[0].text.substr(0, 16380), std::string(16380, 'a'));
}

TEST(LogTest, emptyTextGivesOnlyTheNewlineAndPercentSignsPassUnchanged)
{
    test::LogCapture capture;
    utility::kvlog("%s", "");
    // The percent signs arrive as an argument. They would be altered if the finished text were
    // used as a format a second time.
    utility::kvlog("%s", "100%s %d done");
    auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "\n");
    EXPECT_EQ(lines[1].text, "100%s %d done\n");
}

namespace {
int checkedDivide(int a, int b)
{
    KV_ASSERT(b != 0, "Division by zero");
    // The second test of b is needed because KV_ASSERT does not leave the function when throwing
    // is off; without it, the division by zero would run.
    return b == 0 ? 0 : a / b;
}
} // namespace

TEST(AssertTest, throwingOffGoesOnToTheFallbackAndLogsNothing)
{
    test::AssertThrowingScope off(false);
    test::LogCapture capture;
    EXPECT_EQ(checkedDivide(4, 0), 0);
    EXPECT_TRUE(capture.lines().empty());
}

TEST(AssertTest, throwingOnRaisesWithPathLineAndText)
{
    test::AssertThrowingScope on(true);
    // A try block instead of EXPECT_THROW, since the message has to be read. Only the end of the
    // path is compared, as its start depends on the build.
    try
    {
        checkedDivide(4, 0);
        FAIL() << "no exception";
    }
    catch (const utility::AssertException& e)
    {
        std::string what = e.what();
        EXPECT_NE(what.find("KVLogTest.cpp("), std::string::npos) << what;
        EXPECT_NE(what.find("): Division by zero"), std::string::npos) << what;
    }
    EXPECT_EQ(checkedDivide(4, 2), 2);
}

TEST(AssertTest, abortSwitchAlwaysReadsFalseAndThrowingIsOffByDefault)
{
    auto* handler = utility::AssertHandler::getInstance();
    // The handler is shared by the whole program, so this holds only while no earlier test leaves
    // throwing switched on.
    EXPECT_FALSE(handler->getAssertThrowsException());
    handler->setAssertAbortEnabled(true);
    EXPECT_FALSE(handler->getAssertAbortEnabled());
}

TEST(AssertTest, exceptionMessageJoinsPathLineAndText)
{
    utility::AssertException e("P", 24, "Invalid row index");
    EXPECT_STREQ(e.what(), "P(24): Invalid row index");
}
