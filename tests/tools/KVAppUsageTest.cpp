// The headless app's refusals of what it is given on its command line: each bad settings file and
// each malformed server address is a usage error (exit 2) in one line that names the cause, found
// before the data folder is touched, so that even --fresh empties nothing.
#include "tests/support/KVRunnerProcess.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace korvane::test {
namespace {

// Runs the built app as a child process through the shell and judges it by its exit code and its
// printed output. Both tests are skipped when the app isn't built. Each makes a temporary folder,
// runs the app once for every row of a table of bad arguments, and looks at the data folder after
// each run: the first test starts with a filled one that must survive, the second with none and
// expects none to appear.
std::string appPath()
{
    // The app is looked for beside the level runner: "/build/glazons-level" becomes
    // "/build/glazons-app". Without a slash, rfind gives npos, adding 1 wraps it to 0, and the
    // bare name is left.
    std::string runner = runnerPath();
    return runner.substr(0, runner.rfind('/') + 1) + "glazons-app";
}

// The arguments reach the shell as they are, so a caller must quote whatever the shell would
// interpret, as the address with a question mark below does.
RunnerResult runApp(const std::string& arguments)
{
    RunnerResult result;
    // The pipe carries standard output only, so standard error is joined to it; the messages are
    // caught whichever stream they use.
    const std::string command = programShellCommand(appPath()) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    size_t n;
    // Read to the end before closing, since a child that still has output to write could otherwise
    // block or be stopped by a broken pipe.
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        result.output.append(buffer, n);
    // pclose waits for the child and returns an encoded status, whose exit code is valid only
    // after a normal exit. Any other end becomes -1, which can't be mistaken for the expected 2.
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(AppUsage, aBadSettingsFileOrServerAddressIsAUsageErrorThatLeavesTheDataFolderAlone)
{
    if (access(appPath().c_str(), X_OK) != 0)
        GTEST_SKIP() << "glazons-app is not built";
    namespace fs = std::filesystem;
    const std::string dir = ::testing::TempDir() + "kv_app_usage_" + std::to_string(::getpid());
    fs::create_directories(dir + "/data");
    const std::string marker = dir + "/data/local_data.json";
    // Stands for a player's saved data; if it is gone after a run, --fresh was carried out too
    // early.
    std::ofstream(marker) << "saved progress";
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir + "/" + name, std::ios::binary | std::ios::trunc) << text;
        return dir + "/" + name;
    };
    const std::string good = source("data/settings/glazons-settings.json");
    std::ifstream developmentFile(std::string(KV_TEST_SOURCE_DIR) + "/data/settings/glazons-settings.json");
    std::stringstream development;
    development << developmentFile.rdbuf();
    // Cut after 60 characters, inside the JSON. The expected line stops at "is not JSON: " because
    // the rest depends on where the cut falls.
    const std::string truncated = write("truncated.json", development.str().substr(0, 60));

    struct Case
    {
        std::string arguments;
        std::string line;
    } cases[] = {
        {"--settings " + source("data/settings"), "the settings file " + std::string(KV_TEST_SOURCE_DIR) +
                                                      "/data/settings is a directory"},
        {"--settings " + truncated, "the settings file " + truncated + " is not JSON: "},
        {"--settings " + write("deep.json", [] {
             // Each level is the five bytes {"a": so 512 levels fill bytes 0 to 2559 and the brace
             // at byte 2560 is one too deep. The objects are never closed, but the depth is
             // reported first.
             std::string text;
             for (int i = 0; i < 100000; ++i)
                 text += "{\"a\":";
             return text;
         }()),
         " is not JSON: nested deeper than 512 levels at byte 2560"},
        {"--settings " + write("array.json", "[\"game_server_url\"]"), "array.json is not an object"},
        {"--settings " + dir + "/none.json", "none.json does not exist"},
        {"--settings " + good + " --server https://", "the server address has no host"},
        {"--settings " + good + " --server ftp://127.0.0.1", "the server address is no http:// or https:// address"},
        {"--settings " + good + " --server 'https://127.0.0.1:1/x?auth_token=1'",
         "the server address has a query or fragment"},
        {"--settings " + good + " --server https://127.0.0.1:70000", "the server address has a port outside"},
    };
    for (const Case& c : cases)
    {
        // --fresh is passed together with the filled folder in every case, so each refusal has to
        // come before the emptying.
        RunnerResult result = runApp(c.arguments + " --fresh --no-jvm --data-dir " + dir + "/data");
        SCOPED_TRACE(c.arguments + "\n" + result.output);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.output.find("glazons-app: "), std::string::npos);
        EXPECT_NE(result.output.find(c.line), std::string::npos);
        // Exactly one line break over both streams: the refusal is a single line and nothing else
        // is printed.
        EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1);
        EXPECT_TRUE(fs::exists(marker)) << "--fresh emptied the data folder before the usage error";
    }
    fs::remove_all(dir);
}

// Arguments that are refused leave no data folder behind: a certificate authority, an asset root or
// a journal's folder that is not there is found before the data folder is made.
TEST(AppUsage, refusedArgumentsLeaveNoDataFolderBehind)
{
    if (access(appPath().c_str(), X_OK) != 0)
        GTEST_SKIP() << "glazons-app is not built";
    namespace fs = std::filesystem;
    // Only this outer folder is made here; "new" and "new/data" are left for a run to create
    // wrongly.
    const std::string dir = ::testing::TempDir() + "kv_app_refusals_" + std::to_string(::getpid());
    fs::create_directories(dir);
    const std::string settings = " --settings " + source("data/settings/glazons-settings.json");
    struct Case
    {
        std::string arguments;
        std::string line;
    } cases[] = {
        {"--ca " + dir + "/none.pem", "--ca " + dir + "/none.pem: no such file"},
        {"--assets " + dir + "/none", "--assets " + dir + "/none: no such folder"},
        {"--journal " + dir + "/none/journal.tsv", "--journal " + dir + "/none/journal.tsv: no such folder"},
        {"--server ftp://127.0.0.1", "the server address is no http:// or https:// address"},
        {"--expect nothing", "--expect takes"},
        {"--bogus", "unknown argument --bogus"},
    };
    for (const Case& c : cases)
    {
        // All cases share this folder path, so if one run creates it the later cases fail as well,
        // and the first failure is the one to look at.
        RunnerResult result = runApp(c.arguments + settings + " --no-jvm --data-dir " + dir + "/new/data");
        SCOPED_TRACE(c.arguments + "\n" + result.output);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.output.find(c.line), std::string::npos);
        // Looks for the parent, not "new/data", so a run that made only part of the path is caught
        // too.
        EXPECT_FALSE(fs::exists(dir + "/new")) << "a refused run made the data folder";
    }
    fs::remove_all(dir);
}

} // namespace
} // namespace korvane::test
