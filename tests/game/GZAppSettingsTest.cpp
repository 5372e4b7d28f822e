#include "game/GZAppSettings.h"
#include "tests/support/KVLogCapture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>

namespace korvane::test {
namespace {

using glazons::AppSettings;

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
    struct Case
    {
        const char* name;
        std::string value;
        bool accepted;
    };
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
        {AppSettings::kSignInConstant, "", false},
        {AppSettings::kSignInConstant, "with\nnewline", false},
        {"no_such_setting", "x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppSettings::checkValue(c.name, c.value).empty(), c.accepted) << c.name << " " << c.value;
}

TEST(GlazonsAppSettingsTest, aBadOrMissingValueIsLoggedByNameOnlyAndTheOthersAreKept)
{
    const std::string path = testing::TempDir() + "gz_settings_" + std::to_string(::getpid()) + ".json";
    std::ofstream(path) << R"({"session_salt": "too-short-secret-value", "content_salt": "abcdefghijklmnopqrst",
                               "ab_testing_key": 5})";
    AppSettings settings;
    LogCapture log;
    ASSERT_TRUE(settings.load(path));
    EXPECT_EQ(settings.get(AppSettings::kContentSalt), "abcdefghijklmnopqrst");
    EXPECT_FALSE(settings.has(AppSettings::kSessionSalt));
    EXPECT_EQ(settings.get(AppSettings::kSessionSalt), "");
    EXPECT_TRUE(log.contains("Setting session_salt has 22 characters, needs 40"));
    EXPECT_TRUE(log.contains("Setting ab_testing_key is missing"));
    EXPECT_TRUE(log.contains("Setting level_file_salt is missing"));
    for (const LogLine& line : log.lines())
    {
        EXPECT_EQ(line.text.find("too-short-secret-value"), std::string::npos);
        EXPECT_EQ(line.text.find("abcdefghijklmnopqrst"), std::string::npos);
    }

    std::ofstream(path) << "[1, 2]";
    EXPECT_FALSE(settings.load(path));
    EXPECT_FALSE(settings.has(AppSettings::kContentSalt));
    EXPECT_FALSE(settings.load(path + ".missing"));
    std::remove(path.c_str());
}

} // namespace
} // namespace korvane::test
