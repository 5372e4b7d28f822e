// glazons-app: the app itself on the headless stage host, against a game server, playing a player's
// session and checking it step by step.
//
//   glazons-app [--settings FILE] [--server URL] [--ca FILE] [--data-dir DIR] [--fresh]
//               [--jvm | --no-jvm] [--expect level|map] [--journal FILE] [--assets DIR]...
//               [--watchdog S] [--seed N] [--frame-report FILE] [--scenario NAME] [--offline]
//               [--epoch SECONDS] [--store approve|cancel|fail] [--video complete|refuse]
//               [--social connected|none]
//
// Standard output carries the start-up journal and one line per passed check, then PASSED or
// FAILED; the app's own log goes to standard error. Exit codes: 0 passed, 1 a check failed,
// 2 bad arguments or set-up, 3 the watchdog ended the run.
#include "tools/glazons-app/KVAppAssetRoots.h"
#include "tools/glazons-app/KVAppChecks.h"
#include "tools/glazons-app/KVAppHostStore.h"
#include "tools/glazons-app/KVAppHostSocial.h"
#include "tools/glazons-app/KVAppHostVideo.h"
#include "tools/glazons-app/KVAppJvm.h"
#include "tools/glazons-app/KVAppScenario.h"
#include "platform/stage/FrameRecorder.h"
#include "platform/stage/FrameReport.h"

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// Defined only when the compiler announces AddressSanitizer through that macro. It switches on the
// leak check just before main's `_Exit`, the only place that uses it.
#define KV_APP_LEAK_CHECK 1
#endif

#ifndef KV_APP_SOURCE_DIR
// Without a value from the build, the default settings path becomes
// "./data/settings/glazons-settings.json", so it depends on the folder the program is started
// from.
#define KV_APP_SOURCE_DIR "."
#endif
#ifndef KV_APP_BUILD_DIR
#define KV_APP_BUILD_DIR "."
#endif

