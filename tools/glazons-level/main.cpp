// Plays one level file on the board engine from the command line: builds the level through the
// engine's factories, fills the board with the board initializer, then plays scripted or automatic
// moves, replaying every computed play event by event through the play driver.
//
//   glazons-level [--level FILE] [--seed N] [--moves N] [--swap x1,y1:x2,y2]... [--tap x,y]...
//               [--booster POS]... [--auto N] [--quiet] [--json] [--game [--defs DIR]] [--checks]
//   glazons-level --stage [--level FILE] [--seed N] [--moves N] [--swap x1,y1:x2,y2]... [--auto N] [--quiet]
//   glazons-level --server URL [--ca FILE] --world W --level-number L [--package NAME] [--settings FILE] [--data-dir DIR]
//               [--timeout S] [the play options above but --level]
//
// Without arguments it plays the default sample level automatically. With --server the level comes
// from the game server's catalogue and its result is recorded and posted. The exit codes are listed
// in the usage text.

#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/DataModels/KVLevelDataModel.h"
#include "collapse/DataModels/KVLevelDataSource.h"
#include "collapse/DataModels/KVLevelLimit.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVBoardInitializer.h"
#include "collapse/KVCollapseFactory.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVGameDefinition.h"
#include "collapse/KVMatchFactory.h"
#include "collapse/KVPowerupSwapConfigurator.h"
#include "collapse/KVRemovePiece.h"
#include "collapse/KVSwap.h"
#include "collapse/Utility/KVCellUtility.h"
#include "collapse/Utility/KVGameHistory.h"
#include "level/KVLevelId.h"
#include "network/KVServerUrl.h"
#include "data/KVJsonValueFormatter.h"
#include "platform/system/AndroidLog.h"
#include "platform/system/Random.h"
#include "tools/glazons-level/KVLevelRunnerServer.h"
#include "utility/KVAssertException.h"
#include "utility/KVAssertHandler.h"
#include "tools/glazons-level/KVLevelRunnerSupport.h"
#include "tools/glazons-level/KVStageRunner.h"
#include "platform/stage/FrameRecorder.h"
#include "platform/stage/FrameReport.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace korvane;
using namespace korvane::collapse;

