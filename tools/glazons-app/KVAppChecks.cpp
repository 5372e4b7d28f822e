/*
 * Most functions here answer with text: an empty string is a pass, and anything else is a sentence
 * naming the first fault met. settingsWithServer turns that round, since its result is the new
 * settings text and an empty one means failure. The saved file and the settings file are read
 * whole as bytes, parsed with JsonValueFormatter, and tested for being a map before a key is used.
 * settingsFileProblem hands out the text that settingsWithServer can take, but the latter parses
 * it again and does not rely on the earlier check. Nothing is kept between calls except the
 * constant list of steps.
 */
#include "tools/glazons-app/KVAppChecks.h"

#include "data/KVJsonValueFormatter.h"
#include "data/KVValue.h"
#include "network/KVServerUrl.h"
#include "utility/KVSha1ContentProtector.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace korvane::apprun {

const std::vector<std::string>& startupStepsInOrder()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The position gives the step number: "removeSplashView" at index 0 is step 1 and
    // "launched" at index 26 is step 27.
    static const std::vector<std::string> steps = {
        "removeSplashView", "animationFactory", "fileUtil", "httpClient", "gameServerSession", "dataManager",
        "levelManager", "analytics", "ads", "updateLevelData", "economy", "garden", "liveEvents",
        "collapseServices", "userInterfaceServices", "gameEconomy", "assetManager", "audio",
        "connectionListeners", "nodeReaders", "storeProducts", "storeManager", "achievementsQuestsABTesting",
        "firstScene", "localNotifications", "userProperties", "launched",
    };
    return steps;
}

std::string checkSavedValues(const std::string& path, const std::string& salt,
                             const std::vector<std::pair<std::string, data::Value>>& expected)
{
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (!file.is_open())
        return "the saved file " + path + " cannot be opened";
    std::ostringstream content;
    content << file.rdbuf();
    std::string text = content.str();
    if (text.empty())
        return "the saved file " + path + " is empty";
    // The unlocking works on `text` itself, and what it leaves there is what gets parsed below.
    if (!utility::Sha1ContentProtector(salt).unlock(text))
        return "the saved file " + path + " does not open with the data store's salt";
    const data::Value root = data::JsonValueFormatter().parseString(text);
    if (root.getType() != data::Value::kMap || root.at("data").getType() != data::Value::kMap)
        return "the saved file " + path + " holds no \"data\" map";
    for (const auto& [key, wanted] : expected)
    {
        // A pointer walks down the tree without copying it: "economy/resources" goes from the data
        // map to "economy", then to "resources". A key with no parts stays on the data map itself.
        // A path that leads nowhere ends on a null value, which the message reports as "nothing".
        const data::Value* at = &root.at("data");
        std::istringstream parts(key);
        std::string part;
        while (std::getline(parts, part, '/'))
            at = &at->at(part);
        // Both sides as the file would hold them: an amount kept as a 64-bit count reads back as a number.
        data::JsonValueFormatter json;
        const data::Value asSaved = json.parseString(json.serializeToString(wanted));
        if (!(*at == asSaved))
            return "the saved file holds " + (at->isNull() ? std::string("nothing") : json.serializeToString(*at)) +
                   " under \"" + key +
                   "\", the app holds " + json.serializeToString(wanted);
    }
    return std::string();
}

// The part both lists share is compared first and the lengths afterwards, so a wrong or
// misnumbered step is reported ahead of a missing or extra one.
std::string checkJournal(const std::vector<JournalLine>& journal, const std::vector<std::string>& expected)
{
    // Without this an empty journal would match an empty list and pass.
    if (expected.empty())
        return "the start-up sequence names no steps";
    for (size_t i = 0; i < journal.size() && i < expected.size(); ++i)
    {
        const JournalLine& line = journal[i];
        const int wanted = static_cast<int>(i) + 1;
        if (line.step != wanted || line.name != expected[i])
            return "journal line " + std::to_string(wanted) + " is step " + std::to_string(line.step) + " \"" +
                   line.name + "\", expected step " + std::to_string(wanted) + " \"" + expected[i] + "\"";
        // Zero passes, as a step may be too short for the clock to measure.
        if (line.seconds < 0.0)
            return "step " + std::to_string(wanted) + " \"" + line.name + "\" took a negative time";
    }
    // With 20 correct lines of 27 the loop ends cleanly and this names step 21, expected[20]. The
    // shorter journal keeps that index in range.
    if (journal.size() < expected.size())
        return "the journal stops after " + std::to_string(journal.size()) + " of " +
               std::to_string(expected.size()) + " steps; missing step " + std::to_string(journal.size() + 1) +
               " \"" + expected[journal.size()] + "\"";
    // The extra line is shown with the number it carries itself, which need not be its position in
    // the journal.
    if (journal.size() > expected.size())
        return "the journal has " + std::to_string(journal.size()) + " steps, " + std::to_string(expected.size()) +
               " expected; the first extra one is step " + std::to_string(journal[expected.size()].step) + " \"" +
               journal[expected.size()].name + "\"";
    return std::string();
}

