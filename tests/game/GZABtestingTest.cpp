// The game's A/B-testing set-up: the projects file and the two credentials from the settings.
#include "data/KVJsonValueFormatter.h"
#include "game/GZABtesting.h"
#include "network/KVGameConfiguration.h"
#include "platform/stage/FileUtilities.h"
#include "tests/support/KVAssertGuard.h"
#include "tests/support/KVLogCapture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

namespace fs = std::filesystem;
using data::Value;

// Runs glazons::ABtesting::configure on a projects file in a directory of the test's own, then
// reads the outcome from the network::GameConfiguration singleton and the captured log. The
// fixture makes that directory the single asset root, so the projects a test wrote are the ones
// found. The singleton lasts beyond a test body, so TearDown destroys it, and so does a loop whose
// rounds each need a fresh set-up.
const std::string kKey = "00112233445566778899aabbccddeeff";
// 44 characters long; the refused credentials further down are variations of this value and of the
// 32-character key.
const std::string kSecret = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGH";

class GlazonsABtestingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_root = fs::path(testing::TempDir()) / ("gz_abtesting_" + std::to_string(::getpid()));
        // A run that broke off may have left a directory under a process id now in use again; its
        // projects file must not reach this test.
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        stage::FileUtilities& files = stage::FileUtilities::getInstance();
        // Has to be read before the roots are replaced below, as TearDown gives this list back.
        m_savedRoots = files.getAssetRoots();
        files.reset();
        files.setAssetRoots({m_root.string()});
    }

    void TearDown() override
    {
        reset();
        stage::FileUtilities& files = stage::FileUtilities::getInstance();
        files.reset();
        files.setAssetRoots(m_savedRoots);
        fs::remove_all(m_root);
    }

    // Does nothing when no configuration exists, so TearDown can call it after tests that were
    // refused one.
    static void reset()
    {
        AssertThrowingScope quiet(false);
        if (network::GameConfiguration::getInstance() != nullptr)
            network::GameConfiguration::destroy();
    }

    static bool configured()
    {
        // Assertion throwing is off during the query, so a missing instance can be answered with
        // false rather than an exception.
        AssertThrowingScope quiet(false);
        return network::GameConfiguration::getInstance() != nullptr;
    }

    void writeProjects(const std::string& content)
    {
        // The stream is a temporary: it closes at the end of the statement, so the text is on disk
        // before configure() reads it. An earlier file is overwritten.
        std::ofstream(m_root / glazons::ABtesting::kProjectsFile, std::ios::binary) << content;
    }

    fs::path m_root;
    std::vector<std::string> m_savedRoots;
};

TEST_F(GlazonsABtestingTest, handsTheProjectsOverOnceAndNeverLogsTheCredentials)
{
    const char* projects = R"([{"project": "level_moves", "variables": {"more_moves": 2}}])";
    writeProjects(projects);
    LogCapture log;
    EXPECT_TRUE(glazons::ABtesting::configure(kKey, kSecret));
    ASSERT_TRUE(configured());
    EXPECT_EQ(network::GameConfiguration::getInstance()->getProjects(), data::JsonValueFormatter().parseString(projects));

    // A second set-up keeps the first projects.
    writeProjects("[]");
    glazons::ABtesting::configure(kKey, kSecret);
    EXPECT_EQ(network::GameConfiguration::getInstance()->getProjects().size(), 1u);
    for (const LogLine& line : log.lines())
    {
        EXPECT_EQ(line.text.find(kKey), std::string::npos) << line.text;
        // Looking for the first 12 characters also catches a secret that was logged cut short.
        EXPECT_EQ(line.text.find(kSecret.substr(0, 12)), std::string::npos) << line.text;
    }
}

TEST_F(GlazonsABtestingTest, aCredentialThatIsMissingOrMalformedLeavesTheServiceUnconfigured)
{
    writeProjects("[]");
    struct Case
    {
        std::string key;
        std::string secret;
        const char* named;
    };
    // Near misses: the key with capital letters, the key one character short at 31, the secret one
    // too long at 45, and 43 letters plus a line break, which has the right length of 44 but a
    // character that is refused.
    const Case cases[] = {
        {"", kSecret, "ab_testing_key"},
        {"00112233445566778899AABBCCDDEEFF", kSecret, "ab_testing_key"},
        {kKey.substr(1), kSecret, "ab_testing_key"},
        {kKey, "", "ab_testing_secret"},
        {kKey, kSecret + "x", "ab_testing_secret"},
        {kKey, std::string(43, 'a') + "\n", "ab_testing_secret"},
    };
    for (const Case& c : cases)
    {
        // A new capture per case, so the message of an earlier case cannot satisfy this one.
        LogCapture log;
        EXPECT_FALSE(glazons::ABtesting::configure(c.key, c.secret)) << c.named;
        EXPECT_FALSE(configured()) << c.named;
        EXPECT_TRUE(log.contains(std::string("the setting ") + c.named + " is missing or malformed")) << c.named;
        for (const LogLine& line : log.lines())
        {
            // An empty text is found at position 0 of any line, so searching for one would fail
            // the check without a leak.
            if (!c.key.empty())
            {
                EXPECT_EQ(line.text.find(c.key), std::string::npos) << line.text;
            }
            if (!c.secret.empty())
            {
                EXPECT_EQ(line.text.find(c.secret.substr(0, 12)), std::string::npos) << line.text;
            }
        }
    }
}

TEST_F(GlazonsABtestingTest, aMissingOrMalformedProjectsFileStartsTheServiceWithNoProjects)
{
    for (const char* content : {"", "{\"project\": 1}", "[1,"})
    {
        // A configuration from the previous round would keep its projects, so it has to go first.
        reset();
        fs::remove(m_root / glazons::ABtesting::kProjectsFile);
        // Content without characters is not written, which leaves the file absent after the
        // removal above.
        if (*content != '\0')
            writeProjects(content);
        LogCapture log;
        EXPECT_TRUE(glazons::ABtesting::configure(kKey, kSecret)) << content;
        ASSERT_TRUE(configured()) << content;
        // The projects must be an empty list, not a null value.
        EXPECT_EQ(network::GameConfiguration::getInstance()->getProjects(), Value(Value::kVector)) << content;
        EXPECT_TRUE(log.contains("abtestingProjects.json is missing or not a list")) << content;
    }
}

} // namespace
} // namespace korvane::test
