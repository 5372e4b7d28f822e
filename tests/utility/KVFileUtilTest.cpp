/*
 * Checks FileUtil against real files: the configured folder, the tests for files and directories,
 * and atomic writes. Each test gets a fresh folder under /tmp, which TearDown removes with its
 * content. FileUtil is a shared instance that keeps its configured path and its counter between
 * tests, so a test that writes through it calls configure first. Atomic writes go through a
 * numbered file in the tmp folder below that path and are then renamed onto the target, so the
 * tests look at both the target and what is left in tmp.
 */
#include "utility/KVFileUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace korvane;
namespace fs = std::filesystem;

namespace {

// Gives an empty text for a missing file as well as for an empty one, so a check against "" does
// not prove that the file exists.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The order of a directory walk is unspecified, so compare the result directly only where at most
// one entry is expected. A missing directory throws.
std::vector<std::string> entriesOf(const std::string& directory)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    return names;
}

class FileUtilTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name into this buffer, so it has to be a modifiable array and
        // m_root is taken from it afterwards.
        char pattern[] = "/tmp/kv_fileutil_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        m_files = utility::FileUtil::getInstance();
    }
    void TearDown() override { fs::remove_all(m_root); }

    std::string m_root;
    utility::FileUtil* m_files = nullptr;
};

} // namespace

TEST_F(FileUtilTest, configureEndsThePathWithASlashAndCreatesTheTmpFolder)
{
    const std::string withoutSlash = m_root + "/a";
    const std::string withSlash = m_root + "/b/";
    fs::create_directory(withoutSlash);
    fs::create_directory(withSlash);

    EXPECT_TRUE(m_files->configure(withoutSlash).isValid());
    EXPECT_EQ(m_files->getWriteablePath(), withoutSlash + "/");
    EXPECT_TRUE(m_files->doesDirectoryExist(withoutSlash + "/tmp"));

    EXPECT_TRUE(m_files->configure(withSlash).isValid());
    EXPECT_EQ(m_files->getWriteablePath(), withSlash);
    EXPECT_TRUE(m_files->doesDirectoryExist(withSlash + "tmp"));

    // A folder that cannot be made is not an error of configure; later writes fail instead.
    EXPECT_TRUE(m_files->configure(m_root + "/missing/deeper").isValid());
    EXPECT_FALSE(m_files->atomicWrite(m_root + "/target", std::string("x")));
}

TEST_F(FileUtilTest, testsFilesAndDirectories)
{
    writeFile(m_root + "/file", "x");
    EXPECT_TRUE(m_files->doesFileExist(m_root + "/file"));
    EXPECT_FALSE(m_files->doesFileExist(m_root + "/none"));
    EXPECT_TRUE(m_files->doesDirectoryExist(m_root));
    EXPECT_FALSE(m_files->doesDirectoryExist(m_root + "/file"));
    EXPECT_FALSE(m_files->doesDirectoryExist(m_root + "/none"));

    m_files->createDirectory(m_root + "/made");
    EXPECT_TRUE(m_files->doesDirectoryExist(m_root + "/made"));
    writeFile(m_root + "/made/inside", "kept");
    // Creating a directory that already exists must leave its content alone.
    m_files->createDirectory(m_root + "/made");
    EXPECT_EQ(readFile(m_root + "/made/inside"), "kept");
}

