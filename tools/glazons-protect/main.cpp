// Seals the game's protected data files for a build: each JSON file of a folder is written to the
// output folder with the trailer of the settings' content salt (never printed).
//
//   glazons-protect SETTINGS_FILE SOURCE_FOLDER OUTPUT_FOLDER
#include "game/GZAppSettings.h"
#include "utility/KVSha1ContentProtector.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using korvane::glazons::AppSettings;

// Exit status is 2 for bad arguments or settings, and 1 when a folder or file operation fails or
// nothing was sealed.
int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: glazons-protect SETTINGS_FILE SOURCE_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    AppSettings settings;
    // The salt is looked up only after the load succeeds, and the message names the setting
    // without its value.
    if (!settings.load(argv[1]) || !settings.has(AppSettings::kContentSalt))
    {
        std::fprintf(stderr, "glazons-protect: %s has no valid %s\n", argv[1], AppSettings::kContentSalt);
        return 2;
    }
    std::error_code error;
    fs::create_directories(argv[3], error);
    if (error)
    {
        std::fprintf(stderr, "glazons-protect: cannot make %s: %s\n", argv[3], error.message().c_str());
        return 1;
    }
    korvane::utility::Sha1ContentProtector protector(settings.get(AppSettings::kContentSalt));
    int written = 0;
    // If the folder cannot be opened, the iterator equals the end, so the body is skipped and the
    // check after the loop reports the error.
    for (const fs::directory_entry& entry : fs::directory_iterator(argv[2], error))
    {
        // Subfolders are not entered, and the match is case-sensitive: a.json is taken, a.JSON is
        // skipped.
        if (!entry.is_regular_file() || entry.path().extension() != ".json")
            continue;
        // Binary mode here and on output stops newline translation from changing the sealed bytes.
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string content = text.str();
        protector.lock(content);
        const fs::path target = fs::path(argv[3]) / entry.path().filename();
        // The content goes to a.json.tmp first, so a failed write never leaves a partial a.json.
        const fs::path temporary = target.string() + ".tmp";
        {
            // This scope closes the stream before the rename.
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << content;
            // Flushing here brings out errors of buffered writes, which the destructor would
            // swallow.
            if (!out.flush())
            {
                std::fprintf(stderr, "glazons-protect: cannot write %s\n", temporary.c_str());
                return 1;
            }
        }
        fs::rename(temporary, target, error);
        if (error)
        {
            std::fprintf(stderr, "glazons-protect: cannot write %s: %s\n", target.c_str(), error.message().c_str());
            return 1;
        }
        ++written;
    }
    if (error)
    {
        std::fprintf(stderr, "glazons-protect: cannot read %s: %s\n", argv[2], error.message().c_str());
        return 1;
    }
    std::printf("glazons-protect: %d files sealed into %s\n", written, argv[3]);
    return written > 0 ? 0 : 1;
}