bool isUnknownAssetWarning(const std::string& tag, const std::string& text)
{
    // The stage says "... not found: NAME" for a sprite frame, texture, button image or layout it
    // cannot find; the skeleton reader says "skeleton file ... not found or empty".
    if (text.find("unknown asset") != std::string::npos)
        return true;
    // "not found" alone counts just under the stage's tag, because other tags can use those words
    // for things that are not assets.
    if (tag == "stage" && text.find("not found") != std::string::npos)
        return true;
    return text.find("skeleton file") != std::string::npos && text.find("not found") != std::string::npos;
}

// `text` is filled before the JSON is judged, so after a parse fault it still holds what was read;
// the faults found earlier leave it empty.
std::string settingsFileProblem(const std::string& path, std::string& text)
{
    text.clear();
    std::error_code failed;
    // The overload with an error code reports through `failed` instead of throwing.
    const std::filesystem::file_status status = std::filesystem::status(path, failed);
    if (!std::filesystem::exists(status))
        return "the settings file " + path + " does not exist";
    // Tested before opening, since on some systems a directory opens as a stream and fails later,
    // at the first read.
    if (std::filesystem::is_directory(status))
        return "the settings file " + path + " is a directory";
    std::ifstream file(path, std::ios::in | std::ios::binary);
    std::ostringstream content;
    if (file.is_open())
        content << file.rdbuf();
    // The state of `file` is what counts, not that of `content`: inserting an empty file sets the
    // fail bit on `content`, and such a file must go on to be reported as empty.
    if (!file.is_open() || file.bad())
        return "the settings file " + path + " cannot be read";
    text = content.str();
    std::string notJson;
    const data::Value root = data::JsonValueFormatter().parseString(text, notJson);
    if (notJson == "empty")
        return "the settings file " + path + " is empty";
    // The parser's message is worded to follow "is", so it completes the sentence.
    if (!notJson.empty())
        return "the settings file " + path + " is " + notJson;
    if (root.getType() != data::Value::kMap)
        return "the settings file " + path + " is not an object";
    return std::string();
}

// The address is tested before the settings are parsed, so a bad URL is the fault named when both
// are wrong. `error` is written on failure and left as it was on success.
std::string settingsWithServer(const std::string& settingsText, const std::string& url, std::string& error)
{
    const std::string problem = network::ServerUrl::problem(url);
    if (!problem.empty())
    {
        error = "the server address " + problem;
        return std::string();
    }
    data::JsonValueFormatter json;
    data::Value root = json.parseString(settingsText);
    if (root.getType() != data::Value::kMap)
    {
        error = "the settings file is not an object";
        return std::string();
    }
    // A development file serves friends' pictures from its game server (the local server's graph
    // routes): they follow the server to its new address. A graph endpoint elsewhere stays.
    const data::Value& oldServer = root.at("game_server_url");
    const data::Value& graph = root.at("social_graph_url");
    if (oldServer.getType() == data::Value::kString && graph.getType() == data::Value::kString)
    {
        // Copies, because oldServer and graph refer into `root`, which is about to be changed.
        const std::string from = oldServer.asString();
        const std::string endpoint = graph.asString();
        // The old address must end where the endpoint ends or at a slash. With "old" replaced by
        // "new", "old/graph" becomes "new/graph", while "older/graph" has an "e" after the prefix
        // and stays.
        if (!from.empty() && endpoint.compare(0, from.size(), from) == 0
            && (endpoint.size() == from.size() || endpoint[from.size()] == '/'))
            root["social_graph_url"] = data::Value(url + endpoint.substr(from.size()));
    }
    // Set last: written earlier, it would overwrite the old address that the graph endpoint is
    // compared with.
    root["game_server_url"] = data::Value(url);
    return json.serializeToString(root);
}

} // namespace korvane::apprun
