/*
 * Runs the server script as a child process and exchanges single lines with it: each command is
 * written to its input and one answer line is read back. The constructor waits for the line that
 * names the HTTP port, and the address is built from that port. Two free functions keep the HTTP
 * client's callbacks running on the calling thread while a test waits.
 */
#include "tests/support/KVGameServer.h"

#include "data/KVJsonValueFormatter.h"
#include "network/KVHttpClient.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace korvane::test
{

GameServer::GameServer()
    : GameServer({"--package", kPackageName, "--sign-prefix", kSignInPrefix, "--sign-constant", kSignInConstant,
                  "--grant-constant", kGrantConstant})
{
}

GameServer::GameServer(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command = {"python3", std::string(KV_TEST_SOURCE_DIR) + "/tests/server/kv_game_server.py"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    if (!m_process.start(command))
        return;
    std::string line;
    int port = 0;
    // The port is set only from a well-formed READY line within 30 seconds; otherwise it stays 0
    // and running() is false.
    if (m_process.readLine(line, 30000) && std::sscanf(line.c_str(), "READY http=%d", &port) == 1)
        m_port = port;
    // A child that started but did not report a usable port is ended here, so it does not linger
    // beside skipped tests.
    if (!running())
        m_process.stop();
}

std::string GameServer::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(m_port);
}

// Reading the answer even where the caller ignores it keeps commands and answers paired; otherwise
// the next command would read this one's line.
std::string GameServer::command(const std::string& line)
{
    std::string answer;
    if (m_process.writeLine(line))
        m_process.readLine(answer, 10000);
    return answer;
}

data::Value GameServer::requestLog()
{
    return data::JsonValueFormatter().parseString(command("log"));
}

int GameServer::requestCount(const std::string& method, const std::string& pathPart)
{
    const data::Value log = requestLog();
    int count = 0;
    // A log that did not parse to a vector counts as no requests.
    if (log.getType() == data::Value::kVector)
        for (unsigned i = 0; i < log.size(); ++i)
        {
            const data::Value& entry = log.at(i);
            if (entry.at("method").asString() == method && entry.at("path").asString().find(pathPart) != std::string::npos)
                ++count;
        }
    return count;
}

data::Value GameServer::users()
{
    return data::JsonValueFormatter().parseString(command("users"));
}

bool pumpHttpUntil(const std::function<bool()>& condition)
{
    network::HttpClient* client = network::HttpClient::getInstance();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tested before the deadline, so one that already holds returns true without
    // dispatching anything.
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
    // The deadline is set once, so arriving responses do not extend the wait.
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