namespace {

// Relative to the repository root; defaultPath turns it into a path that can be read from where
// the program was started.
constexpr const char* kDefaultLevel = "data/levels/sample_score.json";
// The game's static definitions: the folder that holds "ProtoData/".
constexpr const char* kDefaultDefinitions = "data/assets";
// However the level is made, a run ends after this many plays.
constexpr int kDefaultMaxPlays = 200;
// The largest value --moves and --auto accept. run also uses it as the number of automatic moves
// when nothing is scripted, where in practice --moves or the end of the level stops play first.
constexpr int kHardMaxPlays = 100000;

// The exit codes, as the usage text lists them.
constexpr int kExitPlayed = 0;
// parseOptions returns the same value as a plain 2, so the two have to stay equal.
constexpr int kExitBadInput = 2;
constexpr int kExitServer = 3;
// Returned for a check that threw under --checks and also for a stage run that collected faults.
constexpr int kExitFailedCheck = 4;
constexpr int kExitRefusedScript = 5;

// Filled by parseOptions and completed later: main sets the default definitions folder, run the
// default level and the final number of automatic moves. Code that is called from run can count on
// autoMoves being zero or more.
struct Options
{
    // Empty stands for the default sample level. It cannot be given together with --server.
    std::string level;
    unsigned long long seed = 1;
    int maxPlays = kDefaultMaxPlays;
    int autoMoves = -1; // -1: automatic play when nothing is scripted
    bool quiet = false;
    bool json = false;
    bool game = false;
    bool checks = false;
    // Set along with each --booster entry, so the checks after parsing need not search the script
    // for one.
    bool boosterShots = false;
    bool stage = false;
    // Empty means that no frames are recorded.
    std::string frameReport;
    std::string definitions;
    // Swaps, taps and booster shots share one list, which is how their order on the command line
    // is kept.
    std::vector<levelrunner::ScriptedAction> script;
    bool fromServer = false;
    levelrunner::ServerOptions server;
};

// The stream is a parameter because --help prints to standard output while an unknown option
// prints the same text to standard error.
void usage(std::ostream& out)
{
    out << "usage: glazons-level [--level FILE] [--seed N] [--moves N] [--swap x1,y1:x2,y2]... [--tap x,y]...\n"
           "                   [--booster POS]... [--auto N] [--quiet] [--json] [--game [--defs DIR]] [--checks]\n"
           "       glazons-level --stage [--level FILE] [--seed N] [--moves N] [--swap x1,y1:x2,y2]... [--auto N] [--quiet]\n"
           "                   [--frame-report FILE]\n"
           "  --level FILE   the level file to play (default: " << kDefaultLevel << ")\n"
           "  --seed N       seed of every random source, for repeatable runs (default 1)\n"
           "  --moves N      play at most N plays (default " << kDefaultMaxPlays << ")\n"
           "  --swap A:B     a scripted swap of the pieces at A and B (x,y from the bottom left), in order with\n"
           "                 --tap and --booster; one the engine refuses (outside the grid, not neighbours, not\n"
           "                 swappable) or swaps back for making no match is said on standard error, counts as\n"
           "                 refused and makes the exit code 5\n"
           "  --tap x,y      a scripted removal of the piece at x,y (costs no move); outside the grid or on an\n"
           "                 empty cell it is refused as a swap is\n"
           "  --booster POS  with --game: a scripted shot of the bar's cannon at POS (from 0), in order with\n"
           "                 --swap and --tap; skipped when that cannon is not ready; after the shot the\n"
           "                 cannon moves on to its next level\n"
           "  --auto N       then N moves chosen at random among the possible ones (default: play until the\n"
           "                 level ends when nothing is scripted)\n"
           "  --quiet        print only the result\n"
           "  --json         print only the result, as JSON\n"
           "  --game         play by the game's own rules: its powerups, swap combinations, special pieces,\n"
           "                 goals and the between-moves play after every valid swap\n"
           "  --defs DIR     the folder of the game's static definitions (it holds \"ProtoData/\") for --game\n"
           "                 (default: " << kDefaultDefinitions << ")\n"
           "  --checks       a failed check stops the run with exit code 4 instead of taking its fallback\n"
           "  --stage        play on the headless stage through the level scene and the generic presentations:\n"
           "                 each --swap (neighbours only) and automatic move is a drag on the board view, the\n"
           "                 virtual clock runs frame by frame until the play driver is idle; prints the\n"
           "                 presentations run, the simulated time and the result; a presentation completed\n"
           "                 twice or never, a wait of 30 simulated seconds, or piece nodes or a shown score\n"
           "                 that left the engine's make the exit code 4 (not with --tap, --booster or --json;\n"
           "                 with --server the result is recorded and posted); with --game through the game's\n"
           "                 level and board controllers, to the win after the end-of-level celebration or\n"
           "                 to the loss (a reached limit or a board without moves is given up)\n"
           "  --frame-report FILE  with --stage: writes the CPU time of every frame, the worst frames with what\n"
           "                 they did, and their plot beside it (FILE's name with .svg)\n"
           "usage: glazons-level --server URL [--ca FILE] --world W --level-number L [--package NAME]\n"
           "                   [--settings FILE] [--data-dir DIR] [--timeout S] [the play options above but --level]\n"
           "  --server URL   sign in to the game server, refresh the level files, play level W-L from the\n"
           "                 cache, record its result and post it\n"
           "  --ca FILE      the certificate authority of an HTTPS server\n"
           "  --world W      the world of the level to play\n"
           "  --level-number L  the level's number in its world\n"
           "  --package NAME the game's package name, in the URLs and the sign-in (default: the settings\n"
           "                 file's, else the environment's GLAZONS_PACKAGE)\n"
           "  --settings FILE the app's settings file (data/settings/glazons-settings.json holds the local\n"
           "                 server's values): package, signing and salts come from it, the store's salt\n"
           "                 bound to the device id as in the app\n"
           "  --data-dir DIR where progress, configuration, level files and the device id are kept (default: a\n"
           "                 fresh temporary directory, removed at the end); each folder is a player of its own\n"
           "  --timeout S    the longest wait for any one answer of the server (default 20)\n"
           "  Without --settings the signing settings and salts are read from the environment:";
    // The list of names ends with a null pointer, not with a count.
    for (const char* const* name = levelrunner::kServerSettingNames; *name != nullptr; ++name)
        out << " " << *name;
    out << "\n"
           "exit codes:\n"
           "  0  the level was played (won, out of moves, no move left or stopped at --moves)\n"
           "  2  bad options, or a level or --defs folder that cannot be loaded or played\n"
           "  3  server mode: the server could not be reached, refused a request or sent a bad answer\n"
           "  4  with --checks: a check failed\n"
           "  5  a scripted --swap or --tap was refused\n";
}

// Accepts a text only if all of it is a decimal number within low and high: "12" passes, "12x" is
// refused because parsing stops at the x, and null or empty text is refused first. The output is
// left alone on failure.
bool parseNumber(const char* text, long long low, long long high, long long& out)
{
    if (text == nullptr || *text == '\0')
        return false;
    char* end = nullptr;
    // strtoll sets errno when a number does not fit but never clears it, so an older error would
    // otherwise be taken for an overflow.
    errno = 0;
    long long value = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || value < low || value > high)
        return false;
    out = value;
    return true;
}

