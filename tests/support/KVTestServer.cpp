/*
 * Runs the Python server script as a child process and hands tests the ports, URLs and certificate
 * path it reports. The constructor makes a temporary folder, starts the script on it and waits for
 * one READY line. A failure at any step leaves the HTTP port at 0, which running() reports as
 * false. After start-up the only traffic with the child is the lines that release() writes to it.
 */
#include "tests/support/KVTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace korvane::test
{

TestServer::TestServer()
{
    char pattern[] = "/tmp/kv_test_server_XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        return;
    m_directory = pattern;

    std::string script = std::string(KV_TEST_SOURCE_DIR) + "/tests/server/kv_test_server.py";
    if (!m_process.start({"python3", script, "--dir", m_directory}))
        return;

    std::string line;
    if (m_process.readLine(line, 30000))
    {
        int http = 0;
        int https = 0;
        char ca[1024] = {0};
        // All three fields must parse before any member is set, so a malformed line leaves the
        // server counted as not running. The width 1023 leaves room in ca for the closing zero.
        if (std::sscanf(line.c_str(), "READY http=%d https=%d ca=%1023s", &http, &https, ca) == 3)
        {
            m_httpPort = http;
            m_httpsPort = https;
            m_caFile = ca;
        }
    }
    // Nothing more is read from the server: it must never block writing to a full pipe.
    m_process.closeOutput();
    if (!running())
        stop();
}

TestServer::~TestServer()
{
    stop();
}

void TestServer::stop()
{
    m_process.stop();
    if (!m_directory.empty())
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_directory, ignored);
        // Clearing the name lets the destructor call stop() again after a failed start without
        // removing the folder twice.
        m_directory.clear();
    }
}

std::string TestServer::httpUrl(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_httpPort) + path;
}

std::string TestServer::httpsUrl(const std::string& path) const
{
    return "https://127.0.0.1:" + std::to_string(m_httpsPort) + path;
}

void TestServer::release(const std::string& gate)
{
    m_process.writeLine("release " + gate);
}

int TestServer::unusedPort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 makes the system pick a free port, which getsockname reads back. The socket never
    // listens and is closed before the return; port 1 is the fallback when a call fails.
    address.sin_port = 0;
    int port = 1;
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

} // namespace korvane::test
