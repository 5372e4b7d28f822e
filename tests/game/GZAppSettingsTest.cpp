/*
 * Checks how the game's settings are read from a JSON file and whether the development file's
 * values work against a local server. The plain tests call checkValue and load directly: a value
 * is judged by the form its name demands, and a bad one is dropped without spoiling the rest. The
 * server test passes the loaded values to a session, which must have its signing constants before
 * it connects; a sign-in and then a grant of tickets show that both sides read the same values.
 * Fixture and test share one settings object, one temporary folder and the HTTP client.
 */
#include "game/GZAppSettings.h"
#include "native/KVHostDevice.h"
#include "network/KVGameServerSessionManager.h"
#include "network/KVHttpClient.h"
#include "tests/support/KVGameServer.h"
#include "tests/support/KVLogCapture.h"
#include "utility/KVCallbackList.h"
#include "utility/KVConfigToken.h"
#include "utility/KVFileUtil.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace korvane::test {
namespace {

using glazons::AppSettings;

// The empty rejected list carries the weight here: load also returns true for a file with unusable
// values, as the logging test below shows, so its result alone would not prove that the shipped
// file is complete.
TEST(GlazonsAppSettingsTest, theShippedDevelopmentFileHoldsEverySettingInItsForm)
{
    AppSettings settings;
    ASSERT_TRUE(settings.load(std::string(KV_TEST_SOURCE_DIR) + "/data/settings/glazons-settings.json"));
    EXPECT_TRUE(settings.getRejected().empty());
    EXPECT_EQ(settings.get(AppSettings::kSessionSalt).size(), 40u);
    EXPECT_EQ(settings.get(AppSettings::kContentSalt).size(), 20u);
}

TEST(GlazonsAppSettingsTest, eachFormIsCheckedByName)
{
    // One name and value with the verdict expected. Most names have a pair of rows that differ in
    // one respect, so a failing row points at the rule that changed.
    struct Case
    {
        const char* name;
        std::string value;
        bool accepted;
    };
    // The refused values are built so that one rule decides. For the sign-in constant, 20 + 1 + 21
    // characters make the right length of 42, so the space alone refuses it; 41 plus a newline is
    // 42 as well, and 40 plus a two-byte UTF-8 letter is 42 bytes. In the same way the resource
    // grant constant ending in g has its 40 characters but one is no hexadecimal digit.
    const Case cases[] = {
        {AppSettings::kSessionSalt, std::string(40, 'x'), true},
        {AppSettings::kSessionSalt, std::string(39, 'x'), false},
        {AppSettings::kContentSalt, std::string(20, 'y'), true},
        {AppSettings::kContentSalt, std::string(21, 'y'), false},
        {AppSettings::kTournamentScoreSalt, "0123456789abcdefghij", true},
        {AppSettings::kTournamentScoreSalt, "0123456789 bcdefghij", false},
        {AppSettings::kAbTestingKey, "0123456789abcdef0123456789abcdef", true},
        {AppSettings::kAbTestingKey, "0123456789ABCDEF0123456789ABCDEF", false},
        {AppSettings::kAbTestingSecret, std::string(44, 's'), true},
        {AppSettings::kAbTestingSecret, std::string(43, 's'), false},
        {AppSettings::kGameServerUrl, "https://game.example", true},
        {AppSettings::kGameServerUrl, "file:///etc/passwd", false},
        {AppSettings::kSignInPrefix, "t9", true},
        {AppSettings::kSignInPrefix, "t", false},
        {AppSettings::kSignInPrefix, "t9x", false},
        {AppSettings::kSignInPrefix, "t ", false},
        {AppSettings::kSignInConstant, std::string(42, 'c'), true},
        {AppSettings::kSignInConstant, "!#$%&()*+,-./0123456789:;<=>?@ABCDEFGHIJK~", true},
        {AppSettings::kSignInConstant, std::string(41, 'c'), false},
        {AppSettings::kSignInConstant, std::string(43, 'c'), false},
        {AppSettings::kSignInConstant, std::string(20, 'c') + " " + std::string(21, 'c'), false},
        {AppSettings::kSignInConstant, std::string(41, 'c') + "\n", false},
        {AppSettings::kSignInConstant, std::string(40, 'c') + "\xc3\xa9", false},
        {AppSettings::kSignInConstant, "", false},
        {AppSettings::kResourceGrantConstant, "0123456789abcdef0123456789abcdef01234567", true},
        {AppSettings::kResourceGrantConstant, "0123456789abcdef0123456789abcdef0123456", false},
        {AppSettings::kResourceGrantConstant, "0123456789abcdef0123456789abcdef012345678", false},
        {AppSettings::kResourceGrantConstant, "0123456789ABCDEF0123456789abcdef01234567", false},
        {AppSettings::kResourceGrantConstant, "0123456789abcdef0123456789abcdef0123456g", false},
        {"no_such_setting", "x", false},
    };
    // An empty result from checkValue means accepted, and an unknown name gives a non-empty one
    // like any bad value.
    for (const Case& c : cases)
        EXPECT_EQ(AppSettings::checkValue(c.name, c.value).empty(), c.accepted) << c.name << " " << c.value;
}

TEST(GlazonsAppSettingsTest, aBadOrMissingValueIsLoggedByNameOnlyAndTheOthersAreKept)
{
    // The process id keeps two test runs on one machine from writing to the same file.
    const std::string path = testing::TempDir() + "gz_settings_" + std::to_string(::getpid()) + ".json";
    // The unnamed stream is closed at the end of this statement, so the text is on disk before
    // load reads it. It holds one value of the wrong length, one good value and one number where a
    // string belongs.
    std::ofstream(path) << R"({"session_salt": "too-short-secret-value", "content_salt": "abcdefghijklmnopqrst",
                               "ab_testing_key": 5})";
    AppSettings settings;
    LogCapture log;
    ASSERT_TRUE(settings.load(path));
    EXPECT_EQ(settings.get(AppSettings::kContentSalt), "abcdefghijklmnopqrst");
    // A rejected setting is stored nowhere: has says false and get gives an empty string, so a
    // caller cannot tell it from one that was absent.
    EXPECT_FALSE(settings.has(AppSettings::kSessionSalt));
    EXPECT_EQ(settings.get(AppSettings::kSessionSalt), "");
    EXPECT_TRUE(log.contains("Setting session_salt has 22 characters, needs 40"));
    // The number 5 is reported in the same words as level_file_salt, which the file does not
    // mention at all.
    EXPECT_TRUE(log.contains("Setting ab_testing_key is missing"));
    EXPECT_TRUE(log.contains("Setting level_file_salt is missing"));
    // Neither the rejected value nor the accepted one may appear in a log line; only names and
    // lengths may.
    for (const LogLine& line : log.lines())
    {
        EXPECT_EQ(line.text.find("too-short-secret-value"), std::string::npos);
        EXPECT_EQ(line.text.find("abcdefghijklmnopqrst"), std::string::npos);
    }

    // Valid JSON that is not an object fails the whole load, and the content salt kept from the
    // first load is gone afterwards. A failed load therefore leaves no old values behind.
    std::ofstream(path) << "[1, 2]";
    EXPECT_FALSE(settings.load(path));
    EXPECT_FALSE(settings.has(AppSettings::kContentSalt));
    EXPECT_FALSE(settings.load(path + ".missing"));
    std::remove(path.c_str());
}