// Returns 0 to go on, else the exit code.
int parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        std::string arg = argv[i];
        // Takes the argument after the current one and moves the loop's index along, so that it is
        // not read again as an option. It is taken as it stands, even if it starts with a dash.
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc)
            {
                std::cerr << "glazons-level: " << name << " needs a value\n";
                return nullptr;
            }
            return argv[++i];
        };
        long long number = 0;
        if (arg == "--help" || arg == "-h")
        {
            usage(std::cout);
            // Zero already means "go on", so -1 tells main to stop and report success.
            return -1;
        }

        if (arg == "--quiet")
            options.quiet = true;
        else if (arg == "--json")
            options.json = true;
        else if (arg == "--game")
            options.game = true;
        else if (arg == "--checks")
            options.checks = true;
        else if (arg == "--stage")
            options.stage = true;
        else if (arg == "--frame-report")
        {
            const char* text = value("--frame-report");
            if (text == nullptr)
                return 2;
            options.frameReport = text;
        }
        else if (arg == "--defs")
        {
            const char* text = value("--defs");
            if (text == nullptr)
                return 2;
            options.definitions = text;
        }
        else if (arg == "--level")
        {
            const char* text = value("--level");
            if (text == nullptr)
                return 2;
            options.level = text;
        }
        else if (arg == "--server" || arg == "--ca" || arg == "--package" || arg == "--data-dir" || arg == "--settings")
        {
            // These options differ only in where their text goes, so the value is fetched once and
            // then sorted by name.
            const char* text = value(arg.c_str());
            if (text == nullptr)
                return 2;
            if (arg == "--server")
            {
                options.fromServer = true;
                options.server.url = text;
            }
            else if (arg == "--ca")
                options.server.caFile = text;
            else if (arg == "--package")
                options.server.package = text;
            else if (arg == "--settings")
                options.server.settingsFile = text;
            else
                options.server.dataDir = text;
        }
        else if (arg == "--world" || arg == "--level-number" || arg == "--timeout")
        {
            const char* text = value(arg.c_str());
            // The upper bounds keep the number within an int, so the casts below lose nothing.
            // World and level number may be 0.
            long long low = arg == "--timeout" ? 1 : 0;
            long long high = arg == "--timeout" ? 3600 : INT_MAX;
            if (!parseNumber(text, low, high, number))
            {
                std::cerr << "glazons-level: " << arg << " needs a number from " << low << " to " << high << "\n";
                return 2;
            }
            if (arg == "--world")
                options.server.world = static_cast<int>(number);
            else if (arg == "--level-number")
                options.server.levelNumber = static_cast<int>(number);
            else
                options.server.timeoutSeconds = static_cast<int>(number);
        }
        else if (arg == "--seed" || arg == "--moves" || arg == "--auto")
        {
            const char* text = value(arg.c_str());
            long long low = arg == "--seed" ? 0 : 0;
            // A seed may use the whole positive range of the parser's signed type, whereas the two
            // counts end at kHardMaxPlays.
            long long high = arg == "--seed" ? LLONG_MAX : kHardMaxPlays;
            if (!parseNumber(text, low, high, number))
            {
                std::cerr << "glazons-level: " << arg << " needs a number from " << low << " to " << high << "\n";
                return 2;
            }
            if (arg == "--seed")
                options.seed = static_cast<unsigned long long>(number);
            else if (arg == "--moves")
                options.maxPlays = static_cast<int>(number);
            else
                options.autoMoves = static_cast<int>(number);
        }
        else if (arg == "--booster")
        {
            const char* text = value("--booster");
            // Only the form of the position is checked here; whether a cannon stands there is not
            // known before the level is set up.
            if (!parseNumber(text, 0, 1000, number))
            {
                std::cerr << "glazons-level: --booster needs a bar position from 0 to 1000\n";
                return 2;
            }
            levelrunner::ScriptedAction action;
            action.booster = true;
            action.boosterPosition = static_cast<int>(number);
            options.script.push_back(action);
            options.boosterShots = true;
        }
        else if (arg == "--swap" || arg == "--tap")
        {
            const char* text = value(arg.c_str());
            levelrunner::ScriptedAction action;
            // The null test has to come first, since value returns null when the option is the
            // last argument.
            if (text == nullptr || !levelrunner::parseAction(arg == "--swap", text, action))
            {
                std::cerr << "glazons-level: " << arg << " needs " << (arg == "--swap" ? "x1,y1:x2,y2" : "x,y") << "\n";
                return 2;
            }
            options.script.push_back(action);
        }
        else
        {
            std::cerr << "glazons-level: unknown option " << arg << "\n";
            usage(std::cerr);
            return 2;
        }
    }
    // The options are checked against each other only after all of them have been read, so their
    // order on the command line does not matter.
    if (options.fromServer)
    {
        // An empty answer means that the address can be used; otherwise it is the end of the
        // sentence printed below.
        const std::string problem = network::ServerUrl::problem(options.server.url);
        if (!problem.empty())
        {
            std::cerr << "glazons-level: the --server address " << problem << "\n";
            return 2;
        }
    }
    // A certificate authority that cannot be read would only show as a failed sign-in.
    std::error_code unreadable;
    // Two tests for two cases: a folder or a path that does not exist fails the first, a file
    // without read permission the second. The error code keeps the first from throwing.
    if (!options.server.caFile.empty() && (!std::filesystem::is_regular_file(options.server.caFile, unreadable) ||
                                           access(options.server.caFile.c_str(), R_OK) != 0))
    {
        std::cerr << "glazons-level: --ca " << options.server.caFile << ": no such readable file\n";
        return 2;
    }
    // Parsing lets no negative number through, so a value below zero can only mean that the option
    // was not given.
    if (options.fromServer && (options.server.world < 0 || options.server.levelNumber < 0))
    {
        std::cerr << "glazons-level: --server needs --world and --level-number\n";
        return 2;
    }
    if (!options.definitions.empty() && !options.game)
    {
        std::cerr << "glazons-level: --defs needs --game\n";
        return 2;
    }
    // Only the game's cannons fire and charge.
    if (options.boosterShots && !options.game)
    {
        std::cerr << "glazons-level: --booster needs --game\n";
        return 2;
    }
    if (options.stage)
    {
        // Everything that is not a swap counts here, booster shots included.
        bool taps = false;
        for (const levelrunner::ScriptedAction& action : options.script)
            taps = taps || !action.swap;
        if (options.boosterShots || taps || options.json)
        {
            std::cerr << "glazons-level: --stage excludes --tap, --booster and --json\n";
            return 2;
        }
    }
    if (!options.frameReport.empty() && !options.stage)
    {
        std::cerr << "glazons-level: --frame-report needs --stage\n";
        return 2;
    }
    if (options.fromServer && !options.level.empty())
    {
        std::cerr << "glazons-level: --level and --server exclude each other\n";
        return 2;
    }
    if (!options.fromServer && (!options.server.caFile.empty() || options.server.world >= 0 ||
                                options.server.levelNumber >= 0))
    {
        std::cerr << "glazons-level: --ca, --world and --level-number need --server\n";
        return 2;
    }
    return 0;
}

