#include "tests/support/KVTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace korvane::test
{

namespace
{

// Reads one line from the descriptor, waiting at most the given time in total.
bool readLine(int fd, std::string& line, int timeoutMs)
{
    line.clear();
    while (timeoutMs > 0)
    {
        pollfd p{fd, POLLIN, 0};
        int ready = ::poll(&p, 1, 100);
        timeoutMs -= 100;
        if (ready <= 0)
            continue;
        char c;
        ssize_t n = ::read(fd, &c, 1);
        if (n <= 0)
            return false;
        if (c == '\n')
            return true;
        line.push_back(c);
    }
    return false;
}

} // namespace

TestServer::TestServer()
{
    char pattern[] = "/tmp/kv_test_server_XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        return;
    m_directory = pattern;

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

    std::string script = std::string(KV_TEST_SOURCE_DIR) + "/tests/server/kv_test_server.py";
    std::string dirArg = m_directory;
    char* argv[] = {const_cast<char*>("python3"), const_cast<char*>(script.c_str()),
                    const_cast<char*>("--dir"), const_cast<char*>(dirArg.c_str()), nullptr};
    pid_t pid = -1;
    int spawned = posix_spawnp(&pid, "python3", &actions, nullptr, argv, environ);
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

    // A broken pipe to a server that died must not end the test program.
    ::signal(SIGPIPE, SIG_IGN);

    std::string line;
    if (readLine(fromChild[0], line, 30000))
    {
        int http = 0;
        int https = 0;
        char ca[1024] = {0};
        if (std::sscanf(line.c_str(), "READY http=%d https=%d ca=%1023s", &http, &https, ca) == 3)
        {
            m_httpPort = http;
            m_httpsPort = https;
            m_caFile = ca;
        }
    }
    ::close(fromChild[0]);
    if (!running())
        stop();
}

TestServer::~TestServer()
{
    stop();
}

void TestServer::stop()
{
    if (m_commands >= 0)
    {
        ::close(m_commands);
        m_commands = -1;
    }
    if (m_pid > 0)
    {
        int status = 0;
        // End of input stops the server; kill it only if it does not go in time.
        for (int i = 0; i < 50; ++i)
        {
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid)
            {
                m_pid = -1;
                break;
            }
            ::usleep(20000);
        }
        if (m_pid > 0)
        {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
    }
    if (!m_directory.empty())
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_directory, ignored);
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
    if (m_commands < 0)
        return;
    std::string command = "release " + gate + "\n";
    ssize_t ignored = ::write(m_commands, command.data(), command.size());
    (void)ignored;
}

int TestServer::unusedPort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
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
