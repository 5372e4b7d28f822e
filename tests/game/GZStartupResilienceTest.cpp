// The start-up against damaged files and a misbehaving server: each protected data file and the
// save file missing, empty, unprotected or malformed, and each server answer garbage or late. The
// app must start, keep what an earlier run saved, and reach a usable screen.
#include "tests/game/support/GZStartupFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace korvane::test {
namespace {

enum class Damage
{
    kMissing,
    kEmpty,
    kUnprotected,
    kMalformed,
};

struct FileCase
{
    const char* file; // a protected data file, or "" for the save file
    Damage damage;
};

std::string caseName(const FileCase& c)
{
    std::string name = *c.file ? c.file : "saveFile";
    name = name.substr(0, name.find('.'));
    const char* damages[] = {"Missing", "Empty", "Unprotected", "Malformed"};
    return name + damages[static_cast<int>(c.damage)];
}

constexpr const char* kMarkerKey = "resilience/marker";

class StartupResilienceTest : public StartupFixture
{
protected:
    // A first run on the folder that saves a value, and the app stopped.
    void firstRun(const std::string& serverUrl = std::string())
    {
        if (!serverUrl.empty())
            writeSettings({{glazons::AppSettings::kGameServerUrl, serverUrl}});
        launch();
        ASSERT_TRUE(runUntilLaunched(30.0));
        data::DataManager::getInstance()->setString(kMarkerKey, "kept");
        data::DataManager::getInstance()->flush(true);
    }

    // Frames until the start has finished: in real time while answers come, then on the clock.
    void expectUsableStart()
    {
        if (!runUntilLaunched(5.0))
            host().advance(11.0);
        ASSERT_TRUE(delegate->isLaunched());
        host().advance(0.5);
        auto* scene = dynamic_cast<userinterface::Scene*>(stage::Director::getInstance().getRunningScene());
        ASSERT_NE(scene, nullptr);
        EXPECT_NE(runningSceneClass(), "glazons::SplashScene");
        EXPECT_EQ(userinterface::ModalQueue::getInstance()->getActiveContext(), scene) << "the screen takes input";
    }
};

class DamagedFileTest : public StartupResilienceTest, public ::testing::WithParamInterface<FileCase>
{
};

TEST_P(DamagedFileTest, theAppStartsAndKeepsWhatWasSaved)
{
    const FileCase& c = GetParam();
    firstRun();
    const bool saveFile = *c.file == '\0';
    const std::string path = saveFile ? data::DataManager::getInstance()->getLocalDataFilePath() : sealed + c.file;
    stopApp();
    std::string original = saveFile ? std::string("{\"data\": {}}")
                                    : readWholeFile(std::string(KV_TEST_SOURCE_DIR) + "/data/assets/protected/" + c.file);
    switch (c.damage)
    {
    case Damage::kMissing:
        std::filesystem::remove(path);
        break;
    case Damage::kEmpty:
        writeWholeFile(path, "");
        break;
    case Damage::kUnprotected:
        writeWholeFile(path, original);
        break;
    case Damage::kMalformed:
    {
        std::string garbage = "{\"simple\": [1, 2, \x01\xff";
        if (!saveFile)
            utility::Sha1ContentProtector(contentSalt).lock(garbage);
        writeWholeFile(path, garbage);
        break;
    }
    }
    restartApp();
    expectUsableStart();
    if (!saveFile)
    {
        EXPECT_EQ(data::DataManager::getInstance()->getString(kMarkerKey, ""), "kept");
    }
}

std::vector<FileCase> fileCases()
{
    std::vector<FileCase> cases;
    for (const char* file : {"startupResources.json", "transactions.json", "resourceProducers.json", ""})
        for (Damage damage : {Damage::kMissing, Damage::kEmpty, Damage::kUnprotected, Damage::kMalformed})
            cases.push_back({file, damage});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EachDataFile, DamagedFileTest, ::testing::ValuesIn(fileCases()),
                         [](const ::testing::TestParamInfo<FileCase>& info) { return caseName(info.param); });

struct ServerCase
{
    const char* route;
    const char* fault;
};

class ServerFaultTest : public StartupResilienceTest, public ::testing::WithParamInterface<ServerCase>
{
};

TEST_P(ServerFaultTest, theAppStartsAndKeepsWhatWasSaved)
{
    LocalGameServer server;
    if (!server.running())
        GTEST_SKIP() << "python3 is not available";
    firstRun(server.baseUrl());
    ASSERT_EQ(server.command(std::string("fault ") + GetParam().route + " " + GetParam().fault), "OK");
    restartApp();
    expectUsableStart();
    EXPECT_EQ(data::DataManager::getInstance()->getString(kMarkerKey, ""), "kept");
}

INSTANTIATE_TEST_SUITE_P(
    EachAnswer, ServerFaultTest,
    ::testing::Values(ServerCase{"signin", "malformed"}, ServerCase{"signin", "nonobject"},
                      ServerCase{"signin", "truncated"}, ServerCase{"signin", "status 500"},
                      ServerCase{"signin", "delay 10000"}, ServerCase{"master", "malformed"},
                      ServerCase{"master", "nonobject"}, ServerCase{"master", "truncated"},
                      ServerCase{"master", "status 500"}, ServerCase{"master", "delay 10000"},
                      ServerCase{"synced_get", "malformed"}, ServerCase{"synced_get", "delay 10000"}),
    [](const ::testing::TestParamInfo<ServerCase>& info) {
        std::string name = std::string(info.param.route) + "_" + info.param.fault;
        for (char& c : name)
            if (c == ' ')
                c = '_';
        return name;
    });

} // namespace
} // namespace korvane::test