// A wait that ran out may leave requests under way: leave at once rather than wait for them.
[[noreturn]] void leaveNow(int code)
{
    // _Exit runs no destructors and no exit handlers and need not write out buffers, so this is
    // done by hand first. For the same reason callers that have a temporary folder discard it
    // before they come here.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(code);
}

// Says every refused scripted play on standard error; the exit code of a played level.
int reportRefusals(const levelrunner::RunSummary& summary)
{
    for (const std::string& line : summary.refusedScript)
        std::cerr << "glazons-level: " << line << "\n";
    return summary.refusedScript.empty() ? kExitPlayed : kExitRefusedScript;
}

// The catalogued level played on the stage, its result recorded and posted as a played level's.
int playStageFromServer(Options& options, levelrunner::ServerRun& run, const data::Value& root)
{
    std::string name =
        std::to_string(options.server.world) + "-" + std::to_string(options.server.levelNumber) + " from " + options.server.url;
    const level::LevelId id(options.server.world, options.server.levelNumber);
    // The result stream takes over the real output buffer before std::cout is pointed elsewhere,
    // so it still prints while the trace is silenced.
    std::ostream result(std::cout.rdbuf());
    // A file stream that was never opened swallows whatever is written to it. The failed writes
    // mark std::cout as bad, and setting its buffer back with rdbuf clears that state again.
    std::ofstream nowhere;
    std::streambuf* traceBuffer = std::cout.rdbuf();
    std::cout.rdbuf(nowhere.rdbuf());
    // Passing the id makes the scene load the level from the catalogue that prepare has filled,
    // and the run's recorder follows the play as it happens.
    levelrunner::StageSummary stage = levelrunner::playOnStage(root, name, options.script, options.autoMoves,
                                                               options.maxPlays, options.seed, &id, run.recorder(),
                                                               options.game, options.definitions);
    std::cout.rdbuf(traceBuffer);
    // A level that could not be staged is neither recorded nor posted.
    if (!stage.error.empty())
    {
        std::cerr << "glazons-level: " << stage.error << "\n";
        return kExitBadInput;
    }
    // Recorded before anything is printed, because the text below includes the outcome. The result
    // is shown even if the recording failed, and the exit code then speaks of the server and not
    // of the stage's faults.
    bool recorded = run.record(levelrunner::runSummaryOf(stage, options.seed));
    if (!options.quiet)
        result << levelrunner::stageSummaryText(stage) << levelrunner::outcomeText(run.outcome()) << std::flush;
    else
        result << "result: " << stage.result << "\n" << std::flush;
    if (!recorded)
    {
        std::cerr << "glazons-level: " << run.error() << "\n";
        // After a timeout a request may still be running, and an ordinary return would destroy the
        // run while it does.
        if (run.timedOut())
        {
            run.discardTemporaryDir();
            leaveNow(kExitServer);
        }
        return kExitServer;
    }
    for (const std::string& fault : stage.faults)
        std::cerr << "glazons-level: " << fault << "\n";
    return stage.faults.empty() ? kExitPlayed : kExitFailedCheck;
}

