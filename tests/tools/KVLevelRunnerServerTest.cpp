// The level runner against the local game server: the built glazons-level signs in, takes the
// catalogue and the level files over HTTPS, plays a level from its cache, unlocks the next one and
// posts the result, which the server's request log must show.
#include "tests/tools/KVRunnerServerFixture.h"

#include "game/GZHostAppVersion.h"

namespace {

class LevelRunnerServerTest : public RunnerServerFixture
{
protected:
    RunResult play(int world, int level, const std::vector<std::string>& env = settings())
    {
        return run({runner, "--server", s_server->url(), "--ca", s_server->ca(), "--world", std::to_string(world),
                    "--level-number", std::to_string(level), "--seed", "1", "--json", "--timeout", "20"},
                   env);
    }
};

} // namespace

TEST_F(LevelRunnerServerTest, playsTheFirstLevelFromTheServerUnlocksTheNextAndPostsTheResult)
{
    // Three broken level files do not keep the others from being cached and played.
    s_server->command("levelfault 0-1 status 404");
    s_server->command("levelfault 0-2 html");
    s_server->command("levelfault 1-0 truncated");

    RunResult result = play(0, 0);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    Value summary = korvane::data::JsonValueFormatter().parseString(result.out);
    ASSERT_EQ(summary.getType(), Value::kMap) << result.out;
    EXPECT_EQ(summary.at("result"), Value("won"));
    EXPECT_GT(summary.at("plays").asInt(), 0);
    EXPECT_EQ(summary.at("downloaded"), Value(5));
    EXPECT_EQ(summary.at("failed"), Value(3));
    EXPECT_EQ(summary.at("next_level"), Value("0-1"));
    EXPECT_EQ(summary.at("next_unlocked"), Value(true));
    EXPECT_EQ(summary.at("result_posted"), Value(true));

    std::vector<std::string> requests = s_server->requests();
    EXPECT_TRUE(contains(requests, "POST /users.json"));
    EXPECT_TRUE(contains(requests, std::string("GET /games/") + kPackage + ".json"));
    EXPECT_TRUE(contains(requests, "GET /levels/0-0.json"));
    EXPECT_TRUE(contains(requests, kResultPath));

    // The sign-in names the version the headless app names, which the worlds' minimum versions are
    // held against.
    Value log = korvane::data::JsonValueFormatter().parseString(s_server->command("log"));
    std::string signIn;
    for (auto it = log.vectorConstBegin(); it != log.vectorConstEnd(); ++it)
        if (it->at("method").asString() + " " + it->at("path").asString() == "POST /users.json")
            signIn = "&" + it->at("body").asString() + "&";
    EXPECT_NE(signIn.find(std::string("&app_version=") + korvane::glazons::HostAppVersion::kVersion + "&"),
              std::string::npos)
        << signIn;

    // The settings are never printed.
    for (const char* secret : {kSignInConstant, kMasterSalt, kLevelSalt, kDataSalt})
    {
        EXPECT_EQ(result.out.find(secret), std::string::npos) << secret;
        EXPECT_EQ(result.err.find(secret), std::string::npos) << secret;
    }
}

TEST_F(LevelRunnerServerTest, failsClearlyWithoutPlayingOrPostingWhenTheLevelOrTheServerIsNotThere)
{
    struct Case
    {
        const char* name;
        const char* fault;       // a level fault of 0-0, or null
        const char* signInFault; // a fault of the sign-in, or null
        const char* url;   // another server URL, or null
        std::vector<std::string> env;
        std::string message;
    };
    const Case cases[] = {
        {"a level file answered 404", "status 404", nullptr, nullptr, settings(), "level 0-0 has no good level file"},
        {"an HTML page with 200", "html", nullptr, nullptr, settings(), "level 0-0 has no good level file"},
        {"a truncated level file", "truncated", nullptr, nullptr, settings(), "level 0-0 has no good level file"},
        {"a server that cannot be reached", nullptr, nullptr, nullptr, settings("another constant"),
         "could not sign in to the game server at " + s_server->url() +
             ": HTTP status 403 (\"bad signature\"): the server refused the sign-in's signature"},
        {"a sign-in answer that is not JSON", nullptr, "malformed", nullptr, settings(),
         "could not sign in to the game server at " + s_server->url() + ": the answer is not JSON"},
        {"a sign-in answered too late", nullptr, "delay 4000", nullptr, settings(),
         "did not answer the sign-in within 1 s"},
        {"an unreachable server", nullptr, nullptr, "https://127.0.0.1:1", settings(),
         "could not sign in to the game server at https://127.0.0.1:1: connection refused ("},
        {"missing settings", nullptr, nullptr, nullptr, {std::string("GLAZONS_PACKAGE=") + kPackage},
         "GLAZONS_SIGN_IN_PREFIX, GLAZONS_SIGN_IN_CONSTANT, GLAZONS_MASTER_SALT"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        s_server->command("clear");
        s_server->command(std::string("levelfault 0-0 ") + (c.fault ? c.fault : "none"));
        s_server->command(std::string("fault signin ") + (c.signInFault ? c.signInFault : "none"));
        std::string url = c.url ? c.url : s_server->url();
        // The short time only where the answer is late: a slow (or emulated) machine may need more
        // than a second for the others' sign-in.
        const bool late = c.signInFault && std::string(c.signInFault).rfind("delay", 0) == 0;
        RunResult result = run({runner, "--server", url, "--ca", s_server->ca(), "--world", "0", "--level-number",
                                "0", "--json", "--timeout", late ? "1" : "20"},
                               c.env);
        EXPECT_EQ(result.exitCode, 3);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.out.find("\"result\""), std::string::npos) << result.out;
        EXPECT_FALSE(contains(s_server->requests(), kResultPath));
    }
}

