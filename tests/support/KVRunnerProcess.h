// Runs the level runner program (built beside the tests' folder of the same build) as a child process.
#pragma once

#include "tests/support/KVChildProgram.h"

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace korvane::test {

inline std::string runnerPath()
{
    char self[4096];
    ssize_t length = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (length <= 0)
        return std::string();
    self[length] = '\0';
    std::string dir(self);
    dir.erase(dir.rfind('/'));
    return dir + "/../glazons-level";
}

struct RunnerResult
{
    int status = -1;
    std::string output;
};

// Runs the runner with the arguments (a shell word list), standard error folded into the output.
inline RunnerResult run(const std::string& arguments)
{
    RunnerResult result;
    std::string command = programShellCommand(runnerPath()) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        result.output.append(buffer, n);
    int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// A path below the repository, quoted for the shell.
inline std::string source(const std::string& relative)
{
    return "'" + std::string(KV_TEST_SOURCE_DIR) + "/" + relative + "'";
}

} // namespace korvane::test