// Signs in and fetches the level first, plays it second and records it last. The one ServerRun
// spans all three steps, since it holds the error, the recorder and the outcome.
int playFromServer(Options& options)
{
    levelrunner::ServerRun run(options.server);
    // Any value but a map means that the preparation failed, with the reason in run.error().
    data::Value root = run.prepare();
    if (root.getType() != data::Value::kMap)
    {
        std::cerr << "glazons-level: " << run.error() << "\n";
        if (run.timedOut())
        {
            run.discardTemporaryDir();
            leaveNow(kExitServer);
        }
        return kExitServer;
    }

    // Branches off before the output is redirected, as the stage version does that itself.
    if (options.stage)
        return playStageFromServer(options, run, root);

    std::ostream result(std::cout.rdbuf());
    std::ofstream nowhere;
    std::streambuf* traceBuffer = std::cout.rdbuf();
    // Without --quiet or --json the engine's trace stays visible between the lines of the result.
    if (options.quiet || options.json)
        std::cout.rdbuf(nowhere.rdbuf());
    std::string name =
        std::to_string(options.server.world) + "-" + std::to_string(options.server.levelNumber) + " from " + options.server.url;
    levelrunner::RunSummary summary;
    // Seeded after the network work, so that a level plays alike from the server and from its file.
    platform::random::seedAll(options.seed);
    {
        // The inner block destroys the engine before std::cout gets its buffer back, so anything
        // printed while it is taken down is silenced as well.
        levelrunner::Engine engine(options.game, options.definitions);
        summary = levelrunner::playLevel(engine, root, name, options.script, options.autoMoves, options.maxPlays,
                                         options.quiet || options.json ? nullptr : &result, run.recorder());
    }
    std::cout.rdbuf(traceBuffer);
    if (!summary.error.empty())
    {
        std::cerr << "glazons-level: " << summary.error << "\n";
        return 2;
    }
    // playLevel is not told the seed, so it is entered here, before the summary is recorded and
    // printed.
    summary.seed = options.seed;
    bool recorded = run.record(summary);
    if (options.json)
        result << levelrunner::outcomeJson(summary, run.outcome()) << std::endl;
    else
        result << levelrunner::summaryText(summary) << levelrunner::outcomeText(run.outcome()) << std::flush;
    // A failed recording takes precedence over refused scripted plays, which are then not listed.
    if (!recorded)
    {
        std::cerr << "glazons-level: " << run.error() << "\n";
        if (run.timedOut())
        {
            run.discardTemporaryDir();
            leaveNow(kExitServer);
        }
        return kExitServer;
    }
    return reportRefusals(summary);
}

