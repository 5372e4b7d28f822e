/*
 * Checks how comma-separated text is cut into rows and read as typed values, from a string and
 * from a file. CsvReader calls a function with a CsvRow for each line, and rowsOf gathers those
 * calls into plain vectors so that a whole text can be compared with the rows expected. Where a
 * single line is enough, the tests fill a CsvRow through init instead. Quotes, spaces and carriage
 * returns have no special meaning here: they stay in the fields as they stand.
 */
#include "tests/support/KVAssertGuard.h"
#include "utility/KVAssertException.h"
#include "utility/KVCsvReader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace korvane;
using utility::CsvReader;
using utility::CsvRow;

namespace {

std::vector<std::vector<std::string>> rowsOf(const std::string& text, bool skipFirstLine)
{
    std::vector<std::vector<std::string>> rows;
    // The fields are copied out while the function runs, so the result does not depend on the row
    // after the call.
    CsvReader::readString(text, skipFirstLine, [&rows](const CsvRow& row) {
        std::vector<std::string> fields;
        for (size_t i = 0; i < row.size(); ++i)
            fields.push_back(row.asString(static_cast<int>(i)));
        rows.push_back(fields);
    });
    return rows;
}

} // namespace

TEST(CsvReaderTest, cutsLinesIntoFieldsAtEveryCommaWithoutChangingThem)
{
    struct Case
    {
        const char* line;
        std::vector<std::string> fields;
    };
    // A comma ends a field even when the field is empty, but nothing after the last comma adds no
    // field: "a,b," gives two fields and "," gives one empty one.
    const Case cases[] = {
        {"a,,b", {"a", "", "b"}},
        {"a,b,", {"a", "b"}},
        {",a", {"", "a"}},
        {",", {""}},
        {"a", {"a"}},
        {" a , b\r", {" a ", " b\r"}},
        {"x,\"y,z\"", {"x", "\"y", "z\""}},
    };
    for (const Case& c : cases)
    {
        CsvRow row;
        row.init(c.line);
        ASSERT_EQ(row.size(), c.fields.size()) << c.line;
        for (size_t i = 0; i < c.fields.size(); ++i)
            EXPECT_EQ(row.asString(static_cast<int>(i)), c.fields[i]) << c.line;
    }
    CsvRow row;
    row.init("a,,b");
    EXPECT_TRUE(row.isEmpty(1));
    EXPECT_FALSE(row.isEmpty(0));
    // A second init replaces the earlier fields, so the three of "a,,b" must not remain.
    row.init("");
    EXPECT_EQ(row.size(), 0u);
}

TEST(CsvReaderTest, givesOneRowPerLineIncludingEmptyLinesButNoneForAFinalNewline)
{
    struct Case
    {
        const char* text;
        bool skipFirstLine;
        std::vector<std::vector<std::string>> rows;
    };
    const Case cases[] = {
        {"", false, {}},
        {"a,b\nc\n", false, {{"a", "b"}, {"c"}}},
        {"a,b\nc", false, {{"a", "b"}, {"c"}}},
        {"a\n\nb", false, {{"a"}, {}, {"b"}}},
        {"\n", false, {{}}},
        {"head,er\n1,2\n", true, {{"1", "2"}}},
        {"only", true, {}},
        {"only\n", true, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rowsOf(c.text, c.skipFirstLine), c.rows) << '"' << c.text << '"';
}

TEST(CsvReaderTest, readsTypedFieldsByTheStandardTextRules)
{
    CsvRow row;
    // Numbers skip leading blanks and stop at the first character that does not fit, so "12ab"
    // reads as 12. "true" and "TRUE" count as true, the mixed "True" does not.
    row.init("12ab,,1,yes,True,true,TRUE, \t-7,2.5,1e3,0,99999999999");
    EXPECT_EQ(row.asInt(0), 12);
    EXPECT_EQ(row.asInt(1), 0);
    EXPECT_TRUE(row.asBool(2));
    EXPECT_FALSE(row.asBool(3));
    EXPECT_FALSE(row.asBool(4));
    EXPECT_TRUE(row.asBool(5));
    EXPECT_TRUE(row.asBool(6));
    EXPECT_EQ(row.asInt(7), -7);
    EXPECT_FLOAT_EQ(row.asFloat(8), 2.5f);
    EXPECT_FLOAT_EQ(row.asFloat(9), 1000.0f);
    EXPECT_FALSE(row.asBool(10));
    // Beyond the int range the number is held at the range's end rather than wrapping.
    EXPECT_EQ(row.asInt(11), 2147483647);
}

TEST(CsvReaderTest, indexOutsideTheRowFailsTheCheckAndGivesAnEmptyText)
{
    CsvRow row;
    row.init("a,b");
    {
        // With throwing off the failed check lets the call go on, and the typed reads then work on
        // an empty text: 0 for asInt, true for isEmpty.
        test::AssertThrowingScope throwing(false);
        EXPECT_EQ(row.asString(-1), "");
        EXPECT_EQ(row.asString(2), "");
        EXPECT_EQ(row.asInt(5), 0);
        EXPECT_TRUE(row.isEmpty(2));
    }
    test::AssertThrowingScope throwing(true);
    EXPECT_THROW(row.asString(-1), utility::AssertException);
    EXPECT_THROW(row.asString(2), utility::AssertException);
    EXPECT_NO_THROW(row.asString(1));
}

TEST(CsvReaderTest, readsAFileAndAMissingFileGivesNoRows)
{
    const std::string path = testing::TempDir() + "kv_csv_reader_test_" + std::to_string(::getpid()) + ".csv";
    {
        std::ofstream out(path);
        out << "name,count\nsound,3\n";
    }
    std::vector<std::string> seen;
    CsvReader::readFile(path, true, [&seen](const CsvRow& row) { seen.push_back(row.asString(0) + "=" + std::to_string(row.asInt(1))); });
    EXPECT_EQ(seen, std::vector<std::string>{"sound=3"});
    // From here on the same path serves as the missing file.
    std::remove(path.c_str());

    int calls = 0;
    CsvReader::readFile(path, false, [&calls](const CsvRow&) { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(CsvReader::getFileContents(path), "");
}

TEST(CsvReaderTest, anEmptyFunctionRaisesBadFunctionCallAtTheFirstRow)
{
    CsvReader::RowFunction empty;
    // A text without rows never reaches the function, so an empty one goes unnoticed until the
    // first line.
    EXPECT_NO_THROW(CsvReader::readString("", false, empty));
    EXPECT_THROW(CsvReader::readString("a\n", false, empty), std::bad_function_call);
}
