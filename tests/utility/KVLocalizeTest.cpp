/*
 * Checks the Localize table, a single instance that init creates from a list of files and destroy
 * removes. Single lines go in through addKeyValueLine, whole files through init, and lookups
 * through the table or the free function utility::localize. Because the instance outlives a test
 * body, the fixture destroys it after each test; otherwise the next init would load nothing.
 */
#include "tests/support/KVAssertGuard.h"
#include "utility/KVAssertException.h"
#include "utility/KVLocalize.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using namespace korvane;
using utility::Localize;

namespace {

class LocalizeTest : public testing::Test
{
protected:
    void TearDown() override
    {
        // getInstance asserts when there is no table, so throwing is switched off here to get a
        // null pointer instead of an exception.
        test::AssertThrowingScope quiet(false);
        if (Localize::getInstance() != nullptr)
            Localize::destroy();
        for (const std::string& path : m_files)
            std::remove(path.c_str());
    }

    std::string writeFile(const std::string& name, const std::string& contents)
    {
        // Test programs of several builds may run at once: every process has its own files.
        const std::string path = testing::TempDir() + std::to_string(::getpid()) + "_" + name;
        // The stream closes when the function returns, so the contents are written out before the
        // caller passes the path to init.
        std::ofstream out(path, std::ios::binary);
        out << contents;
        m_files.push_back(path);
        return path;
    }

    std::vector<std::string> m_files;
};

} // namespace

TEST_F(LocalizeTest, eachLineOfTheTableGivesItsKeyAndText)
{
    struct Case
    {
        const char* line;
        const char* key;  // null: the line defines nothing
        const char* text;
    };
    const Case cases[] = {
        {"\"hello\" = \"Hello\";", "hello", "Hello"},
        {"  \"spaced\"\t=\t\"Text\"  ; \t", "spaced", "Text"},
        {"\"esc\" = \"say \\\"hi\\\" now\";", "esc", "say \"hi\" now"},
        {"\"endq\" = \"say \\\"hi\\\"\";", "endq", "say \"hi\\"},
        {"\"nl\" = \"one\\ntwo\";", "nl", "one\ntwo"},
        {"\"eq\" = \"a=b\";", "eq", "a=b"},
        {"\"utf\" = \"caf\xc3\xa9\";", "utf", "caf\xc3\xa9"},
        {"\"\\\"k\\\"\" = \"v\"", "\"k\\", "v"},
        {"\"url\" = \"http://example.org\";", nullptr, nullptr},
        {"/* \"c\" = \"comment\" */", nullptr, nullptr},
        {"\"d\" = \"x\"; // note", nullptr, nullptr},
        {"no equals sign here", nullptr, nullptr},
        {"   ;;  ", nullptr, nullptr},
    };
    // An empty file list still creates the table, which then has no keys.
    Localize::init({});
    Localize* table = Localize::getInstance();
    ASSERT_NE(table, nullptr);
    for (const Case& c : cases)
    {
        std::string line = c.line;
        table->addKeyValueLine(line);
        if (c.key != nullptr)
        {
            EXPECT_EQ(table->localize(c.key, ""), c.text) << c.line;
        }
    }
    // With this switch on, an unknown key gives the marker text instead of the key itself, which
    // proves that the three commented lines defined nothing.
    table->setShowErrorUntranslated(true);
    EXPECT_EQ(table->localize("url", ""), "!@#$%NOT_FOUND%$#@!");
    EXPECT_EQ(table->localize("c", ""), "!@#$%NOT_FOUND%$#@!");
    EXPECT_EQ(table->localize("d", ""), "!@#$%NOT_FOUND%$#@!");
}

TEST_F(LocalizeTest, loadsFilesInOrderAndTheFirstDefinitionOfAKeyWins)
{
    const std::string first = writeFile("kv_localize_first.strings",
                                        "\"a\" = \"first A\";\n\"a\" = \"second A\";\n\"crlf\" = \"text\"\r\n");
    const std::string second = writeFile("kv_localize_second.strings", "\"a\" = \"other A\";\n\"b\" = \"B\";\n");
    // The missing file in the middle is passed over: "b" from the file after it is still loaded.
    Localize::init({first, testing::TempDir() + "kv_localize_missing.strings", second});
    EXPECT_EQ(utility::localize("a", "greeting"), "first A");
    EXPECT_EQ(utility::localize("b", ""), "B");
    // A return before the newline is not a blank: it stays, and so does the quote before it.
    EXPECT_EQ(utility::localize("crlf", ""), "text\"\r");
    EXPECT_EQ(utility::localize("missing", ""), "missing");
}

TEST_F(LocalizeTest, aSecondInitLoadsNothingAndDestroyStartsAfresh)
{
    const std::string first = writeFile("kv_localize_one.strings", "\"a\" = \"A\";\n");
    const std::string second = writeFile("kv_localize_two.strings", "\"b\" = \"B\";\n");
    Localize::init({first});
    // A table already exists, so this file is not read and "b" comes back as its own key.
    Localize::init({second});
    EXPECT_EQ(utility::localize("b", ""), "b");
    Localize::destroy();
    Localize::init({second});
    EXPECT_EQ(utility::localize("b", ""), "B");
    EXPECT_EQ(utility::localize("a", ""), "a");
}

TEST_F(LocalizeTest, lookupsBeforeInitGiveTheKeyAndTheChecksFire)
{
    {
        test::AssertThrowingScope quiet(false);
        EXPECT_EQ(Localize::getInstance(), nullptr);
        EXPECT_NO_FATAL_FAILURE(Localize::destroy());
    }
    // The free function needs no table. It gives back the key, and as the last line shows, it does
    // so without raising even when throwing is on.
    EXPECT_EQ(utility::localize("kPlay", ""), "kPlay");
    test::AssertThrowingScope throwing(true);
    EXPECT_THROW(Localize::getInstance(), utility::AssertException);
    EXPECT_THROW(Localize::destroy(), utility::AssertException);
    EXPECT_EQ(utility::localize("kPlay", ""), "kPlay");
}