// A session that answers with the package name it was given, so that the name in the settings file
// can be used for the sign-in.
class PackagedSession : public network::GameServerSessionManager
{
public:
    explicit PackagedSession(std::string package) : m_package(std::move(package)) {}
    std::string gameServerPackageName() const override { return m_package; }

private:
    std::string m_package;
};

// The local server started on the development file, and a folder and device of the test's own.
class DevelopmentSettingsServerTest : public ::testing::Test
{
protected:
    // A skip or a failed assertion leaves this method early, yet TearDown still runs. That is why
    // TearDown tests the folder and the previous path for being empty before using them.
    void SetUp() override
    {
        if (!server.running())
            GTEST_SKIP() << "the local game server could not be started (python3 is needed)";
        ASSERT_TRUE(settings.load(file));
        // mkdtemp writes the final name over the X characters, so it needs a writable array and
        // not a string literal.
        char pattern[] = "/tmp/gz_settings_server_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        directory = pattern;
        // Read before configure replaces it, since TearDown has to put this path back for later
        // tests in the process.
        previousWritable = utility::FileUtil::getInstance()->getWriteablePath();
        fileToken = utility::FileUtil::getInstance()->configure(directory);
        httpToken = network::HttpClient::getInstance()->configure();
        network::HttpClient::getInstance()->setResposeCallbackDispatcher(nullptr);
        native::setHostDeviceId("settings-test-device");
    }