// The default level is found from the working directory (scripts/run starts at the repository
// root) or from the program's place in the build tree.
std::string defaultPath(const char* relative)
{
    // A readable path from the working directory wins. Only then is the program's own location
    // tried.
    if (access(relative, R_OK) == 0)
        return relative;
    char self[4096];
    // readlink adds no terminating zero, so one byte of the buffer is kept back for it.
    ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (length > 0)
    {
        self[length] = '\0';
        std::string dir(self);
        // Drops the program's name and then one folder at a time. For /r/build/tools/x/prog it
        // tries /r/build/tools/x, /r/build/tools, /r/build and /r, and takes the first that holds
        // the file.
        for (int up = 0; up < 4; ++up)
        {
            size_t slash = dir.rfind('/');
            if (slash == std::string::npos)
                break;
            dir.erase(slash);
            std::string candidate = dir + "/" + relative;
            if (access(candidate.c_str(), R_OK) == 0)
                return candidate;
        }
    }
    // With nothing found the short path is returned as it is, and the error comes from whoever
    // tries to load it.
    return relative;
}

std::string defaultLevelPath() { return defaultPath(kDefaultLevel); }

// Declared ahead because runReported calls it, while its definition stands at the end after main.
// The unnamed namespaces of one source file are all the same one, so both mean one function.
int run(Options& options);

} // namespace

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with a macro, Clang through __has_feature. The feature test has its
// own nested #if because a preprocessor that lacks __has_feature could not parse the call in a
// combined condition.
#define KV_RUNNER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV_RUNNER_ASAN 1
#endif
#endif