namespace {

using korvane::apprun::AppOptions;

// main turns any non-zero status of the scenario into this code, so a scenario's own number is
// never mistaken for a usage error or for the watchdog.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitWatchdog = 3;

// Takes the stream so that --help prints to standard output and succeeds, while an unknown
// argument prints the same text to standard error and fails.
void usage(std::ostream& out)
{
    // The defaults quoted in this text are typed by hand: the 120 seconds, for one, repeats main's
    // watchdogSeconds, so a changed default has to be changed here as well.
    out << "usage: glazons-app [--settings FILE] [--server URL] [--ca FILE] [--data-dir DIR] [--fresh]\n"
           "                   [--jvm | --no-jvm] [--expect level|map] [--journal FILE] [--assets DIR]...\n"
           "                   [--watchdog S] [--seed N] [--frame-report FILE] [--scenario NAME] [--offline]\n"
           "                   [--epoch SECONDS] [--store approve|cancel|fail] [--video complete|refuse]\n"
           "                   [--social connected|none]\n"
           "  --settings FILE  the app's settings file (default: data/settings/glazons-settings.json)\n"
           "  --server URL     the game server to use instead of the settings' \"game_server_url\"\n"
           "                   (a copy of the settings with it is written beside the data folder)\n"
           "  --ca FILE        the certificate authority of an HTTPS server\n"
           "  --data-dir DIR   the app's writable folder, kept between runs (default: glazons-app-data\n"
           "                   in the build folder)\n"
           "  --fresh          empties the data folder first: a first start\n"
           "  --jvm, --no-jvm  the Java stand-in in a VM or not (default: in one when built with a JDK)\n"
           "  --expect WHAT    the first scene must be the level (\"level\") or the world map (\"map\")\n"
           "  --journal FILE   also writes the start-up journal there (step, name, seconds; tab-separated)\n"
           "  --assets DIR     an asset root, searched in the order given (default: the build's sealed\n"
           "                   files, assets/files, data/assets)\n"
           "  --seed N         seeds the game's randomness (default 3): the same seed plays the same game\n"
           "  --frame-report FILE  writes the CPU time of every frame by scene and the worst frames with\n"
           "                   what they did there, and their plot beside it (FILE's name with .svg)\n"
           "  --watchdog S     ends the run with exit code 3 after S seconds of real time (default 120)\n"
           "  --scenario NAME  the session played (default \"start\"):\n";
    // The list is built from the scenario table, so a new entry there shows up in the help without
    // an edit here.
    for (const korvane::apprun::ScenarioInfo& scenario : korvane::apprun::scenarioInfos())
        out << "                     " << scenario.name << ": " << scenario.what << "\n";
    out << "  --offline        no game server is expected: the checks that need one are skipped and the\n"
           "                   summary says so (without it an unreachable server fails the run)\n"
           "  --epoch SECONDS  the host's clock starts there (seconds since 1970 UTC); default: the wall clock\n"
           "  --store ANSWER   how the phone's store answers a purchase: \"approve\" (default) completes it,\n"
           "                   \"cancel\" is the player cancelling it, \"fail\" a purchase that cannot start\n"
           "                   (the purchase scenario sets each in turn)\n"
           "  --video ANSWER   how an incentivised video ends: \"complete\" (default) plays it and its reward\n"
           "                   arrives, \"refuse\" is a video that does not start (the video scenario sets each)\n"
           "  --social ACCOUNT the phone's social network account: \"connected\" (default) has one, which\n"
           "                   connects and gives its user, friends and requests; \"none\" has none, and\n"
           "                   connecting fails (the social scenario tries \"none\" first, then connects)\n"
           "exit codes: 0 every check passed, 1 a check failed, 2 bad arguments or set-up, 3 watchdog\n";
}

// Ends the process when the run takes too long in real time: a hang must not outlive a test.
class Watchdog
{
public:
    // The countdown begins as soon as the object exists. stop() has to be called before the object
    // is destroyed, since destroying a std::thread that is still joinable terminates the process.
    explicit Watchdog(int seconds)
    {
        m_thread = std::thread([this, seconds]() {
            std::unique_lock<std::mutex> lock(m_mutex);
            // With the predicate, wait_for returns true once m_done is set, even if stop() ran
            // before this thread began waiting, and false only when the time is up. A spurious
            // wake-up finds m_done false and goes on waiting.
            if (m_cv.wait_for(lock, std::chrono::seconds(seconds), [this]() { return m_done; }))
                return;
            // Written with stdio and not std::cout, because main points std::cout at the log
            // during the run and this line has to reach standard output. The flush is explicit
            // since `_Exit` is not bound to flush stdio buffers.
            std::fprintf(stdout, "FAILED: the run did not end within %d s (watchdog)\n", seconds);
            std::fflush(stdout);
            std::fprintf(stderr, "glazons-app: the watchdog ended the run after %d s\n", seconds);
            // Ends the process from this thread without waiting for the main one, which may be the
            // one that hangs. Destructors and atexit handlers are skipped, so none of them can
            // block the exit.
            std::_Exit(kExitWatchdog);
        });
    }
    // Once this returns, the timeout can no longer end the process, because the thread has been
    // joined. A second call does no harm: the thread is then no longer joinable.
    void stop()
    {
        {
            // Setting the flag under the mutex keeps the wake-up from falling between the waiter's
            // test of m_done and its sleep. A lost wake-up would leave the join below waiting for
            // the rest of the timeout. The inner block releases the mutex before the notify, so
            // the woken thread can take it at once.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_cv.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    // Shared by the thread that calls stop() and the watchdog thread; read and written only with
    // m_mutex held.
    bool m_done = false;
    std::thread m_thread;
};

// Only the owner may read the copy: it holds the settings' salts and constants.
bool writePrivateFile(const std::string& path, const std::string& text)
{
    // A copy that does not exist yet is the normal case on a first run, so the result of the
    // removal is not looked at.
    std::error_code ignored;
    // The umask counts only when a file is created. Truncating a copy left by an earlier run would
    // keep that file's old permissions, so it is removed first.
    std::filesystem::remove(path, ignored);
    // With 077 masked out, the stream's usual 0666 becomes 0600. The mask belongs to the whole
    // process, so it is put back right after the open; main calls this before it starts any
    // thread.
    const mode_t previous = umask(077);
    std::ofstream file(path, std::ios::out | std::ios::trunc | std::ios::binary);
    umask(previous);
    if (!file.is_open())
        return false;
    file << text;
    // Closing flushes what is still buffered, so a full disk may show only here. Testing fail()
    // after the close covers both the write and the flush.
    file.close();
    return !file.fail();
}

} // namespace

// Works in a fixed order: read the arguments, check them and the files they name, prepare the data
// folder, write the settings copy, start the watchdog, play the scenario, exit. Up to the watchdog
// a problem returns directly; after it, every path runs down to stop() and the final `_Exit`.
int main(int argc, char** argv)
{
    AppOptions options;
    options.settingsFile = std::string(KV_APP_SOURCE_DIR) + "/data/settings/glazons-settings.json";
    options.dataDir = std::string(KV_APP_BUILD_DIR) + "/glazons-app-data";
    options.jvm = korvane::apprun::jvmBuiltIn();
    std::string server;
    std::string frameReport;
    bool fresh = false;
    int watchdogSeconds = 120;
    std::vector<std::string> roots;

    // A repeated option overwrites its earlier value, so the last one wins; --assets is the
    // exception and adds a root each time.
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // Takes the argument after the option and moves i past it, so the loop does not read it as
        // an option. It is taken as it stands, even with a leading dash, which is how "--seed -1"
        // reaches the seed's own check. An empty value counts as missing.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
            {
                std::cerr << "glazons-app: " << arg << " needs a value\n";
                // A lambda cannot return from main, so it exits here; no thread has been started
                // and no file touched yet.
                std::exit(kExitUsage);
            }
            into = argv[++i];
        };
        std::string text;
        if (arg == "--help" || arg == "-h")
        {
            usage(std::cout);
            return 0;
        }
        else if (arg == "--settings")
            value(options.settingsFile);
        else if (arg == "--server")
            value(server);
        else if (arg == "--ca")
            value(options.caFile);
        else if (arg == "--data-dir")
            value(options.dataDir);
        else if (arg == "--journal")
            value(options.journalFile);
        else if (arg == "--frame-report")
            value(frameReport);
        else if (arg == "--assets")
        {
            value(text);
            roots.push_back(text);
        }
        else if (arg == "--expect")
        {
            value(options.expect);
            if (options.expect != "level" && options.expect != "map")
            {
                std::cerr << "glazons-app: --expect takes \"level\" or \"map\"\n";
                return kExitUsage;
            }
        }
        else if (arg == "--watchdog")
        {
            value(text);
            char* end = nullptr;
            const long seconds = std::strtol(text.c_str(), &end, 10);
            // In "12s" the parse stops at the s, so `*end` is not the terminator and the value is
            // refused; text without digits leaves end at the start. A number too large for long is
            // clamped to its limit, which the 3600 bound then refuses.
            if (end == text.c_str() || *end != '\0' || seconds < 1 || seconds > 3600)
            {
                std::cerr << "glazons-app: --watchdog takes whole seconds from 1 to 3600\n";
                return kExitUsage;
            }
            watchdogSeconds = static_cast<int>(seconds);
        }
        else if (arg == "--seed")
        {
            value(text);
            char* end = nullptr;
            options.seed = std::strtoull(text.c_str(), &end, 10);
            // strtoull accepts a minus sign and wraps the result: "-1" would become
            // 18446744073709551615. The sign is therefore looked for in the text itself.
            if (end == text.c_str() || *end != '\0' || text[0] == '-')
            {
                std::cerr << "glazons-app: --seed takes a whole number\n";
                return kExitUsage;
            }
        }
        else if (arg == "--scenario")
        {
            value(options.scenario);
            if (!korvane::apprun::isScenarioName(options.scenario))
            {
                std::cerr << "glazons-app: --scenario: there is no scenario \"" << options.scenario
                          << "\" (see --help)\n";
                return kExitUsage;
            }
        }
        else if (arg == "--epoch")
        {
            value(text);
            char* end = nullptr;
            const long long seconds = std::strtoll(text.c_str(), &end, 10);
            // From 2001 to 2100: a clock the server's times and the timers can take.
            if (end == text.c_str() || *end != '\0' || seconds < 978307200LL || seconds > 4102444800LL)
            {
                std::cerr << "glazons-app: --epoch takes whole seconds since 1970 from 978307200 to 4102444800\n";
                return kExitUsage;
            }
            // The clock's start is kept in microseconds: 978307200 becomes 978307200000000. The
            // upper bound gives about 4.1e15, far inside int64_t.
            options.startMicros = static_cast<int64_t>(seconds) * 1000000;
        }
        else if (arg == "--store")
        {
            value(options.store);
            // The accepted words are decided by the host store's own class, and likewise for
            // --video and --social below; the messages here only repeat them.
            if (!korvane::apprun::AppHostStore::isAnswer(options.store))
            {
                std::cerr << "glazons-app: --store takes \"approve\", \"cancel\" or \"fail\"\n";
                return kExitUsage;
            }
        }
        else if (arg == "--video")
        {
            value(options.video);
            if (!korvane::apprun::AppHostVideo::isAnswer(options.video))
            {
                std::cerr << "glazons-app: --video takes \"complete\" or \"refuse\"\n";
                return kExitUsage;
            }
        }
        else if (arg == "--social")
        {
            value(options.social);
            if (!korvane::apprun::AppHostSocial::isAnswer(options.social))
            {
                std::cerr << "glazons-app: --social takes \"connected\" or \"none\"\n";
                return kExitUsage;
            }
        }
        else if (arg == "--offline")
            options.offline = true;
        else if (arg == "--fresh")
            fresh = true;
        else if (arg == "--jvm")
            options.jvm = true;
        else if (arg == "--no-jvm")
            options.jvm = false;
        else
        {
            std::cerr << "glazons-app: unknown argument " << arg << "\n";
            usage(std::cerr);
            return kExitUsage;
        }
    }
    // Tested after the loop, so only the final choice counts: "--jvm --no-jvm" is accepted in a
    // build without a JDK.
    if (options.jvm && !korvane::apprun::jvmBuiltIn())
    {
        std::cerr << "glazons-app: --jvm: this program was built without a JDK\n";
        return kExitUsage;
    }
    // Roots given with --assets replace the default list altogether; they are not added to it.
    options.assetRoots =
        roots.empty() ? korvane::apprun::defaultAssetRoots(KV_APP_BUILD_DIR, KV_APP_SOURCE_DIR) : roots;