TEST_F(LevelRunnerServerTest, aLevelOutsideTheCatalogueIsRefused)
{
    RunResult result = play(0, 7);
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_NE(result.err.find("level 0-7 is not in the game server's catalogue"), std::string::npos) << result.err;
}

// The other ways a server run fails name their cause too, and a refused result is never logged as sent.
TEST_F(LevelRunnerServerTest, aFailedSignInConfigurationOrResultNamesItsCause)
{
    struct Case
    {
        const char* name;
        const char* command; // a command for the server first
        std::vector<std::string> extra;
        std::string message;
    };
    const Case cases[] = {
        {"a certificate from another authority", nullptr, {"--ca", runnerPath()},
         "could not sign in to the game server at " + s_server->url() + ": TLS failure: "},
        {"a sign-in without a token", "signin {\"authentication_token\": \"\"}", {},
         "the sign-in answer holds no user id or token"},
        {"a configuration that is not JSON", "fault master malformed", {},
         "sent no valid master configuration: the answer is not JSON"},
        {"a refused level result", "fault level_result status 500", {},
         "the game server did not accept the level result: HTTP status 500"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        s_server->command("clear");
        s_server->command("signin {}");
        for (const char* route : {"signin", "master", "level_result"})
            s_server->command(std::string("fault ") + route + " none");
        if (c.command != nullptr)
            s_server->command(c.command);
        std::vector<std::string> args = {runner, "--server", s_server->url(), "--ca", s_server->ca(), "--world", "0",
                                         "--level-number", "0", "--game", "--timeout", "20"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        RunResult result = run(args, settings());
        EXPECT_EQ(result.exitCode, 3);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("Level result sent to server."), std::string::npos);
    }
    s_server->command("signin {}");
    s_server->command("fault master none");
    s_server->command("fault level_result none");
}

// The result carries what the level scene records (the server refuses it otherwise): start and end
// times, the moves played and the scrambles, the device that signed in, with this package as the
// bundle id. Each data folder keeps its own device id, so two folders are two players.
TEST_F(LevelRunnerServerTest, theResultRecordsThePlayAndEachDataFolderIsAPlayerOfItsOwn)
{
    const std::string first = *s_dir + "/player-one";
    const std::string second = *s_dir + "/player-two";
    auto playIn = [&](const std::string& folder) {
        return run({runner, "--server", s_server->url(), "--ca", s_server->ca(), "--world", "0", "--level-number", "0",
                    "--seed", "1", "--json", "--timeout", "20", "--data-dir", folder},
                   settings());
    };
    std::vector<std::string> devices;
    for (const std::string& folder : {first, first, second})
    {
        SCOPED_TRACE(folder);
        s_server->command("clear");
        RunResult result = playIn(folder);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // --json keeps the information lines off both outputs.
        EXPECT_EQ(result.err.find("I/"), std::string::npos) << result.err;
        Value summary = korvane::data::JsonValueFormatter().parseString(result.out);
        ASSERT_EQ(summary.getType(), Value::kMap) << result.out;
        EXPECT_EQ(summary.at("result_posted"), Value(true));

        Value log = korvane::data::JsonValueFormatter().parseString(s_server->command("log"));
        std::string body;
        for (auto it = log.vectorConstBegin(); it != log.vectorConstEnd(); ++it)
            if (it->at("method").asString() + " " + it->at("path").asString() == kResultPath)
                body = it->at("body").asString();
        ASSERT_FALSE(body.empty());
        auto field = [&body](const std::string& name) {
            std::string key = name + "=";
            for (size_t at = 0; (at = body.find(key, at)) != std::string::npos; at += key.size())
                if (at == 0 || body[at - 1] == '&')
                {
                    size_t end = body.find('&', at);
                    return body.substr(at + key.size(), end == std::string::npos ? std::string::npos : end - at - key.size());
                }
            return std::string("(none)");
        };
        EXPECT_EQ(field("level_result[moves_played]"), std::to_string(summary.at("plays").asInt()));
        EXPECT_EQ(field("level_result[board_scrambles]"), std::to_string(summary.at("scrambles").asInt()));
        long long start = std::atoll(field("level_result[start_time]").c_str());
        long long end = std::atoll(field("level_result[end_time]").c_str());
        EXPECT_GT(start, 1700000000);
        EXPECT_GE(end, start);
        devices.push_back(field("user_info[device_uuid]"));
        EXPECT_EQ(devices.back().size(), 32u) << body;
    }
    EXPECT_EQ(devices[0], devices[1]);
    EXPECT_NE(devices[0], devices[2]);
    Value users = korvane::data::JsonValueFormatter().parseString(s_server->command("users"));
    EXPECT_TRUE(users.exists(devices[0]));
    EXPECT_TRUE(users.exists(devices[2]));
}

namespace {

// The app's settings file in place of the environment: package, signing and salts from the file.
std::string writeSettings(const std::string& directory, const std::string& sessionSalt)
{
    const std::string path = directory + "/settings.json";
    std::ofstream(path) << "{\"game_server_url\": \"https://127.0.0.1:1\", \"package_name\": \"" << kPackage
                        << "\", \"sign_in_prefix\": \"" << kSignInPrefix << "\", \"sign_in_constant\": \""
                        << kSignInConstant << "\", \"session_salt\": \"" << sessionSalt
                        << "\", \"level_file_salt\": \"" << std::string(40, 'l') << "\", \"data_store_salt\": \""
                        << std::string(40, 'd') << "\"}";
    return path;
}

} // namespace

TEST_F(LevelRunnerServerTest, theAppSettingsFileStandsInForTheEnvironment)
{
    const std::string settingsFile = writeSettings(*s_dir, std::string(40, 's'));
    RunResult result = run({runner, "--server", s_server->url(), "--ca", s_server->ca(), "--world", "0",
                            "--level-number", "0", "--seed", "1", "--json", "--timeout", "20", "--settings",
                            settingsFile},
                           {});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    Value summary = korvane::data::JsonValueFormatter().parseString(result.out);
    EXPECT_EQ(summary.at("result_posted"), Value(true)) << result.out;

    // A salt of the wrong length is refused by its name, and its value is never printed.
    const std::string shortSalt = "short-session-salt-value";
    const std::string badFile = writeSettings(*s_dir, shortSalt);
    result = run({runner, "--server", s_server->url(), "--ca", s_server->ca(), "--world", "0", "--level-number", "0",
                  "--settings", badFile},
                 {});
    EXPECT_EQ(result.exitCode, 3) << result.err;
    EXPECT_NE(result.err.find("session_salt"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find(shortSalt), std::string::npos) << result.err;
    EXPECT_EQ(result.out.find(shortSalt), std::string::npos);
}

// A run that does not get to play leaves no data folder it made: neither a refused option nor a
// refused sign-in or level litters the disk; a folder that was there before is kept with what it holds.
TEST_F(LevelRunnerServerTest, aRunThatDoesNotPlayLeavesNoDataFolderItMade)
{
    namespace fs = std::filesystem;
    const std::string fresh = *s_dir + "/fresh/player";
    struct Case
    {
        const char* what;
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    } cases[] = {
        {"an unreadable certificate authority",
         {"--server", s_server->url(), "--ca", *s_dir + "/none.pem", "--world", "0", "--level-number", "0"}, 2,
         "--ca " },
        {"a server that cannot be reached",
         {"--server", "https://127.0.0.1:1", "--ca", s_server->ca(), "--world", "0", "--level-number", "0"}, 3,
         "could not sign in"},
        {"a level outside the catalogue",
         {"--server", s_server->url(), "--ca", s_server->ca(), "--world", "0", "--level-number", "7"}, 3,
         "is not in the game server's catalogue"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {runner};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"--data-dir", fresh, "--timeout", "20"});
        RunResult result = run(args, settings());
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(*s_dir + "/fresh")) << "the run left the folders it made";
    }

    const std::string kept = *s_dir + "/kept";
    fs::create_directories(kept);
    std::ofstream(kept + "/notes.txt") << "a player's own file";
    RunResult refused = run({runner, "--server", s_server->url(), "--ca", s_server->ca(), "--world", "0",
                             "--level-number", "7", "--data-dir", kept, "--timeout", "20"},
                            settings());
    EXPECT_EQ(refused.exitCode, 3) << refused.err;
    EXPECT_TRUE(fs::exists(kept + "/notes.txt"));
}
