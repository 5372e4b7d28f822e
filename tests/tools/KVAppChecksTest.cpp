// The headless app's own checks: the start-up journal against the sequence's order, the log lines
// that count as a missing asset, and the settings copy that points the app at the local server.
#include "data/KVJsonValueFormatter.h"
#include "data/KVValue.h"
#include "game/GZStartupSequence.h"
#include "tools/glazons-app/KVAppChecks.h"
#include "utility/KVSha1ContentProtector.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace korvane::apprun {
namespace {

// Feeds good and deliberately broken input to the app's check functions and compares what they
// report. Most of these functions answer with a message, where an empty string means accepted, so
// the tables pair each bad input with a fragment the message must contain. Journals and settings
// texts are built in memory, while the saved-file and settings-file tests write real files into a
// temporary folder named after the process id and remove it at the end. The three short steps here
// stand in for the real sequence, which has a test of its own.
const std::vector<std::string> kSteps = {"first", "second", "third"};

// Returns a fresh journal on each call, so a test can spoil one field of its copy and leave the
// others good.
std::vector<JournalLine> inOrder()
{
    // The second step took 0.0 seconds and must still pass: only a time below zero is a fault.
    return {{1, "first", 0.001}, {2, "second", 0.0}, {3, "third", 0.02}};
}

// Each faulty journal is the good one with a single thing wrong, so the message can only come from
// that fault.
TEST(AppJournalCheck, acceptsEveryStepOnceInOrderAndNamesTheFirstFault)
{
    EXPECT_EQ(checkJournal(inOrder(), kSteps), "");

    struct Case
    {
        const char* what;
        std::vector<JournalLine> journal;
        // Only this part is searched for, so the rest of the wording may change without breaking
        // the test.
        const char* fault; // a part of the message
    };
    std::vector<JournalLine> swapped = inOrder();
    std::swap(swapped[1], swapped[2]);
    // Only the capital letter differs, so names have to be compared with case.
    std::vector<JournalLine> renamed = inOrder();
    renamed[1].name = "Second";
    // The name "third" is still right here, so the number has to be checked by itself.
    std::vector<JournalLine> renumbered = inOrder();
    renumbered[2].step = 4;
    // The first three lines are complete and correct, so this fault is found only if the check
    // looks beyond the last expected step.
    std::vector<JournalLine> twice = inOrder();
    twice.push_back({3, "third", 0.0});
    std::vector<JournalLine> negative = inOrder();
    negative[0].seconds = -0.5;
    const std::vector<Case> cases = {
        {"a step left out", {{1, "first", 0.0}, {2, "second", 0.0}}, "missing step 3 \"third\""},
        {"nothing journalled", {}, "stops after 0 of 3"},
        {"two steps swapped", swapped, "journal line 2 is step 3 \"third\""},
        {"a step under another name", renamed, "expected step 2 \"second\""},
        {"a step under another number", renumbered, "journal line 3 is step 4"},
        {"a step journalled twice", twice, "the first extra one is step 3"},
        {"a negative time", negative, "negative time"},
    };
    for (const Case& c : cases)
    {
        // A faulty journal that was accepted gives an empty string, in which no fragment is found,
        // so that fails here too.
        const std::string fault = checkJournal(c.journal, kSteps);
        EXPECT_NE(fault.find(c.fault), std::string::npos) << c.what << ": " << fault;
    }
    EXPECT_NE(checkJournal(inOrder(), {}), "") << "a sequence without step names cannot pass";
}

// The app's check holds the 27 steps written out; the game's own journal names them the same, in
// the same order.
TEST(AppJournalCheck, theStepsWrittenOutAreTheStartupSequencesTwentySeven)
{
    // This has to be an ASSERT: with a shorter list, reading index 23 below would run past its
    // end.
    ASSERT_EQ(startupStepsInOrder().size(), 27u);
    EXPECT_EQ(startupStepsInOrder().front(), "removeSplashView");
    EXPECT_EQ(startupStepsInOrder()[23], "firstScene");
    EXPECT_EQ(startupStepsInOrder().back(), "launched");
    // The named entries above pin a few positions to literal text, so a change made alike in both
    // lists would still be noticed there.
    EXPECT_EQ(startupStepsInOrder(), glazons::StartupSequence::stepNames());
}

// The background check reads the saved file back: the values under each key must be those the app
// holds, and a file that is missing, damaged or sealed with another salt fails the check.
TEST(AppSavedFileCheck, comparesTheValuesReadBackUnderEachKey)
{
    const std::string dir = ::testing::TempDir() + "kv_app_saved_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    const std::string salt = "salt-of-the-test";
    // Takes the text by value because the protector works on it in place before it is written. The
    // stream is a temporary, so the file is flushed and closed before the path is returned.
    auto seal = [&](const std::string& name, std::string text, const std::string& with) {
        utility::Sha1ContentProtector(with).lock(text);
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        return path;
    };
    // The amounts lie two maps below "data", which is why the check is asked for
    // "economy/resources", with a slash between the keys.
    const std::string good = seal(
        "good.json",
        R"({"data": {"economy": {"resources": {"lives": 5, "goldenGlazons": 74}}, "resourceProducers": {}}})", salt);
    data::JsonValueFormatter json;
    // The members stand in the opposite order to the saved file, and the check must still find
    // them equal.
    const data::Value amounts = json.parseString(R"({"goldenGlazons": 74, "lives": 5})");
    // An empty map that was saved counts as a match; it must not be reported as a key that holds
    // nothing.
    const data::Value producers(data::Value::kMap);
    EXPECT_EQ(checkSavedValues(good, salt, {{"economy/resources", amounts}, {"resourceProducers", producers}}), "");

    std::string damaged;
    {
        std::ifstream in(good, std::ios::binary);
        damaged.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // One byte is overwritten and the length stays the same, so the damage can't be noticed by
        // size.
        damaged[12] = 'X';
    }
    const std::string damagedPath = dir + "/damaged.json";
    std::ofstream(damagedPath, std::ios::binary | std::ios::trunc) << damaged;

    struct Case
    {
        const char* what;
        std::string path;
        std::string salt;
        std::vector<std::pair<std::string, data::Value>> expected;
        const char* fault; // a part of the message
    };
    // The cases fail at successive stages: opening the file, unsealing it, finding "data", finding
    // the key and comparing the value. The file without a data map is sealed with the right salt,
    // so that it gets past the unsealing.
    const std::vector<Case> cases = {
        {"another amount", good, salt, {{"economy/resources", json.parseString(R"({"goldenGlazons": 75, "lives": 5})")}},
         "under \"economy/resources\""},
        {"a key never saved", good, salt, {{"resourceProducers/lives", json.parseString(R"({"producer": 1})")}},
         "holds nothing under \"resourceProducers/lives\""},
        {"another salt", good, "other", {{"economy/resources", amounts}}, "does not open with the data store's salt"},
        {"a damaged file", damagedPath, salt, {{"economy/resources", amounts}}, "does not open"},
        {"no file", dir + "/missing.json", salt, {{"economy/resources", amounts}}, "cannot be opened"},
        {"no data map", seal("nodata.json", R"({"data": 3})", salt), salt, {{"economy/resources", amounts}},
         "holds no \"data\" map"},
    };
    for (const Case& c : cases)
    {
        const std::string fault = checkSavedValues(c.path, c.salt, c.expected);
        EXPECT_NE(fault.find(c.fault), std::string::npos) << c.what << ": " << fault;
    }
    // The checks above are EXPECTs, which don't end the test, so the folder is removed even after
    // a failed case.
    std::filesystem::remove_all(dir);
}

TEST(AppLogWatch, missingAssetLinesAreTheStagesAndTheSkeletonsNotFoundWarnings)
{
    struct Case
    {
        const char* tag;
        const char* text;
        bool unknown;
    };
    // Neither tag decides alone: "stage" and "korvane" each appear with both answers, so the text
    // has to be looked at as well.
    const std::vector<Case> cases = {
        {"stage", "sprite frame not found: hud/star.png\n", true},
        {"stage", "texture file not found: Glazons/HUD/hud.png\n", true},
        {"stage", "layout: file not found: modals/Quit.csb\n", true},
        {"stage", "button image not found: ok.png\n", true},
        {"skeleton", "skeleton file \"spine/a.json\" not found or empty; no animations\n", true},
        {"korvane", "unknown asset: sound/x.ogg\n", true},
        // A missing level or data file is the catalogue's business, not a screen's asset.
        {"korvane", "ProtoData/pieces.json not found\n", false},
        {"stage", "cannot create the writable folder /x\n", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isUnknownAssetWarning(c.tag, c.text), c.unknown) << c.tag << ": " << c.text;
}

TEST(AppSettingsCopy, replacesOnlyTheServerAndRefusesWhatCannotBeAServerOrSettings)
{
    std::string error;
    const std::string copy = settingsWithServer(
        R"({"game_server_url": "https://example.invalid", "session_salt": "s3cr3t", "n": 1})",
        "https://127.0.0.1:40123", error);
    // An empty copy means refusal, and the reason is then in error.
    ASSERT_FALSE(copy.empty()) << error;
    // The copy is parsed again instead of compared as text, so spacing and member order don't
    // matter.
    data::Value root = data::JsonValueFormatter().parseString(copy);
    EXPECT_EQ(root["game_server_url"].asString(), "https://127.0.0.1:40123");
    EXPECT_EQ(root["session_salt"].asString(), "s3cr3t");
    EXPECT_EQ(root["n"].asInt(), 1);
    EXPECT_FALSE(settingsWithServer("{}", "http://127.0.0.1:8080", error).empty()) << "an absent member is added";
    // Friends' pictures served by the old server follow it to the new address; others stay.
    struct Graph
    {
        const char* settings;
        const char* expected;
    };
    for (const Graph& g :
         {Graph{R"({"game_server_url": "https://127.0.0.1:8443", "social_graph_url": "https://127.0.0.1:8443/graph"})",
                "https://127.0.0.1:40123/graph"},
          Graph{R"({"game_server_url": "https://127.0.0.1:8443", "social_graph_url": "https://graph.example.invalid"})",
                "https://graph.example.invalid"},
          Graph{R"({"game_server_url": "https://127.0.0.1:8", "social_graph_url": "https://127.0.0.1:8443/graph"})",
                "https://127.0.0.1:8443/graph"}})
    {
        const std::string moved = settingsWithServer(g.settings, "https://127.0.0.1:40123", error);
        EXPECT_EQ(data::JsonValueFormatter().parseString(moved)["social_graph_url"].asString(), g.expected) << g.settings;
    }

    struct Case
    {
        const char* settings;
        const char* url;
    };
    // The first two cases have unusable settings, the others an unusable address. The last address
    // holds a quote and a brace, which would end the JSON string early if pasted in unescaped.
    for (const Case& c : {Case{"[1, 2]", "https://127.0.0.1:1"}, Case{"not json", "https://127.0.0.1:1"},
                          Case{"{}", "ftp://127.0.0.1"}, Case{"{}", "https://"}, Case{"{}", "127.0.0.1:8443"},
                          Case{"{}", "https://127.0.0.1:1\"} x"}})
    {
        // Cleared on every round, so a message left by the previous case can't satisfy the check
        // that one was given.
        error.clear();
        EXPECT_EQ(settingsWithServer(c.settings, c.url, error), "") << c.settings << " " << c.url;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find("s3cr3t"), std::string::npos);
    }
}

// Each way a settings file can be unusable is named with its path and cause; the text of a good one
// comes back with it.
TEST(AppSettingsFile, aProblemNamesThePathAndTheCause)
{
    const std::string dir = ::testing::TempDir() + "kv_app_settings_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    auto write = [&](const std::string& name, const std::string& text) {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        return path;
    };
    // The files are written while this table is built, so they all exist before the first check
    // runs.
    struct Case
    {
        std::string path;
        // Compared as a whole, byte positions included. The truncated text is 48 bytes long, so
        // byte 48 is its end; in the deep one, bytes 0 to 511 open 512 levels and byte 512 opens
        // one too many.
        std::string problem; // after the path
        // A file that was read but is unusable still returns its text, even if that is only white
        // space.
        bool read;           // the text came back
    } cases[] = {
        {dir + "/missing.json", " does not exist", false},
        {dir, " is a directory", false},
        {write("empty.json", "  \n"), " is empty", true},
        {write("truncated.json", "{\"game_server_url\": \"https://127.0.0.1:1\", \"pack"),
         " is not JSON: Missing a closing quotation mark in string. at byte 48", true},
        {write("deep.json", std::string(100000, '[') + std::string(100000, ']')),
         " is not JSON: nested deeper than 512 levels at byte 512", true},
        {write("array.json", "[1, 2]"), " is not an object", true},
        {write("null.json", "null"), " is not an object", true},
        {write("good.json", "{\"package_name\": \"p\"}"), "", true},
    };
    for (const Case& c : cases)
    {
        // Filled beforehand to show that a missing file or a directory clears the text and doesn't
        // leave the caller's old content.
        std::string text = "left from before";
        const std::string problem = settingsFileProblem(c.path, text);
        EXPECT_EQ(problem, c.problem.empty() ? "" : "the settings file " + c.path + c.problem);
        EXPECT_EQ(!text.empty(), c.read) << c.path;
    }
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace korvane::apprun