    // The arguments are checked before the data folder is touched: a usage error empties nothing and
    // leaves no folder behind.
    std::error_code unusable;
    // The error_code overload does not throw: a path that cannot be examined gives false and is
    // reported like a missing file.
    if (!options.caFile.empty() && !std::filesystem::is_regular_file(options.caFile, unusable))
    {
        std::cerr << "glazons-app: --ca " << options.caFile << ": no such file\n";
        return kExitUsage;
    }
    for (const std::string& root : roots)
        if (!std::filesystem::is_directory(root, unusable))
        {
            std::cerr << "glazons-app: --assets " << root << ": no such folder\n";
            return kExitUsage;
        }
    if (!options.journalFile.empty())
    {
        // A bare name such as "run.tsv" has an empty parent path, meaning the current folder, so
        // there is nothing to check.
        const std::filesystem::path folder = std::filesystem::path(options.journalFile).parent_path();
        if (!folder.empty() && !std::filesystem::is_directory(folder, unusable))
        {
            std::cerr << "glazons-app: --journal " << options.journalFile << ": no such folder\n";
            return kExitUsage;
        }
    }
    std::string settingsText;
    // An empty answer means the file is usable. The call also receives settingsText, which the
    // --server step below edits, so the file is not read again there.
    const std::string settingsProblem = korvane::apprun::settingsFileProblem(options.settingsFile, settingsText);
    if (!settingsProblem.empty())
    {
        std::cerr << "glazons-app: " << settingsProblem << "\n";
        return kExitUsage;
    }
    std::string settingsCopy;
    if (!server.empty())
    {
        std::string why;
        // The new text is made here but written only once the data folder exists, so a refused URL
        // ends the run with nothing changed on disk.
        settingsCopy = korvane::apprun::settingsWithServer(settingsText, server, why);
        if (settingsCopy.empty())
        {
            std::cerr << "glazons-app: " << why << "\n";
            return kExitUsage;
        }
    }