#ifdef KV_RUNNER_ASAN
// What the match factory keeps for the life of the process is no leak (as cmake/lsan-suppressions.txt
// says for the tests), so a run under AddressSanitizer ends with the run's own exit code.
extern "C" const char* __lsan_default_suppressions()
{
    // The sanitizer's runtime finds this function by its plain C name, so it has to stand outside
    // the unnamed namespace. Each line holds one pattern, matched against the functions in a
    // leak's call stack.
    return "leak:korvane::collapse::MatchFactory::getAssigner\n"
           "leak:korvane::collapse::MatchFactory::getPowerSwapAssigner\n"
           "leak:korvane::collapse::MatchFactory::getMatchGameDefinition\n";
}
#endif

namespace {

// The run, with its frames recorded and reported when --frame-report asks.
int runReported(Options& options)
{
    if (options.frameReport.empty())
        return run(options);
    stage::FrameRecorder recorder;
    recorder.start();
    // The recorder spans the whole run, loading and printing included, and is stopped before its
    // frames are read.
    const int code = run(options);
    recorder.stop();
    std::string why;
    if (!stage::FrameReport(recorder.frames()).write(options.frameReport, why))
    {
        std::cerr << "glazons-level: " << why << "\n";
        // A report that cannot be written only replaces a success: code 0 becomes 2, while a 5 for
        // a refused script stays 5.
        return code == kExitPlayed ? kExitBadInput : code;
    }
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    int parsed = parseOptions(argc, argv, options);
    // A negative value comes from --help and ends the program with 0.
    if (parsed != 0)
        return parsed < 0 ? 0 : parsed;
    // --quiet and --json keep the log's information lines off the output; warnings and errors stay.
    if (options.quiet || options.json)
        platform::log::setSink([](int priority, const std::string& tag, const std::string& text) {
            // Whatever ranks below a warning is dropped; what ranks above one is printed with the
            // mark of an error.
            if (priority < platform::log::kWarn)
                return;
            // One write per line: standard error is unbuffered, and a frame may warn hundreds of times.
            std::string line = priority == platform::log::kWarn ? "W/" : "E/";
            line += tag;
            line += ": ";
            line += text;
            // Some messages bring their own line end, so one is added only where it is absent.
            if (text.empty() || text.back() != '\n')
                line += '\n';
            std::cerr.write(line.data(), static_cast<std::streamsize>(line.size()));
            std::cerr.flush();
        });
    // Only the default folder is searched for. A folder given with --defs is used exactly as
    // written.
    if (options.game && options.definitions.empty())
        options.definitions = defaultPath(kDefaultDefinitions);
    if (options.game)
    {
        // Checked before the run starts, so a bad folder ends with one clear message instead of
        // failing halfway through a level.
        std::string unusable = levelrunner::unusableDefinitions(options.definitions);
        if (!unusable.empty())
        {
            std::cerr << "glazons-level: " << unusable << "\n";
            return kExitBadInput;
        }
    }
    // Without --checks a failed check takes its fallback and throws nothing, so no handler is
    // needed.
    if (!options.checks)
        return runReported(options);
    utility::AssertHandler::getInstance()->setAssertThrowsException(true);
    try
    {
        return runReported(options);
    }
    catch (const utility::AssertException& failure)
    {
        std::cerr << "glazons-level: check failed: " << failure.what() << "\n";
        // The check threw out of a play half made, whose objects nothing will release: leave at once,
        // so that a run under the leak checker ends with this code too.
        leaveNow(kExitFailedCheck);
    }
}

namespace {

// Plays a level file on the stage, the counterpart of playStageFromServer without recording or
// posting. The two null arguments ask playOnStage for a throwaway catalogue and a silent recorder.
int playStage(Options& options)
{
    std::string error;
    data::Value root = levelrunner::loadLevelFile(options.level, error);
    if (root.getType() != data::Value::kMap)
    {
        std::cerr << "glazons-level: " << error << "\n";
        return kExitBadInput;
    }
    // Tested before the scene is built, so that the reason can be named; the scene itself would
    // only report that it could not load the level.
    std::string unplayable = levelrunner::unplayableLevel(root);
    if (!unplayable.empty())
    {
        std::cerr << "glazons-level: " << unplayable << "\n";
        return kExitBadInput;
    }
    // The driver's trace of every step stays off the output.
    std::ostream result(std::cout.rdbuf());
    std::ofstream nowhere;
    std::streambuf* traceBuffer = std::cout.rdbuf();
    std::cout.rdbuf(nowhere.rdbuf());
    levelrunner::StageSummary summary =
        levelrunner::playOnStage(root, options.level, options.script, options.autoMoves, options.maxPlays, options.seed,
                                 nullptr, nullptr, options.game, options.definitions);
    // Restored before any return below, because the buffer in use until here dies with this
    // function.
    std::cout.rdbuf(traceBuffer);
    if (!summary.error.empty())
    {
        std::cerr << "glazons-level: " << summary.error << "\n";
        return kExitBadInput;
    }
    if (!options.quiet)
        result << levelrunner::stageSummaryText(summary) << std::flush;
    else
        result << "result: " << summary.result << "\n" << std::flush;
    // Faults are listed even with --quiet, as they explain the exit code.
    for (const std::string& fault : summary.faults)
        std::cerr << "glazons-level: " << fault << "\n";
    return summary.faults.empty() ? kExitPlayed : kExitFailedCheck;
}

// Settles the values left open by the options, then picks one of the three ways to play: stage,
// server or plain engine. A stage run from the server is not caught by the first branch; it goes
// through playFromServer.
int run(Options& options)
{
    if (options.stage && !options.fromServer)
    {
        // With no --auto the number depends on the script: without one it becomes 100000, which
        // amounts to playing until the level or --moves ends it, and with one it becomes 0, so
        // only the script is played.
        if (options.autoMoves < 0)
            options.autoMoves = options.script.empty() ? kHardMaxPlays : 0;
        if (options.level.empty())
            options.level = defaultLevelPath();
        return playStage(options);
    }
    if (options.autoMoves < 0)
        options.autoMoves = options.script.empty() ? kHardMaxPlays : 0;
    if (options.fromServer)
        return playFromServer(options);
    if (options.level.empty())
        options.level = defaultLevelPath();

    // Comes before the level is loaded and the engine is built, so both draw from the same start
    // on each run. The stage and server paths seed for themselves.
    platform::random::seedAll(options.seed);

    // The result goes to the real standard output; the engine's own trace goes to std::cout, which
    // --quiet and --json silence.
    std::ostream result(std::cout.rdbuf());
    std::ofstream nowhere;
    std::streambuf* traceBuffer = std::cout.rdbuf();
    if (options.quiet || options.json)
        std::cout.rdbuf(nowhere.rdbuf());

    std::string error;
    data::Value root = levelrunner::loadLevelFile(options.level, error);
    if (root.getType() != data::Value::kMap)
    {
        // The early return has to put the buffer back too, since the silent stream is local to
        // this function.
        std::cout.rdbuf(traceBuffer);
        std::cerr << "glazons-level: " << error << "\n";
        return kExitBadInput;
    }

    // The last argument is null when the output is to be silent, so playLevel has no stream for
    // its own lines and only the final summary is printed.
    levelrunner::Engine engine(options.game, options.definitions);
    levelrunner::RunSummary summary = levelrunner::playLevel(engine, root, options.level, options.script,
                                                             options.autoMoves, options.maxPlays,
                                                             options.quiet || options.json ? nullptr : &result);
    std::cout.rdbuf(traceBuffer);
    // A level that could not be played gives no summary, not even with --json; the reason goes to
    // standard error.
    if (!summary.error.empty())
    {
        std::cerr << "glazons-level: " << summary.error << "\n";
        return kExitBadInput;
    }
    summary.seed = options.seed;
    if (options.json)
        result << levelrunner::summaryJson(summary) << std::endl;
    else
        result << levelrunner::summaryText(summary) << std::flush;
    return reportRefusals(summary);
}

} // namespace
