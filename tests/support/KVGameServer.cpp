#include "tests/support/KVGameServer.h"

#include "data/KVJsonValueFormatter.h"
#include "network/KVHttpClient.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace korvane::test
{

GameServer::GameServer()
{
    std::string script = std::string(KV_TEST_SOURCE_DIR) + "/tests/server/kv_game_server.py";
    if (!m_process.start({"python3", script, "--package", kPackageName, "--sign-prefix", kSignInPrefix,
                          "--sign-constant", kSignInConstant, "--grant-constant", kGrantConstant}))
        return;
    std::string line;
    int port = 0;
    if (m_process.readLine(line, 30000) && std::sscanf(line.c_str(), "READY http=%d", &port) == 1)
        m_port = port;
    if (!running())
        m_process.stop();
}

std::string GameServer::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(m_port);
}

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
