// A child process that tests talk to over its standard input and output: the local servers under
// tests/server/ are started this way, read their READY line and take one command per line.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace korvane::test
{

class ScriptProcess
{
public:
    ScriptProcess() = default;
    ~ScriptProcess();
    ScriptProcess(const ScriptProcess&) = delete;
    ScriptProcess& operator=(const ScriptProcess&) = delete;

    // Starts the program (looked up on PATH) with the arguments; false when it cannot be started.
    bool start(const std::vector<std::string>& arguments);
    bool started() const { return m_pid > 0; }

    // Reads one line of the child's output, waiting at most the given time in total.
    bool readLine(std::string& line, int timeoutMs);
    // Writes one line (a newline is added) to the child's input.
    bool writeLine(const std::string& line);
    // Stops reading the child's output, so that a child that keeps writing never blocks on it.
    void closeOutput();

    // Closes the child's input (end of input stops the servers), waits up to a second, then kills it.
    void stop();

private:
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
};

} // namespace korvane::test
