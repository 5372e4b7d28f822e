// Starts the local test server (tests/server/kv_test_server.py) for the life of the object: plain HTTP
// and HTTPS on the loopback address, with a throw-away certificate authority for the HTTPS side.
#pragma once

#include "tests/support/KVScriptProcess.h"

#include <string>

namespace korvane::test
{

class TestServer
{
public:
    TestServer();
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // False when the server could not be started (no python3 or openssl); tests then skip.
    bool running() const { return m_process.started() && m_httpPort > 0; }

    std::string httpUrl(const std::string& path) const;
    std::string httpsUrl(const std::string& path) const;
    // The CA certificate that signed the HTTPS certificate.
    const std::string& caFile() const { return m_caFile; }
    int httpPort() const { return m_httpPort; }
    int httpsPort() const { return m_httpsPort; }

    // Lets the requests waiting at /gate/<name> answer.
    void release(const std::string& gate);

    // A loopback port on which nothing listens.
    static int unusedPort();

private:
    void stop();

    ScriptProcess m_process;
    int m_httpPort = 0;
    int m_httpsPort = 0;
    std::string m_caFile;
    std::string m_directory;
};

} // namespace korvane::test
