// The local game server with the sample catalogue over HTTPS, and the level runner started against
// it as a child process: what the runner's server-mode tests share.
#pragma once

#include "data/KVJsonValueFormatter.h"
#include "data/KVValue.h"
#include "tests/support/KVChildProgram.h"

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
#include <fstream>
#include <string>
#include <vector>

// POSIX leaves it to the program to declare this variable; spawn() copies the child's environment
// from it.
extern char** environ;

using korvane::data::Value;

namespace {


// Test values only; the server and the runner are given the same ones.
const char* const kPackage = "com.example.runnertest";
const char* const kSignInPrefix = "r7";
const char* const kSignInConstant = "runner-test-sign-in-constant-0123456789abc";
const char* const kMasterSalt = "runner-test-master-salt";
const char* const kLevelSalt = "runner-test-level-salt";
const char* const kDataSalt = "runner-test-data-salt";

// Asks the shell, because command -v is a shell builtin; it exits with 0 when the name is found.
// The name goes into the command line unquoted, so it has to be a plain word.
bool commandExists(const char* name)
{
    std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Finds the runner from the test program's own location, so the working directory does not matter:
// <build>/tests/test_tools leads to <build>/glazons-level. Returns an empty string when the link
// cannot be read.
std::string runnerPath()
{
    char self[4096];
    // readlink() writes no terminator, so one byte is kept free for it.
    ssize_t length = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (length <= 0)
        return std::string();
    self[length] = '\0';
    // The tests live in <build>/tests/, the tools in <build>/.
    return (std::filesystem::path(self).parent_path().parent_path() / "glazons-level").string();
}

// A child process and the parent's ends of its three pipes; -1 marks what was not opened or
// started. Whoever receives it closes the descriptors and waits for the process.
struct Spawned
{
    pid_t pid = -1;
    int in = -1;
    int out = -1;
    int err = -1;
};

// Starts args[0] with pipes as its standard streams. The child inherits the environment without
// its GLAZONS_ variables, and extraEnv is added to that.
Spawned spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv)
{
    int in[2], out[2], err[2];
    Spawned child;
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0)
        return child;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries out these actions in the order they are added: first the copies to 0, 1
    // and 2, then the closing of all six originals. If it kept in[1], its own input would never
    // reach end of file.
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
    // Settings from the shell that started the tests must not reach the child. rfind() with
    // position 0 tests for the prefix only.
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string(*e).rfind("GLAZONS_", 0) != 0)
            envText.push_back(*e);
    envText.insert(envText.end(), extraEnv.begin(), extraEnv.end());
    // Filled only once envText is complete: growing that vector can move its strings and leave
    // earlier pointers dangling.
    std::vector<char*> envp;
    for (auto& entry : envText)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    // Searches PATH, which is why "python3" can be given without a folder. It returns 0 on success
    // and an error number otherwise, and pid is then set back to -1.
    if (posix_spawnp(&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // The parent has closed the child's ends by now. If it still held out[1] or err[1], reading
    // would not reach end of file when the child exits.
    child.in = in[1];
    child.out = out[0];
    child.err = err[0];
    return child;
}

// Returns true only when a whole line arrived, and drops its newline. On a timeout, an error or
// end of file it returns false, and line keeps the part read so far.
bool readLine(int fd, std::string& line, int timeoutMs)
{
    line.clear();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline)
    {
        pollfd p{fd, POLLIN, 0};
        // Waits at most 100 ms at a time, so the deadline is checked again even when nothing
        // arrives.
        if (::poll(&p, 1, 100) <= 0)
            continue;
        char c;
        // Reads single bytes so that nothing after the newline is consumed; the next call has no
        // buffer from which to get it back.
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
    // Starts the server and waits up to a minute for its READY line. On failure m_url stays empty,
    // which running() reports.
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
        // With its input closed, the server gets 100 waits of 20 ms, about two seconds, to end by
        // itself.
        for (int i = 0; i < 100 && ::waitpid(m_child.pid, &status, WNOHANG) == 0; ++i)
            ::usleep(20000);
        // If the loop has already collected the process, this call returns -1, not 0, so the kill
        // is reached only while the server still runs.
        if (::waitpid(m_child.pid, &status, WNOHANG) == 0)
        {
            ::kill(m_child.pid, SIGKILL);
            ::waitpid(m_child.pid, &status, 0);
        }
        ::close(m_child.out);
        ::close(m_child.err);
    }

    // Tells whether the start succeeded; a server that ends later still counts as running.
    bool running() const { return !m_url.empty(); }
    const std::string& url() const { return m_url; }
    const std::string& ca() const { return m_ca; }

    // Sends one line and takes one line as the answer. The two must stay paired, or a later
    // command would read the answer to an earlier one. A failed or short write gives an empty
    // string.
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
        // The answer to "log" has to be a JSON array on a single line, since command() reads no
        // further than the newline.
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

// exitCode stays -1 when the program could not be started, and is also -1 when a signal ended it,
// as after the timeout.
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
    std::vector<std::string> command;
    if (!args.empty())
    {
        // programCommand() supplies the words that start the program; the remaining arguments
        // follow them.
        command = korvane::test::programCommand(args.front());
        command.insert(command.end(), args.begin() + 1, args.end());
    }
    Spawned child = spawn(command, env);
    if (child.pid <= 0)
        return result;
    ::close(child.in);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool outOpen = true, errOpen = true;
    // Both streams are drained in one loop. Reading one to its end first could block for good once
    // the child fills the other pipe.
    while ((outOpen || errOpen) && std::chrono::steady_clock::now() < deadline)
    {
        // poll() skips a negative descriptor, so a finished stream no longer wakes the loop at
        // once each time.
        pollfd fds[2] = {{outOpen ? child.out : -1, POLLIN, 0}, {errOpen ? child.err : -1, POLLIN, 0}};
        if (::poll(fds, 2, 100) <= 0)
            continue;
        char buffer[4096];
        for (int i = 0; i < 2; ++i)
        {
            // A hang-up can come with data still in the pipe, so it leads to a read too; the read
            // that returns 0 then ends the stream.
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
    // A stream still open here means that the deadline passed. The kill has to come before the
    // waitpid() below, which blocks until the process ends.
    if (outOpen || errOpen)
        ::kill(child.pid, SIGKILL);
    ::waitpid(child.pid, &status, 0);
    ::close(child.out);
    ::close(child.err);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The runner's settings as environment entries. A test can pass another sign-in constant to make
// the runner disagree with the server, which is always started with kSignInConstant.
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

// One server is shared by all tests of a suite, since starting it can take long; SetUp() resets it
// before each test.
class RunnerServerFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Returning early leaves s_server null, and SetUp() then skips each test.
        if (!commandExists("python3") || !commandExists("openssl"))
            return;
        char pattern[] = "/tmp/kv-runner-test-XXXXXX";
        // mkdtemp() writes the final name over the X's, so the pattern must be a writable array.
        if (::mkdtemp(pattern) == nullptr)
            return;
        s_dir = new std::string(pattern);
        s_server = new LevelServer(*s_dir + "/tls");
    }

    static void TearDownTestSuite()
    {
        // The server goes first, because it was given a folder inside the directory removed below.
        delete s_server;
        s_server = nullptr;
        if (s_dir != nullptr)
        {
            // With an error code, remove_all() reports a failure here instead of throwing out of
            // the teardown.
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
        // The server outlives the test, so a fault set by one test would otherwise still be active
        // in the next.
        for (const char* level : {"0-0", "0-1", "0-2", "1-0"})
            s_server->command(std::string("levelfault ") + level + " none");
        s_server->command("fault signin none");
    }

    inline static LevelServer* s_server = nullptr;
    inline static std::string* s_dir = nullptr;
    std::string runner;
};

// Written in the "METHOD path" form that requests() returns, so that contains() can look for it as
// a whole line.
const std::string kResultPath = std::string("POST /games/") + kPackage + "/worlds/0/levels/0/level_results.json";

} // namespace
