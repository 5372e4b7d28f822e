#include "tests/support/KVGameServer.h"

#include "data/KVJsonValueFormatter.h"
#include "network/KVHttpClient.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

extern char** environ;

namespace korvane::test
{

namespace
{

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

} // namespace

GameServer::GameServer()
{
    int toChild[2];
    int fromChild[2];
    if (::pipe(toChild) != 0)
        return;
    if (::pipe(fromChild) != 0)
    {
        ::close(toChild[0]);
        ::close(toChild[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    posix_spawn_file_actions_addclose(&actions, toChild[1]);
    posix_spawn_file_actions_addclose(&actions, fromChild[0]);

    std::string script = std::string(KV_TEST_SOURCE_DIR) + "/tests/server/kv_game_server.py";
    const char* argv[] = {"python3", script.c_str(), "--package", kPackageName, "--sign-prefix", kSignInPrefix,
                          "--sign-constant", kSignInConstant, "--grant-constant", kGrantConstant, nullptr};
    pid_t pid = -1;
    int spawned =
        posix_spawnp(&pid, "python3", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    if (spawned != 0)
    {
        ::close(toChild[1]);
        ::close(fromChild[0]);
        return;
    }
    m_pid = pid;
    m_commands = toChild[1];
    m_answers = fromChild[0];
    ::signal(SIGPIPE, SIG_IGN);

    std::string line;
    int port = 0;
    if (readLine(m_answers, line, 30000) && std::sscanf(line.c_str(), "READY http=%d", &port) == 1)
        m_port = port;
    if (!running())
        stop();
}

GameServer::~GameServer()
{
    stop();
}

void GameServer::stop()
{
    if (m_commands >= 0)
    {
        ::close(m_commands);
        m_commands = -1;
    }
    if (m_pid > 0)
    {
        int status = 0;
        for (int i = 0; i < 50 && m_pid > 0; ++i)
        {
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid)
                m_pid = -1;
            else
                ::usleep(20000);
        }
        if (m_pid > 0)
        {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
    }
    if (m_answers >= 0)
    {
        ::close(m_answers);
        m_answers = -1;
    }
}

std::string GameServer::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(m_port);
}

std::string GameServer::command(const std::string& line)
{
    if (m_commands < 0)
        return std::string();
    std::string text = line + "\n";
    if (::write(m_commands, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        return std::string();
    std::string answer;
    readLine(m_answers, answer, 10000);
    return answer;
}

data::Value GameServer::requestLog()
{
    return data::JsonValueFormatter().parseString(command("log"));
}

data::Value GameServer::users()
{
    return data::JsonValueFormatter().parseString(command("users"));
}

bool pumpHttpUntil(const std::function<bool()>& condition)
{
    network::HttpClient* client = network::HttpClient::getInstance();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        if (client->pendingResponseCount() > 0)
            client->dispatchResponseCallbacks();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void pumpHttpFor(int milliseconds)
{
    network::HttpClient* client = network::HttpClient::getInstance();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (client->pendingResponseCount() > 0)
            client->dispatchResponseCallbacks();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace korvane::test