    // Pending HTTP work is pumped first, while the device id and the folder are still in place;
    // the folder goes last, after the file utility has been pointed elsewhere.
    void TearDown() override
    {
        pumpHttpFor(20);
        native::setHostDeviceId(std::string());
        if (!previousWritable.empty())
            utility::FileUtil::getInstance()->configure(previousWritable);
        // With an error code remove_all reports a failure through it instead of throwing, so
        // clean-up cannot fail the test.
        std::error_code ignored;
        if (!directory.empty())
            std::filesystem::remove_all(directory, ignored);
    }

    // Must stay declared above the server: members are initialised in order of declaration and the
    // server's arguments read this string.
    const std::string file = std::string(KV_TEST_SOURCE_DIR) + "/data/settings/glazons-settings.json";
    GameServer server{{"--settings", file}};
    AppSettings settings;
    std::string directory;
    std::string previousWritable;
    utility::ConfigToken<utility::FileUtil> fileToken;
    utility::ConfigToken<network::HttpClient> httpToken;
    utility::CallbackList callbacks;
};

// The development file is shared with the local server: a sign-in and a resource grant signed with
// its values are accepted by the server started on the same file.
TEST_F(DevelopmentSettingsServerTest, theServerAcceptsTheSignInAndTheGrantSignedWithTheFilesValues)
{
    PackagedSession session(settings.get(AppSettings::kPackageName));
    session.setSignInSigning(settings.get(AppSettings::kSignInPrefix),
                             settings.get(AppSettings::kSignInConstant));
    session.getDataService().setResourceGrantConstant(settings.get(AppSettings::kResourceGrantConstant));
    session.configure(fileToken, httpToken, server.baseUrl());

    // Two flags, because done says that an answer came and signedIn what it was. A refused sign-in
    // then ends the wait and fails at its own check rather than as a timeout.
    bool done = false;
    bool signedIn = false;
    ASSERT_TRUE(session.connectToGameServer(callbacks.create<void(bool)>([&](bool ok) {
        done = true;
        signedIn = ok;
    })));
    ASSERT_TRUE(pumpHttpUntil([&] { return done; }));
    EXPECT_TRUE(signedIn);
    EXPECT_TRUE(session.isConnectedToGameServer());

    // Still true from the sign-in; without the reset the next wait would end at once and granted
    // would be read before the answer.
    done = false;
    data::Value granted;
    session.getDataService().addServerResourceAmount(
        "tickets", 3, callbacks.create<void(const data::Value&)>([&](const data::Value& v) {
            granted = v;
            done = true;
        }));
    ASSERT_TRUE(pumpHttpUntil([&] { return done; }));
    EXPECT_EQ(granted.at("amount"), data::Value(3)) << "the server refused the grant's signature";
}

} // namespace
} // namespace korvane::test