TEST_F(FileUtilTest, atomicWritesNumberTheirTemporaryFilesAndLeaveNoneBehind)
{
    m_files->configure(m_root);
    const std::string target = m_root + "/target.json";
    // With the counter at 0 the three writes use atomic_write_0, _1 and _2. The failed one uses up
    // its number as well; otherwise the third write would meet the same folder and fail too.
    utility::FileUtil::s_atomicWriteOffset = 0;
    // A folder in the way of the second temporary name makes exactly that write fail.
    fs::create_directory(m_root + "/tmp/atomic_write_1");

    EXPECT_TRUE(m_files->atomicWrite(target, std::string("first")));
    EXPECT_EQ(readFile(target), "first");
    EXPECT_FALSE(m_files->atomicWrite(target, std::string("second")));
    EXPECT_EQ(readFile(target), "first");
    const std::string third = "third\0with nul";
    EXPECT_TRUE(m_files->atomicWrite(target, third.data(), third.data() + third.size()));
    EXPECT_EQ(readFile(target), third);
    // The one entry is the folder the test put there; the temporary files of the two good writes
    // have been renamed away.
    EXPECT_EQ(entriesOf(m_root + "/tmp"), std::vector<std::string>{"atomic_write_1"});

    // The counter wraps from 65535 to 0.
    utility::FileUtil::s_atomicWriteOffset = 65535;
    EXPECT_TRUE(m_files->atomicWrite(target, std::string("wrapped")));
    EXPECT_EQ(utility::FileUtil::s_atomicWriteOffset.load(), 0);
}

TEST_F(FileUtilTest, failedAtomicWritesLeaveTheTargetUntouched)
{
    const std::string target = m_root + "/target.json";
    writeFile(target, "previous");

    // Writable folder missing: the temporary file cannot be created.
    m_files->configure(m_root + "/gone");
    EXPECT_FALSE(m_files->atomicWrite(target, std::string("new")));
    EXPECT_EQ(readFile(target), "previous");

    // The rename fails (a folder stands where the file should go): the temporary file is removed.
    m_files->configure(m_root);
    fs::create_directory(m_root + "/folder");
    // Gives the folder content, so it cannot be mistaken for an empty one that might be replaced.
    writeFile(m_root + "/folder/inside", "x");
    EXPECT_FALSE(m_files->atomicWrite(m_root + "/folder", std::string("new")));
    EXPECT_TRUE(entriesOf(m_root + "/tmp").empty());
    EXPECT_EQ(readFile(target), "previous");

    // An empty range writes an empty file.
    EXPECT_TRUE(m_files->atomicWrite(target, nullptr, nullptr));
    EXPECT_EQ(readFile(target), "");
}

TEST_F(FileUtilTest, aWriteKeepingThePreviousFileLeavesTheReplacedContentBesideTheTarget)
{
    m_files->configure(m_root);
    const std::string target = m_root + "/save.json";
    const std::string previous = target + ".previous";

    EXPECT_TRUE(m_files->atomicWriteKeepingPrevious(target, previous, "first"));
    EXPECT_EQ(readFile(target), "first");
    EXPECT_FALSE(fs::exists(previous)) << "nothing was replaced";
    // Only one earlier version is kept: after this write the previous file holds "first", and
    // after the next it holds "second" while the target holds "third".
    EXPECT_TRUE(m_files->atomicWriteKeepingPrevious(target, previous, "second"));
    EXPECT_TRUE(m_files->atomicWriteKeepingPrevious(target, previous, "third"));
    EXPECT_EQ(readFile(target), "third");
    EXPECT_EQ(readFile(previous), "second");
    EXPECT_TRUE(entriesOf(m_root + "/tmp").empty());

    // A failed write changes neither file.
    m_files->configure(m_root + "/gone");
    // The temporary file cannot be created here, and this must come to light before the target is
    // moved aside, or the target would be missing afterwards.
    EXPECT_FALSE(m_files->atomicWriteKeepingPrevious(target, previous, "lost"));
    EXPECT_EQ(readFile(target), "third");
    EXPECT_EQ(readFile(previous), "second");

    // Only a file becomes the previous one: a folder in the target's place stays where it is.
    m_files->configure(m_root);
    const std::string folder = m_root + "/folder";
    fs::create_directory(folder);
    // The write fails as a whole: the folder is not renamed to the previous name, and the
    // temporary file is cleaned up.
    EXPECT_FALSE(m_files->atomicWriteKeepingPrevious(folder, folder + ".previous", "new"));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(fs::exists(folder + ".previous"));
    EXPECT_TRUE(entriesOf(m_root + "/tmp").empty());
}
