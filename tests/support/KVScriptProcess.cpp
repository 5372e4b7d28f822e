/*
 * Starts a child with its standard input and output joined to two pipes, and trades text lines
 * with it. A positive process id marks the child as started, and the two descriptors are -1 while
 * closed. Stopping closes the input first, then reaps the child, then closes the output, after
 * which the object can start another one.
 */
#include "tests/support/KVScriptProcess.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

extern char** environ;

namespace korvane::test
{

ScriptProcess::~ScriptProcess()
{
    stop();
}

bool ScriptProcess::start(const std::vector<std::string>& arguments)
{
    if (arguments.empty() || started())
        return false;
    int toChild[2];
    int fromChild[2];
    if (::pipe(toChild) != 0)
        return false;
    if (::pipe(fromChild) != 0)
    {
        ::close(toChild[0]);
        ::close(toChild[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    // The child must not keep its own copy of the write end, or it would never see its input end
    // when stop() closes ours.
    posix_spawn_file_actions_addclose(&actions, toChild[1]);
    posix_spawn_file_actions_addclose(&actions, fromChild[0]);

    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    // The parent drops the child's ends as well: while it held the output's write end, reading
    // would not report end of file after the child exits.
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    if (spawned != 0)
    {
        ::close(toChild[1]);
        ::close(fromChild[0]);
        return false;
    }
    m_pid = pid;
    m_input = toChild[1];
    m_output = fromChild[0];
    // A broken pipe to a child that died must not end the test program.
    ::signal(SIGPIPE, SIG_IGN);
    return true;
}

bool ScriptProcess::readLine(std::string& line, int timeoutMs)
{
    line.clear();
    if (m_output < 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline)
    {
        // Waits in slices of 100 ms so that the deadline is checked again even when the child
        // stays silent.
        pollfd p{m_output, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        char c;
        // One byte at a time leaves everything after the newline in the pipe for the next call. At
        // end of file the result is false, though line keeps what was read.
        if (::read(m_output, &c, 1) <= 0)
            return false;
        if (c == '\n')
            return true;
        line.push_back(c);
    }
    return false;
}

bool ScriptProcess::writeLine(const std::string& line)
{
    if (m_input < 0)
        return false;
    std::string text = line + "\n";
    // True only when the whole line went out in a single write.
    return ::write(m_input, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

void ScriptProcess::closeOutput()
{
    if (m_output >= 0)
    {
        ::close(m_output);
        m_output = -1;
    }
}

void ScriptProcess::stop()
{
    if (m_input >= 0)
    {
        ::close(m_input);
        m_input = -1;
    }
    if (m_pid > 0)
    {
        int status = 0;
        // Fifty tries of 20 ms give the child about one second to exit by itself. A successful
        // waitpid also reaps it, and setting the id to -1 ends the loop and skips the kill.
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
    closeOutput();
}

} // namespace korvane::test
