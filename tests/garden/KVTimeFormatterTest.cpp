/*
 * Checks the duration formatters against tables of durations in microseconds and their texts. The
 * digital one is tried in both directions, the natural one only as a writer, and the split one
 * through parseTime followed by its getters. An AssertThrowingScope turns a failed check into an
 * exception for as long as it lives, so where it is opened decides whether bad text gives zero or
 * throws.
 */
#include "garden/KVDigitalTimeFormatter.h"
#include "garden/KVNaturalTimeFormatter.h"
#include "garden/KVSplitTimeFormatter.h"
#include "tests/support/KVAssertGuard.h"
#include "utility/KVAssertException.h"

#include <gtest/gtest.h>

#include <string>

using namespace korvane;
using garden::Duration;

namespace {

constexpr Duration kSecond = 1000000;
constexpr Duration kMinute = 60 * kSecond;
constexpr Duration kHour = 60 * kMinute;
constexpr Duration kDay = 24 * kHour;

// Used in both directions: as input and expected text for toString, and the other way round for
// toDuration.
struct FormatCase
{
    Duration duration;
    const char* text;
};

} // namespace

TEST(DigitalTimeFormatterTest, writesMinutesAndSecondsBelowAnHourAndHoursFromOneHourOn)
{
    // Fractions are cut, not rounded: 59.9 s gives "00:59". The hour field appears at 3600 s, has
    // no leading zero and may grow past two digits, so 100 hours do not turn into days.
    const FormatCase cases[] = {
        {0, "00:00"},
        {59 * kSecond + 900000, "00:59"},
        {3599 * kSecond, "59:59"},
        {3600 * kSecond, "1:00:00"},
        {100 * kHour, "100:00:00"},
        {kHour + 2 * kMinute + 3 * kSecond + 700000, "1:02:03"},
    };
    garden::DigitalTimeFormatter formatter;
    for (const FormatCase& c : cases)
        EXPECT_EQ(formatter.toString(c.duration), c.text) << c.duration;
}

TEST(DigitalTimeFormatterTest, readsBothFormsBackToTheDuration)
{
    // Whole seconds only, because the text carries no fraction that could be read back.
    const FormatCase cases[] = {
        {5 * kMinute + 30 * kSecond, "05:30"},
        {kHour + 5 * kMinute + 30 * kSecond, "1:05:30"},
        {12 * kHour + 5 * kMinute + 30 * kSecond, "12:05:30"},
        {100 * kHour, "100:00:00"},
        {0, "00:00"},
    };
    garden::DigitalTimeFormatter formatter;
    for (const FormatCase& c : cases)
        EXPECT_EQ(formatter.toDuration(c.text), c.duration) << c.text;
}

TEST(DigitalTimeFormatterTest, shortOrGarbledTextReadsAsZero)
{
    // Saved states may hold anything: none of these may read outside the text or give a duration.
    const char* texts[] = {"", "5", "5:30", ":::::", "ab:cd", "05-30", "1;05:30", "x05:30", "1:5:30",
                           "-1:05:30", "05:3x", "1:05:30 ", "99999999999999999999:00:00"};
    // No throwing scope is open here, so "5:30" comes back as zero, while the same text throws in
    // the next test.
    garden::DigitalTimeFormatter formatter;
    for (const char* text : texts)
    {
        const Duration duration = formatter.toDuration(text);
        // Wrapped in std::string so that the characters are compared and not the pointers.
        if (std::string(text) == "99999999999999999999:00:00")
            EXPECT_GT(duration, 0) << "an oversized hour count is capped, not wrapped";
        else
            EXPECT_EQ(duration, 0) << text;
    }
}

TEST(DigitalTimeFormatterTest, checksTheFormOfTooShortTexts)
{
    test::AssertThrowingScope throwing;
    garden::DigitalTimeFormatter formatter;
    EXPECT_THROW(formatter.toDuration("5:30"), utility::AssertException);
    EXPECT_NO_THROW(formatter.toDuration("05:30"));
}

TEST(NaturalTimeFormatterTest, showsTheLargestUnitAndTheNextOneWhenItIsNotZero)
{
    // Only the unit directly below the largest may follow it: 2 days and 59 s give "2d", because
    // the hours are zero and the seconds are not looked at. A negative duration gives an empty
    // text, not "0s".
    const FormatCase cases[] = {
        {0, "0s"},
        {59 * kSecond, "59s"},
        {61 * kSecond, "1m 1s"},
        {3600 * kSecond, "1h"},
        {3660 * kSecond, "1h 1m"},
        {kDay + kHour + kMinute + kSecond, "1d 1h"},
        {2 * kDay + 59 * kSecond, "2d"},
        {kHour + 59 * kSecond, "1h"},
        {999999, "0s"},
        {-kSecond, ""},
    };
    garden::NaturalTimeFormatter formatter;
    for (const FormatCase& c : cases)
        EXPECT_EQ(formatter.toString(c.duration), c.text) << c.duration;
}

TEST(NaturalTimeFormatterTest, cannotReadTextsBack)
{
    garden::NaturalTimeFormatter formatter;
    // Has to come before the scope below, which would turn this call into a throw.
    EXPECT_EQ(formatter.toDuration("1h"), 0);
    test::AssertThrowingScope throwing;
    EXPECT_THROW(formatter.toDuration("1h"), utility::AssertException);
}

TEST(SplitTimeFormatterTest, givesHoursMinutesAndSecondsAsTwoDigitTexts)
{
    struct SplitCase
    {
        Duration duration;
        const char* hours;
        const char* minutes;
        const char* seconds;
    };
    const SplitCase cases[] = {
        {kHour + 2 * kMinute + 5 * kSecond, "01", "02", "05"},
        {100 * kHour, "100", "00", "00"},
        {0, "00", "00", "00"},
        {25 * kHour + 59 * kMinute + 59 * kSecond + 999999, "25", "59", "59"},
    };
    garden::SplitTimeFormatter formatter;
    // Before the first parseTime the text is empty, not "00".
    EXPECT_EQ(formatter.getHours(), "");
    // One formatter serves all rows, so each parse must replace the texts of the one before: "100"
    // goes back to "00".
    for (const SplitCase& c : cases)
    {
        formatter.parseTime(c.duration);
        EXPECT_EQ(formatter.getHours(), c.hours) << c.duration;
        EXPECT_EQ(formatter.getMinutes(), c.minutes) << c.duration;
        EXPECT_EQ(formatter.getSeconds(), c.seconds) << c.duration;
    }
}
