// The start-up against damaged files and a misbehaving server: each protected data file and the
// save file missing, empty, unprotected, malformed or nested too deeply; the game's other data files
// and the settings file damaged; each server answer garbage, late, refused or reset. The app must
// start, keep what an earlier run saved, reach a usable screen, and say in one line what was wrong.
#include "tests/game/support/GZStartupFixture.h"
#include "tests/support/KVTestReset.h"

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
    kDeep, // sealed as a good file is, nested past any reader that recurses once per level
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
    const char* damages[] = {"Missing", "Empty", "Unprotected", "Malformed", "Deep"};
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
    const std::string storeSalt = data::DataManager::getInstance()->getProtectionSalt();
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
    case Damage::kDeep:
    {
        std::string deep = "{\"data\": " + std::string(150000, '[') + std::string(150000, ']') + "}";
        utility::Sha1ContentProtector(saveFile ? storeSalt : contentSalt).lock(deep);
        writeWholeFile(path, deep);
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
        for (Damage damage : {Damage::kMissing, Damage::kEmpty, Damage::kUnprotected, Damage::kMalformed, Damage::kDeep})
            cases.push_back({file, damage});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EachDataFile, DamagedFileTest, ::testing::ValuesIn(fileCases()),
                         [](const ::testing::TestParamInfo<FileCase>& info) { return caseName(info.param); });

// One damaged game data file (or the settings file) at the next start: the app reaches a usable
// screen, each expected line is logged once, and the save file the first run wrote is still there.
struct DataCase
{
    const char* name;
    const char* file; // below the first asset root; "settings" for the settings file
    std::string text;
    bool server;                    // the local game server answers (so level 0-0 comes first)
    std::vector<std::string> lines; // each in exactly one logged line
};

class DamagedDataFileTest : public StartupResilienceTest, public ::testing::WithParamInterface<DataCase>
{
};

TEST_P(DamagedDataFileTest, theAppStartsSaysWhatIsWrongAndKeepsTheSaveFile)
{
    const DataCase& c = GetParam();
    std::unique_ptr<LocalGameServer> server;
    if (c.server)
    {
        server = std::make_unique<LocalGameServer>();
        if (!server->running())
            GTEST_SKIP() << "python3 is not available";
    }
    firstRun(server ? server->baseUrl() : std::string());
    const std::string savePath = data::DataManager::getInstance()->getLocalDataFilePath();
    stopApp();
    const std::string saved = readWholeFile(savePath);
    ASSERT_FALSE(saved.empty());
    const bool settings = std::string(c.file) == "settings";
    writeWholeFile(settings ? settingsPath : sealed + c.file, c.text);
    glazons::ProtoDataManager::resetInstance();
    log.clear();
    restartApp();
    expectUsableStart();
    for (std::string line : c.lines)
    {
        const size_t at = line.find("<settings>");
        if (at != std::string::npos)
            line.replace(at, 10, settingsPath);
        int matching = 0;
        for (const LogLine& logged : log.lines())
            matching += logged.text.find(line) != std::string::npos ? 1 : 0;
        EXPECT_EQ(matching, 1) << line;
    }
    // A broken file is never drawn from: no asset the screens name goes missing.
    EXPECT_FALSE(log.contains("skeleton file")) << "a vehicle's skeleton was asked for";
    EXPECT_FALSE(log.contains("sprite frame not found")) << "a piece was drawn without its picture";
    stopApp();
    if (settings)
        EXPECT_EQ(readWholeFile(savePath), saved) << "the save file changed without the store's salt";
    else
        EXPECT_FALSE(readWholeFile(savePath).empty());
}

std::string deepText() { return std::string(150000, '[') + std::string(150000, ']'); }

