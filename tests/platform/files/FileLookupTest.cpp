#include "platform/files/FileLookup.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Two resource roots in a scratch folder, and the lookup's roots put back afterwards.
class FileLookupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedRoots = platform::files::searchRoots();
        char pattern[] = "/tmp/kv_file_lookup_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_scratch = pattern;
        m_first = m_scratch + "/first";
        m_second = m_scratch + "/second";
        makeDirectory(m_first);
        makeDirectory(m_second);
    }

    void TearDown() override
    {
        platform::files::setSearchRoots(m_savedRoots);
        std::string command = "rm -rf '" + m_scratch + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    static void makeDirectory(const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0777), 0) << path; }

    static void writeFile(const std::string& path, const std::string& content)
    {
        std::ofstream out(path, std::ios::binary);
        out << content;
    }

    std::vector<std::string> m_savedRoots;
    std::string m_scratch;
    std::string m_first;
    std::string m_second;
};

TEST_F(FileLookupTest, findsANameUnderTheFirstRootThatHoldsIt)
{
    makeDirectory(m_first + "/Data");
    makeDirectory(m_second + "/Data");
    writeFile(m_second + "/Data/only_second.json", "second");
    writeFile(m_first + "/Data/both.json", "first");
    writeFile(m_second + "/Data/both.json", "second");

    platform::files::setSearchRoots({m_first, m_second + "/"});

    EXPECT_EQ(platform::files::fullPathForName("Data/both.json"), m_first + "/Data/both.json");
    EXPECT_EQ(platform::files::fullPathForName("Data/only_second.json"), m_second + "/Data/only_second.json");
    EXPECT_EQ(platform::files::fullPathForName("Data/missing.json"), "");
    // A folder is not an asset, even when a later root holds a file of that name.
    writeFile(m_second + "/Folder", "file");
    makeDirectory(m_first + "/Folder");
    EXPECT_EQ(platform::files::fullPathForName("Folder"), m_second + "/Folder");
    EXPECT_EQ(platform::files::fullPathForName("Data"), "");
    EXPECT_EQ(platform::files::fullPathForName(""), "");
}

TEST_F(FileLookupTest, keepsRootsInOrderWithATrailingSlashAndDropsEmptyOnes)
{
    platform::files::setSearchRoots({m_first, "", m_second + "/"});
    platform::files::addSearchRoot("");
    platform::files::addSearchRoot("/extra");

    std::vector<std::string> expected = {m_first + "/", m_second + "/", "/extra/"};
    EXPECT_EQ(platform::files::searchRoots(), expected);

    platform::files::setSearchRoots({});
    EXPECT_TRUE(platform::files::searchRoots().empty());
    writeFile(m_first + "/a.txt", "a");
    EXPECT_EQ(platform::files::fullPathForName("a.txt"), "");
}

TEST_F(FileLookupTest, answersAnAbsoluteNameOnlyWhenItIsARegularFile)
{
    platform::files::setSearchRoots({m_second});
    writeFile(m_first + "/absolute.txt", "x");

    EXPECT_EQ(platform::files::fullPathForName(m_first + "/absolute.txt"), m_first + "/absolute.txt");
    EXPECT_EQ(platform::files::fullPathForName(m_first + "/nothing.txt"), "");
    EXPECT_EQ(platform::files::fullPathForName(m_first), "");
}

TEST_F(FileLookupTest, readsContentByteForByteAndGivesEmptyTextForWhatCannotBeRead)
{
    const std::string content = std::string("line one\r\nline two\n", 20) + std::string(1, '\0') + "tail";
    writeFile(m_first + "/content.bin", content);
    writeFile(m_first + "/empty.txt", "");

    EXPECT_EQ(platform::files::contentAsText(m_first + "/content.bin"), content);
    EXPECT_EQ(platform::files::contentAsText(m_first + "/empty.txt"), "");
    EXPECT_EQ(platform::files::contentAsText(m_first + "/missing.txt"), "");
    EXPECT_EQ(platform::files::contentAsText(m_first), "");
    EXPECT_EQ(platform::files::contentAsText(""), "");
}

} // namespace
