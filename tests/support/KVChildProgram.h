// Starts the build's own programs (the level runner, the app, test helpers) as child processes. A
// cross build runs its test programs under an emulator, and a child program of the same build must
// be started through the same emulator: the host cannot run it by itself.
#pragma once

#include <string>
#include <vector>

namespace korvane::test {

// The words that start `program`: the build's emulator and its options first (none on a native
// build), then the program.
std::vector<std::string> programCommand(const std::string& program);

// The same words as one shell command, each one quoted.
std::string programShellCommand(const std::string& program);

} // namespace korvane::test