INSTANTIATE_TEST_SUITE_P(
    EachFile, DamagedDataFileTest,
    ::testing::Values(
        DataCase{"vehiclesNotObjects", "vehiclesConfig.json", "[1,2,3]", false,
                 {"vehiclesConfig.json: element 0 is not an object; the map's vehicles stay stopped"}},
        DataCase{"vehiclesDeep", "vehiclesConfig.json", deepText(), false,
                 {"vehiclesConfig.json: not JSON: nested deeper than 512 levels at byte 512"}},
        DataCase{"audioManifestBadCell", "audioManifest.csv",
                 "name,duration,interruptible,preloadGroup,effectGroup,random,musicGroup,unloadAllowed\n"
                 "button_press,short,true,0\n",
                 false,
                 {"audioManifest.csv: 1 row with a cell read as 0 or false; the first: row 2: column 1 (duration) "
                  "\"short\" is not a number"}},
        DataCase{"piecesTruncated", "ProtoData/pieces.json", "{\"pieces\": [{\"proto_id\": 0, \"sprite\": \"Glaz", true,
                 {"ProtoDataManager: ProtoData/pieces.json is not JSON: Missing a closing quotation mark in string. at "
                  "byte 43",
                  "Level 0-0 refused: piece type 0 has no picture in its definitions (ProtoData/pieces.json)"}},
        DataCase{"piecesDeep", "ProtoData/pieces.json", deepText(), true,
                 {"ProtoDataManager: ProtoData/pieces.json is not JSON: nested deeper than 512 levels at byte 512",
                  "Level 0-0 refused: piece type 0 has no picture in its definitions (ProtoData/pieces.json)"}},
        DataCase{"settingsDeep", "settings", deepText(), false, {"<settings>"}}),
    [](const ::testing::TestParamInfo<DataCase>& info) { return std::string(info.param.name); });

// A served level file nested past any recursive reader's stack is refused like any level file that
// is not JSON: the first start goes to the world map without it.
TEST_F(StartupResilienceTest, aDeeplyNestedLevelFileFromTheServerIsRefusedAndTheStartGoesOn)
{
    LocalGameServer server;
    if (!server.running())
        GTEST_SKIP() << "python3 is not available";
    ASSERT_EQ(server.command("levelfault 0-0 deep"), "OK");
    firstRun(server.baseUrl());
    expectUsableStart();
    EXPECT_EQ(runningSceneClass(), "glazons::SinglePlayerMapScene");
    EXPECT_EQ(data::DataManager::getInstance()->getString(kMarkerKey, ""), "kept");
}

// One bad answer of the server at the next start: the app still reaches a usable screen, the failed
// request leaves its one warning naming the request, its route and the cause, and what the first run
// saved is still there.
struct ServerCase
{
    const char* route; // the server's fault route; "refused": no server answers at all
    const char* fault;
    const char* what;  // the request's name in the warning; null: the request need not be made
    const char* path;  // its route below the server's address ("<game>" for the game's URL)
    const char* cause;
};

// The client's time-outs go back to their defaults after each test.
const bool kClientTimeoutsReset =
    addReset("HTTP client time-outs", [] { network::HttpClient::getInstance()->setTimeouts(0, 0); });

class ServerFaultTest : public StartupResilienceTest, public ::testing::WithParamInterface<ServerCase>
{
};

