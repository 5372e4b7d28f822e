// What the app's scenarios check that needs no stage: the start-up journal against the sequence's
// order, the saved data file read back, the log lines that name a missing asset, the settings file
// it is given, and the copy of that file that points the app at another game server.
#pragma once

#include "data/KVValue.h"

#include <string>
#include <utility>
#include <vector>

namespace korvane::apprun {

struct JournalLine
{
    int step = 0;
    std::string name;
    double seconds = 0.0;
};

// The start-up sequence's 27 steps by the names the journal gives them, in the order they must run:
// written out here, so that a step moved or dropped in the game's own table is caught.
const std::vector<std::string>& startupStepsInOrder();

// Empty when the journal holds every step once, in order, numbered from 1 and named as `expected`;
// else what is wrong, first fault only.
std::string checkJournal(const std::vector<JournalLine>& journal, const std::vector<std::string>& expected);

// Empty when the data store's saved file at `path`, opened with the store's salt, holds `expected`
// under each of its key paths ("economy/resources", ...); else what differs, first key only.
std::string checkSavedValues(const std::string& path, const std::string& salt,
                             const std::vector<std::pair<std::string, data::Value>>& expected);

// True for a log line that says an asset the screens name could not be found.
bool isUnknownAssetWarning(const std::string& tag, const std::string& text);

// Empty when the file at `path` is a settings file the app can read (its text then in `text`); else
// what is wrong, naming the path: it does not exist, is a directory, cannot be read, is empty, is
// not JSON (with the byte where the reading stopped) or is not an object.
std::string settingsFileProblem(const std::string& path, std::string& text);

// The settings file's text with "game_server_url" set to `url` ("social_graph_url" follows it when it
// lay on the old server's address); empty with `error` set when the text
// is no JSON object or the URL is no server address (network::ServerUrl).
std::string settingsWithServer(const std::string& settingsText, const std::string& url, std::string& error);

} // namespace korvane::apprun
