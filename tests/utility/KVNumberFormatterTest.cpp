/*
 * Checks how NumberFormatter turns integers and floating-point values into text with the
 * separators of a locale. Most tests pass in a FixedLocale, so the results do not depend on the
 * device; the last one uses the formatter's default locale. Decimals are rounded to hundredths
 * first, and both the sign and the fraction part follow from the rounded value.
 */
#include "utility/KVNumberFormatter.h"

#include "native/KVLocale.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using korvane::utility::NumberFormatter;

namespace
{

// Keeps its own copies of the separators because the getters return references, which must stay
// valid as long as the object does.
class FixedLocale : public korvane::native::Locale
{
public:
    FixedLocale(std::string grouping, std::string decimal)
        : m_grouping(std::move(grouping)), m_decimal(std::move(decimal))
    {
    }
    const std::string& getGroupingSeparator() const override { return m_grouping; }
    const std::string& getDecimalSeparator() const override { return m_decimal; }

private:
    std::string m_grouping;
    std::string m_decimal;
};

TEST(NumberFormatterTest, groupsIntegersByThousandsWithTheLocaleSeparator)
{
    FixedLocale english(",", ".");
    FixedLocale german(".", ",");
    FixedLocale none("", "");
    FixedLocale wide("\xC2\xA0", "\xD9\xAB"); // separators longer than one byte
    // The literals in the last column are split after each separator, because a hexadecimal escape
    // takes in all hex digits that follow: "\xA0000" would be read as one escape.
    struct Case
    {
        long long value;
        const char* english;
        const char* german;
        const char* none;
        const char* wide;
    } cases[] = {
        {999, "999", "999", "999", "999"},
        {1000, "1,000", "1.000", "1000",
         "1\xC2\xA0"
         "000"},
        {1234567, "1,234,567", "1.234.567", "1234567",
         "1\xC2\xA0"
         "234\xC2\xA0"
         "567"},
        {0, "0", "0", "0", "0"},
        {-1234, "-1,234", "-1.234", "-1234",
         "-1\xC2\xA0"
         "234"},
        {-999, "-999", "-999", "-999", "-999"},
        {100000, "100,000", "100.000", "100000",
         "100\xC2\xA0"
         "000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(NumberFormatter(english).toString(c.value), c.english);
        EXPECT_EQ(NumberFormatter(german).toString(c.value), c.german);
        EXPECT_EQ(NumberFormatter(none).toString(c.value), c.none);
        EXPECT_EQ(NumberFormatter(wide).toString(c.value), c.wide);
    }
}

TEST(NumberFormatterTest, formatsEveryIntegerWidthIncludingTheExtremes)
{
    FixedLocale english(",", ".");
    NumberFormatter formatter(english);
    // The lowest value has no positive counterpart in its own type, so the sign cannot be removed
    // by plain negation before the digits are grouped.
    EXPECT_EQ(formatter.toString(LLONG_MIN), "-9,223,372,036,854,775,808");
    EXPECT_EQ(formatter.toString(LLONG_MAX), "9,223,372,036,854,775,807");
    EXPECT_EQ(formatter.toString(ULLONG_MAX), "18,446,744,073,709,551,615");
    EXPECT_EQ(formatter.toString(INT_MIN), "-2,147,483,648");
    // Too large for a signed 32-bit int, so the value has to be handled as unsigned to keep its
    // sign right.
    EXPECT_EQ(formatter.toString(4000000000u), "4,000,000,000");
    EXPECT_EQ(formatter.toString(-5000000L), "-5,000,000");
    EXPECT_EQ(formatter.toString(5000000UL), "5,000,000");
}

TEST(NumberFormatterTest, writesHundredthsOnlyWhenTheyAreNotZero)
{
    FixedLocale english(",", ".");
    FixedLocale german(".", ",");
    // 0.29 times 100 is slightly below 29 in binary, so cutting off instead of rounding would give
    // 0.28. 1.004 rounds to 100 hundredths and shows no fraction, while 1.005001 rounds to 101.
    // The value is not plain 1.005 because that is stored a little below the half.
    struct Case
    {
        double value;
        const char* english;
        const char* german;
    } cases[] = {
        {1234.5, "1,234.50", "1.234,50"},
        {1234.0, "1,234", "1.234"},
        {0.05, "0.05", "0,05"},
        {0.29, "0.29", "0,29"},
        {1.004, "1", "1"},
        {1.005001, "1.01", "1,01"},
        {999.996, "1,000", "1.000"}, // the rounded fraction carries into the integer part
        {-1234.5, "-1,234.50", "-1.234,50"},
        {-1.999, "-2", "-2"},     // the carry goes away from zero for negatives too
        {-0.5, "-0.50", "-0,50"}, // the sign stays when the integer part is zero
        {-0.001, "0", "0"},       // a value that shows as zero has no sign
        {0.0, "0", "0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(NumberFormatter(english).toString(c.value), c.english);
        EXPECT_EQ(NumberFormatter(german).toString(c.value), c.german);
        // The float is less exact than the double, but the rounding to hundredths must hide the
        // difference.
        EXPECT_EQ(NumberFormatter(english).toString(static_cast<float>(c.value)), c.english);
    }
}

TEST(NumberFormatterTest, usesTheDeviceLocaleWhichHasNoSeparatorsWithoutTheJavaSide)
{
    NumberFormatter formatter;
    EXPECT_EQ(formatter.toString(1234567), "1234567");
    // The decimal separator is taken from the current locale and not written out, so the test
    // holds whatever it is; only the grouping separator is required to be empty.
    EXPECT_EQ(formatter.toString(1234.5),
              "1234" + korvane::native::Locale::getCurrent().getDecimalSeparator() + "50");
    EXPECT_EQ(korvane::native::Locale::getCurrent().getGroupingSeparator(), "");
}

} // namespace