TEST_P(ServerFaultTest, theAppStartsSaysWhichRequestFailedAndWhyAndKeepsWhatWasSaved)
{
    const ServerCase& c = GetParam();
    LocalGameServer server;
    if (!server.running())
        GTEST_SKIP() << "python3 is not available";
    firstRun(server.baseUrl());
    stopApp();
    std::string base = server.baseUrl();
    if (std::string(c.route) == "refused")
    {
        base = kUnreachableServer;
        writeSettings({{glazons::AppSettings::kGameServerUrl, base}});
    }
    else
        ASSERT_EQ(server.command(std::string("fault ") + c.route + " " + c.fault), "OK");
    // Short enough that a late answer times out while the test waits for the start.
    network::HttpClient::getInstance()->setTimeouts(2000, 1500);
    log.clear();
    restartApp();
    expectUsableStart();
    EXPECT_EQ(data::DataManager::getInstance()->getString(kMarkerKey, ""), "kept");
    if (c.what == nullptr)
        return;
    // The late answer's time-out comes after the start has gone on without it.
    ASSERT_TRUE(hostPointer->runUntil(
        [&]() { return log.contains(std::string("Game server request for ") + c.what + " failed"); }, 5.0))
        << "no warning for " << c.what;
    std::string path = c.path;
    const size_t game = path.find("<game>");
    if (game != std::string::npos)
        path.replace(game, 6, std::string("/games/") + GameServer::kPackageName);
    const std::string method = std::string(c.what) == "the sign-in" ? "POST " : "GET ";
    const std::string line =
        std::string("WARNING: Game server request for ") + c.what + " failed: " + method + base + path + ": " + c.cause;
    int matching = 0;
    for (const LogLine& logged : log.lines())
        if (logged.text.find(std::string("Game server request for ") + c.what + " failed") != std::string::npos)
        {
            ++matching;
            EXPECT_EQ(logged.text.rfind(line, 0), 0u) << logged.text << "\nexpected: " << line;
            EXPECT_EQ(logged.priority, platform::log::kWarn);
        }
    EXPECT_EQ(matching, 1);
}

INSTANTIATE_TEST_SUITE_P(
    EachAnswer, ServerFaultTest,
    ::testing::Values(
        ServerCase{"signin", "status 500", "the sign-in", "/users.json", "HTTP status 500"},
        ServerCase{"signin", "status 403", "the sign-in", "/users.json", "HTTP status 403"},
        ServerCase{"signin", "malformed", "the sign-in", "/users.json", "the answer is not JSON: Invalid value. at byte 15"},
        ServerCase{"signin", "html", "the sign-in", "/users.json", "the answer is not JSON: Invalid value. at byte 0"},
        ServerCase{"signin", "nonobject", "the sign-in", "/users.json", "the answer is not a JSON object"},
        ServerCase{"signin", "deep", "the sign-in", "/users.json",
                   "the answer is not JSON: nested deeper than 512 levels at byte 512"},
        ServerCase{"signin", "empty", "the sign-in", "/users.json", "the answer is empty"},
        ServerCase{"signin", "truncated", "the sign-in", "/users.json", "the answer was cut short"},
        ServerCase{"signin", "reset", "the sign-in", "/users.json", "the connection was reset"},
        ServerCase{"signin", "redirect", "the sign-in", "/users.json", "HTTP status 302"},
        ServerCase{"signin", "delay 10000", "the sign-in", "/users.json", "timed out"},
        ServerCase{"refused", "", "the sign-in", "/users.json", "connection refused"},
        ServerCase{"master", "status 500", "the master configuration", "<game>.json", "HTTP status 500"},
        ServerCase{"master", "malformed", "the master configuration", "<game>.json",
                   "the answer is not JSON: Invalid value. at byte 15"},
        ServerCase{"master", "deep", "the master configuration", "<game>.json",
                   "the answer is not JSON: nested deeper than 512 levels at byte 512"},
        ServerCase{"master", "empty", "the master configuration", "<game>.json", "the answer is empty"},
        ServerCase{"master", "truncated", "the master configuration", "<game>.json", "the answer was cut short"},
        ServerCase{"master", "reset", "the master configuration", "<game>.json", "the connection was reset"},
        ServerCase{"master", "delay 10000", "the master configuration", "<game>.json", "timed out"},
        ServerCase{"master", "nonobject", nullptr, "", ""},
        ServerCase{"synced_get", "malformed", nullptr, "", ""},
        ServerCase{"synced_get", "delay 10000", nullptr, "", ""}),
    [](const ::testing::TestParamInfo<ServerCase>& info) {
        std::string name = std::string(info.param.route) + "_" + info.param.fault;
        for (char& c : name)
            if (c == ' ')
                c = '_';
        while (!name.empty() && name.back() == '_')
            name.pop_back();
        return name;
    });

} // namespace
} // namespace korvane::test