    // A trailing slash would put the settings copy inside the data folder.
    while (options.dataDir.size() > 1 && options.dataDir.back() == '/')
        options.dataDir.pop_back();
    std::error_code error;
    if (fresh)
        std::filesystem::remove_all(options.dataDir, error);
    // A folder that already exists is no error, which is what lets data carry over between runs.
    // The call returns false in that case, so failure is judged by the error code and by
    // is_directory.
    std::filesystem::create_directories(options.dataDir, error);
    if (error || !std::filesystem::is_directory(options.dataDir))
    {
        std::cerr << "glazons-app: the data folder " << options.dataDir << " cannot be made\n";
        return kExitUsage;
    }

    if (!settingsCopy.empty())
    {
        const std::string& copy = settingsCopy;
        // For the data folder "/tmp/run" the copy is "/tmp/run.settings.json". From here on the
        // scenario is given the copy, and the file named by --settings stays as it was.
        options.settingsFile = options.dataDir + ".settings.json";
        if (!writePrivateFile(options.settingsFile, copy))
        {
            std::cerr << "glazons-app: the settings copy " << options.settingsFile << " cannot be written\n";
            return kExitUsage;
        }
    }

    // Started after the set-up, so the time limit covers the scenario and the frame report but not
    // the argument checks.
    Watchdog watchdog(watchdogSeconds);
    std::cout << "glazons-app: data folder " << options.dataDir << (fresh ? " (fresh)" : "") << ", Java stand-in "
              << (options.jvm ? "in a VM" : "off") << ", seed " << options.seed << ", scenario "
              << options.scenario << (options.offline ? " (offline)" : "") << "\n";
    // The play driver traces every step on standard output: that goes to the log, and standard output
    // keeps only the run's own lines.
    std::ostream out(std::cout.rdbuf());
    // `out` took over the standard output buffer on the line before; swapped round, both streams
    // would end in the log.
    std::cout.rdbuf(std::cerr.rdbuf());
    stage::FrameRecorder recorder;
    if (!frameReport.empty())
        recorder.start();
    int status = korvane::apprun::AppScenario(options, out).run();
    if (!frameReport.empty())
    {
        // Recording is stopped before the frames are read for the report.
        recorder.stop();
        std::string why;
        if (!stage::FrameReport(recorder.frames()).write(frameReport, why))
        {
            std::cerr << "glazons-app: " << why << "\n";
            // A report that was asked for and could not be written fails the run, even when every
            // check passed.
            status = kExitFailed;
        }
    }
    out.flush();
    // Stopped only after the report is written and `out` is flushed, so a hang in either still
    // ends the run. The leak check below is no longer timed.
    watchdog.stop();
    std::cout.flush();
    // `_Exit` may drop whatever stdio still holds, so both streams are flushed by hand.
    std::fflush(stdout);
    std::fflush(stderr);
    int code = status == 0 ? 0 : kExitFailed;
#ifdef KV_APP_LEAK_CHECK
    // _Exit skips the leak check the sanitizer runs at exit: it runs here, and a leak fails the run.
    if (__lsan_do_recoverable_leak_check() != 0)
    {
        // Printed with stdio because std::cout still writes to the log at this point. The
        // recoverable form of the check returns its result and lets the process go on, so the exit
        // code can be set here.
        std::fprintf(stdout, "FAILED: LeakSanitizer found leaks (see the log)\n");
        std::fflush(stdout);
        code = kExitFailed;
    }
#endif
    // The app's services and threads live until the process ends, as on a device: no destructors.
    std::_Exit(code);
}
