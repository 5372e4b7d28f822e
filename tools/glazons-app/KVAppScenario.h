// The app itself on the headless stage host: the application delegate launched as the engine would
// launch it, then a player's session played by touches, keys and waits, each step checked. Frames
// run in real time while the app waits for the network (the start-up, the result going out) and in
// virtual time otherwise. A scenario names the session played (see scenarioNames).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace korvane::apprun {

struct AppOptions
{
    std::string settingsFile;           // the settings the delegate reads (with this run's server)
    std::string dataDir;                // the engine's writable folder
    std::string caFile;                 // the certificate authority of an HTTPS server; empty: none
    std::vector<std::string> assetRoots; // where the app's assets are looked up, in order
    bool jvm = false;                   // the Java stand-in runs in a VM
    // "level" or "map": the first scene the run must find; empty: the one the saved progress asks.
    std::string expect;
    std::string journalFile;            // the start-up journal is also written here; empty: not
    // The game's randomness, so that a run can be played again. The default plays 0-0 to a win whose
    // celebration ends.
    unsigned long long seed = 3;
    // The session played: one of scenarioNames().
    std::string scenario = "start";
    // The checks that need the game server are skipped (and the summary says so).
    bool offline = false;
    // How the store answers a purchase: "approve", "cancel" or "fail".
    std::string store = "approve";
    // How an incentivised video ends: "complete" (its reward arrives) or "refuse" (it does not start).
    std::string video = "complete";
    // The phone's social network account: "connected" (it has one) or "none" (connecting fails).
    std::string social = "connected";
    // Where the host's clock starts, in microseconds since 1970 UTC; 0: the wall clock.
    int64_t startMicros = 0;
};

// The scenarios by name, each with the line --help gives it.
struct ScenarioInfo
{
    const char* name;
    const char* what;
};
const std::vector<ScenarioInfo>& scenarioInfos();
bool isScenarioName(const std::string& name);

class AppScenario
{
public:
    AppScenario(const AppOptions& options, std::ostream& out);
    // Plays the session; 0 when every check passed, else 1 after the first failed one is said.
    int run();

private:
    const AppOptions& m_options;
    std::ostream& m_out;
};

} // namespace korvane::apprun
