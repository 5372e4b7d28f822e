// The level runner against the local game server: the built glazons-level signs in, takes the
// catalogue and the level files over HTTPS, plays a level from its cache, unlocks the next one and
// posts the result, which the server's request log must show.
#include "data/KVJsonValueFormatter.h"
#include "data/KVValue.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

using korvane::data::Value;

namespace {

// Test values only; the server and the runner are given the same ones.
const char* const kPackage = "com.example.runnertest";
const char* const kSignInPrefix = "r7";
const char* const kSignInConstant = "runner-test-sign-in-constant";
const char* const kMasterSalt = "runner-test-master-salt";
const char* const kLevelSalt = "runner-test-level-salt";
const char* const kDataSalt = "runner-test-data-salt";

bool commandExists(const char* name)
{
    std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

std::string runnerPath()
{
    char self[4096];
    ssize_t length = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (length <= 0)
        return std::string();
    self[length] = '\0';
    // The tests live in <build>/tests/, the tools in <build>/.
    return (std::filesystem::path(self).parent_path().parent_path() / "glazons-level").string();
}

struct Spawned
{
    pid_t pid = -1;
    int in = -1;
    int out = -1;
    int err = -1;
};

Spawned spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv)
{
    int in[2], out[2], err[2];
    Spawned child;
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0)
        return child;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<char*> argv;
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envText;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string(*e).rfind("GLAZONS_", 0) != 0)
            envText.push_back(*e);
    envText.insert(envText.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (auto& entry : envText)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    if (posix_spawnp(&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    child.in = in[1];
    child.out = out[0];
    child.err = err[0];
    return child;
}

bool readLine(int fd, std::string& line, int timeoutMs)
{
    line.clear();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline)
    {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        char c;
        if (::read(fd, &c, 1) <= 0)
            return false;
        if (c == '\n')
            return true;
        line.push_back(c);
    }
    return false;
}

// The local game server with the sample catalogue and level files, over HTTPS.
class LevelServer
{
public:
    explicit LevelServer(const std::string& tlsDir)
    {
        std::string root = KV_TEST_SOURCE_DIR;
        m_child = spawn({"python3", root + "/tests/server/kv_game_server.py", "--package", kPackage, "--sign-prefix",
                         kSignInPrefix, "--sign-constant", kSignInConstant, "--grant-constant", "unused",
                         "--master", root + "/data/levels/master.json", "--levels", root + "/data/levels/server",
                         "--tls-dir", tlsDir, "--strict-results"},
                        {});
        std::string line;
        int port = 0;
        char ca[4096] = {0};
        if (m_child.pid > 0 && readLine(m_child.out, line, 60000) &&
            std::sscanf(line.c_str(), "READY https=%d ca=%4095s", &port, ca) == 2)
        {
            m_url = "https://127.0.0.1:" + std::to_string(port);
            m_ca = ca;
        }
    }

    ~LevelServer()
    {
        if (m_child.pid <= 0)
            return;
        ::close(m_child.in);
        int status = 0;
        for (int i = 0; i < 100 && ::waitpid(m_child.pid, &status, WNOHANG) == 0; ++i)
            ::usleep(20000);
        if (::waitpid(m_child.pid, &status, WNOHANG) == 0)
        {
            ::kill(m_child.pid, SIGKILL);
            ::waitpid(m_child.pid, &status, 0);
        }
        ::close(m_child.out);
        ::close(m_child.err);
    }

    bool running() const { return !m_url.empty(); }
    const std::string& url() const { return m_url; }
    const std::string& ca() const { return m_ca; }

    std::string command(const std::string& text)
    {
        std::string line = text + "\n";
        if (::write(m_child.in, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return std::string();
        std::string answer;
        readLine(m_child.out, answer, 10000);
        return answer;
    }

    // The requests of the log as "METHOD path".
    std::vector<std::string> requests()
    {
        Value log = korvane::data::JsonValueFormatter().parseString(command("log"));
        std::vector<std::string> lines;
        for (auto it = log.vectorConstBegin(); it != log.vectorConstEnd(); ++it)
            lines.push_back(it->at("method").asString() + " " + it->at("path").asString());
        return lines;
    }

private:
    Spawned m_child;
    std::string m_url;
    std::string m_ca;
};

struct RunResult
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the program to its end, or kills it after a minute: the runner must never hang.
RunResult run(const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    RunResult result;
    Spawned child = spawn(args, env);
    if (child.pid <= 0)
        return result;
    ::close(child.in);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool outOpen = true, errOpen = true;
    while ((outOpen || errOpen) && std::chrono::steady_clock::now() < deadline)
    {
        pollfd fds[2] = {{outOpen ? child.out : -1, POLLIN, 0}, {errOpen ? child.err : -1, POLLIN, 0}};
        if (::poll(fds, 2, 100) <= 0)
            continue;
        char buffer[4096];
        for (int i = 0; i < 2; ++i)
        {
            if (!(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            ssize_t n = ::read(fds[i].fd, buffer, sizeof(buffer));
            if (n <= 0)
                (i == 0 ? outOpen : errOpen) = false;
            else
                (i == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(n));
        }
    }
    int status = 0;
    if (outOpen || errOpen)
        ::kill(child.pid, SIGKILL);
    ::waitpid(child.pid, &status, 0);
    ::close(child.out);
    ::close(child.err);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::vector<std::string> settings(const std::string& signInConstant = kSignInConstant)
{
    return {std::string("GLAZONS_PACKAGE=") + kPackage,
            std::string("GLAZONS_SIGN_IN_PREFIX=") + kSignInPrefix,
            "GLAZONS_SIGN_IN_CONSTANT=" + signInConstant,
            std::string("GLAZONS_MASTER_SALT=") + kMasterSalt,
            std::string("GLAZONS_LEVEL_SALT=") + kLevelSalt,
            std::string("GLAZONS_DATA_SALT=") + kDataSalt};
}

bool contains(const std::vector<std::string>& lines, const std::string& line)
{
    for (const auto& entry : lines)
        if (entry == line)
            return true;
    return false;
}

class LevelRunnerServerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!commandExists("python3") || !commandExists("openssl"))
            return;
        char pattern[] = "/tmp/kv-runner-test-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            return;
        s_dir = new std::string(pattern);
        s_server = new LevelServer(*s_dir + "/tls");
    }

    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
        if (s_dir != nullptr)
        {
            std::error_code ignored;
            std::filesystem::remove_all(*s_dir, ignored);
            delete s_dir;
            s_dir = nullptr;
        }
    }

    void SetUp() override
    {
        if (s_server == nullptr || !s_server->running())
            GTEST_SKIP() << "the local game server could not be started (python3 and openssl are needed)";
        runner = runnerPath();
        ASSERT_EQ(::access(runner.c_str(), X_OK), 0) << "glazons-level is not built at " << runner;
        s_server->command("clear");
        for (const char* level : {"0-0", "0-1", "0-2", "1-0"})
            s_server->command(std::string("levelfault ") + level + " none");
        s_server->command("fault signin none");
    }

    RunResult play(int world, int level, const std::vector<std::string>& env = settings())
    {
        return run({runner, "--server", s_server->url(), "--ca", s_server->ca(), "--world", std::to_string(world),
                    "--level-number", std::to_string(level), "--seed", "1", "--json", "--timeout", "20"},
                   env);
    }

    static LevelServer* s_server;
    static std::string* s_dir;
    std::string runner;
};

LevelServer* LevelRunnerServerTest::s_server = nullptr;
std::string* LevelRunnerServerTest::s_dir = nullptr;

const std::string kResultPath = std::string("POST /games/") + kPackage + "/worlds/0/levels/0/level_results.json";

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
        {"a refused sign-in", nullptr, nullptr, nullptr, settings("another constant"),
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
        RunResult result = run({runner, "--server", url, "--ca", s_server->ca(), "--world", "0", "--level-number",
                                "0", "--json", "--timeout", c.signInFault ? "1" : "20"},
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
