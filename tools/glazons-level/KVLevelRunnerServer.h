// The level runner's game-server mode: signs in, takes the master configuration, refreshes the cached
// level files, hands over the level to play from the cache, then records the finished level through
// the level-result interpreter (progress in the data store, the record posted to the server).
//
// The signing settings and salts are read from the environment at start, never from the command line
// (where other users of the machine could read them) and never printed.
#pragma once

#include "data/KVValue.h"
#include "tools/glazons-level/KVLevelRunnerSupport.h"

#include <memory>
#include <string>

namespace korvane::levelrunner {

struct ServerOptions
{
    std::string url;      // scheme, host and port of the game server
    std::string caFile;   // the certificate authority for HTTPS; empty: the system's
    std::string package;  // the game's package name; empty: from the settings file or the environment
    std::string settingsFile; // the app's settings file; empty: the settings come from the environment
    std::string dataDir;  // the writable directory; empty: a fresh temporary one, removed at the end.
                          // It keeps the device id, so two folders are two players.
    int world = -1;
    int levelNumber = -1;
    int timeoutSeconds = 20; // the longest wait for any one answer of the server
};

// The names of the environment settings, for the usage text and error messages.
extern const char* const kServerSettingNames[];

struct ServerOutcome
{
    int downloaded = 0;
    int failed = 0;
    bool nextUnlocked = false;
    std::string nextLevel; // "w-l", empty when the played level was the last one
    bool posted = false;
};

class ServerRun
{
public:
    explicit ServerRun(const ServerOptions& options);
    ~ServerRun();
    ServerRun(const ServerRun&) = delete;
    ServerRun& operator=(const ServerRun&) = delete;

    // Signs in, takes the configuration and refreshes the level files; the level file to play, or
    // null with the error set (and the --data-dir folder removed when this run made it).
    data::Value prepare();
    // What the play tells the level result, as the level scene tells it: start, moves, scrambles, end.
    PlayRecorder* recorder();
    // Records the played level and waits for the server's answer; false with the error set.
    bool record(const RunSummary& summary);
    // The device id the run signs in with: made once per data folder and kept there.
    const std::string& deviceId() const;

    const std::string& error() const { return m_error; }
    // True when a wait ran out: requests may still be under way, the program must not wait for them.
    bool timedOut() const { return m_timedOut; }
    const ServerOutcome& outcome() const { return m_outcome; }
    // Removes the temporary directory now, for a program that leaves without running destructors.
    void discardTemporaryDir();

private:
    data::Value prepareLevel();

    class Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_error;
    bool m_timedOut = false;
    ServerOutcome m_outcome;
};

std::string outcomeText(const ServerOutcome& outcome);
// The run's summary and the server outcome as one JSON object.
std::string outcomeJson(const RunSummary& summary, const ServerOutcome& outcome);

} // namespace korvane::levelrunner
