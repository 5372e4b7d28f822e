// Starts the local stand-in of the game server (tests/server/kv_game_server.py) for the life of the
// object, with test values for the signing settings, and talks to it over its command channel.
#pragma once

#include "data/KVValue.h"
#include "tests/support/KVScriptProcess.h"

#include <functional>
#include <string>
#include <vector>

namespace korvane::test
{

class GameServer
{
public:
    // Test values only; the client under test is given the same ones.
    static constexpr const char* kPackageName = "com.example.testgame";
    static constexpr const char* kSignInPrefix = "t9";
    static constexpr const char* kSignInConstant = "test-sign-in-constant-0123456789abcdefghij";
    static constexpr const char* kGrantConstant = "0123456789abcdef0123456789abcdef01234567";

    GameServer();
    // The server started with these arguments after its script instead of the test signing values.
    explicit GameServer(const std::vector<std::string>& arguments);
    ~GameServer() = default;
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // False when python3 is missing; tests then skip.
    bool running() const { return m_process.started() && m_port > 0; }
    // Scheme, host and port, no trailing slash.
    std::string baseUrl() const;

    // Sends one command line and returns its one-line answer ("" when the server is gone).
    std::string command(const std::string& line);
    // The request log as a vector of maps {"method","path","query","body"}.
    data::Value requestLog();
    // How many logged requests of the method reached a path that holds the text.
    int requestCount(const std::string& method, const std::string& pathPart);
    // The users by device id.
    data::Value users();
    void clearLog() { command("clear"); }
    void fault(const std::string& route, const std::string& kind) { command("fault " + route + " " + kind); }

private:
    ScriptProcess m_process;
    int m_port = 0;
};

// Completes the HTTP client's finished responses on this thread until the condition holds or about
// ten seconds have passed; returns the condition.
bool pumpHttpUntil(const std::function<bool()>& condition);
// Completes responses until none has been pending for the given time.
void pumpHttpFor(int milliseconds);

} // namespace korvane::test
