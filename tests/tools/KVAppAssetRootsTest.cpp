// The app's sounds as the app finds them: its asset roots, and the audio manifest configured on
// them as the start-up does. Every sound key the code names is a row of the manifest found there,
// with a file that exists, and a sound only the game's manifest has plays through the audio manager.
#include "tools/glazons-app/KVAppAssetRoots.h"
#include "game/GZAudioManager.h"
#include "platform/files/FileLookup.h"
#include "platform/stage/AudioPlayer.h"
#include "platform/stage/FileUtilities.h"
#include "platform/stage/HeadlessHost.h"
#include "userinterface/Audio/KVAudioManager.h"
#include "userinterface/Audio/KVAudioMusicGroup.h"
#include "userinterface/Audio/KVAudioSoundEffect.h"
#include "userinterface/Audio/KVAudioSoundEffectGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace korvane::apprun {
namespace {

namespace fs = std::filesystem;
using glazons::AudioManager;

// A file that cannot be opened reads as an empty string rather than an error, so the tests check
// the number of names parsed from it.
std::string readSource(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text and number constants of the game's sound holder, by member name.
struct SoundNames
{
    // Member name to manifest key, which is a string.
    std::map<std::string, std::string> keys;
    // Member name to group number; the number alone does not tell which kind of group it is, so
    // the member name is kept for that.
    std::map<std::string, int> groups;
};

// Parses the header as text, since C++ offers no way to list a class's constants. A constant added
// to the holder is thus covered without touching this test, as long as its declaration keeps the
// exact one-line form and single spaces that the patterns expect.
SoundNames holderConstants()
{
    SoundNames names;
    const std::string text = readSource(fs::path(KV_TEST_SOURCE_DIR) / "game/GZAudioManager.h");
    const std::regex key(R"re(static constexpr const char\* (kAudio\w+) = "([^"]*)")re");
    for (std::sregex_iterator it(text.begin(), text.end(), key), end; it != end; ++it)
        names.keys[(*it)[1]] = (*it)[2];
    // The minus sign is optional, so negative group numbers are read too. Any int constant
    // starting with kAudio is collected, whatever its purpose.
    const std::regex group(R"re(static constexpr int (kAudio\w+) = (-?\d+))re");
    for (std::sregex_iterator it(text.begin(), text.end(), group), end; it != end; ++it)
        names.groups[(*it)[1]] = std::stoi((*it)[2]);
    return names;
}

// Keys that code hands to the player as a literal rather than through the holder.
std::set<std::string> literalKeys()
{
    std::set<std::string> keys;
    // The \s* also accepts a literal placed on the line after the bracket. Only a first argument
    // that is a literal matches: playEffect("x") gives x, while playEffect(kName) and
    // playEffectGroup(3) give nothing.
    const std::regex call(R"re((?:playEffect|setPressedAudioEffect|setReleasedAudioEffect)\(\s*"([^"]+)")re");
    for (const char* folder : {"game", "userinterface", "levelnodes"})
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(KV_TEST_SOURCE_DIR) / folder))
        {
            const std::string extension = entry.path().extension().string();
            // Folders are walked into but not read themselves; only .cpp and .h files are
            // searched.
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
                continue;
            const std::string text = readSource(entry.path());
            for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it)
                keys.insert((*it)[1]);
        }
    return keys;
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    // Searching backwards from position 0 can match only at the start, so the rest of the text is
    // not scanned.
    return text.rfind(prefix, 0) == 0;
}

// Each test sets up the search roots and the audio manager again, because the shared test main
// restores the roots and drops the manager after every test.
class AppSoundsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The roots come first: the manifest is given by bare name, so configure depends on them
        // to find it.
        platform::files::setSearchRoots(defaultAssetRoots(KV_TEST_BUILD_DIR, KV_TEST_SOURCE_DIR));
        // The start-up's own call.
        audio().configure("audioManifest.csv", "ogg", "ogg");
    }

    static userinterface::AudioManager& audio() { return *userinterface::AudioManager::getInstance(); }
    static bool fileExists(const std::string& name)
    {
        // The name is resolved through the search roots, and an empty path counts as not found. A
        // file lying in a folder outside the roots therefore fails, as it would in the app.
        return !stage::FileUtilities::getInstance().fullPathForFilename(name).empty();
    }
    static std::vector<std::string> journal() { return stage::AudioPlayer::getInstance().getJournal(); }

    // Built before SetUp runs and kept until the test ends; advancing it moves time on for the
    // audio manager.
    stage::HeadlessHost host;
};

TEST_F(AppSoundsTest, theManifestTheAppLoadsIsTheGames)
{
    const std::string found = stage::FileUtilities::getInstance().fullPathForFilename("audioManifest.csv");
    ASSERT_FALSE(found.empty());
    std::error_code error;
    // Compares the files themselves, not the path texts, so another spelling or a link to the same
    // file passes. With the error argument a missing file gives false instead of an exception.
    EXPECT_TRUE(fs::equivalent(found, fs::path(KV_TEST_SOURCE_DIR) / "data/assets/audioManifest.csv", error))
        << found;
}

TEST_F(AppSoundsTest, everySoundKeyTheCodeNamesIsARowOfTheManifestTheAppLoadsWithAFileThatExists)
{
    const SoundNames names = holderConstants();
    // The holder names every sound of the game; an empty parse would prove nothing.
    ASSERT_GE(names.keys.size(), 50u);
    ASSERT_GE(names.groups.size(), 7u);
    std::set<std::string> keys = literalKeys();
    // The set merges keys that the holder and the literals share, so each key is checked once.
    for (const auto& [member, key] : names.keys)
        keys.insert(key);
    for (const std::string& key : keys)
    {
        auto effect = audio().findEffect(key);
        // Stops the whole test at the first missing key, because effect is dereferenced on the
        // next line.
        ASSERT_NE(effect, nullptr) << key << " is no row of the manifest";
        EXPECT_TRUE(fileExists(effect->getFileame())) << effect->getFileame();
    }
    // The prefix of the member name selects the lookup: kAudioMusicGroupLevelWin is looked up as a
    // music group, kAudioEffectGroupLand as an effect group. A constant with none of the three
    // prefixes fails the test, so a new kind of group cannot go unchecked.
    for (const auto& [member, id] : names.groups)
    {
        SCOPED_TRACE(member);
        if (startsWith(member, "kAudioMusicGroup"))
        {
            auto group = audio().findMusicGroup(id);
            ASSERT_NE(group, nullptr);
            EXPECT_FALSE(group->getMusicFiles().empty());
            for (const std::string& track : group->getMusicFiles())
                EXPECT_TRUE(fileExists(track)) << track;
        }
        else if (startsWith(member, "kAudioEffectGroup"))
        {
            auto group = audio().findEffectGroup(id);
            ASSERT_NE(group, nullptr);
            EXPECT_FALSE(group->getSoundEffects().empty());
            for (const auto& effect : group->getSoundEffects())
                EXPECT_TRUE(fileExists(effect->getFileame())) << effect->getFileame();
        }
        else
        {
            ASSERT_TRUE(startsWith(member, "kAudioPreloadGroup")) << "a group of no known column";
            // A preload group is checked by its effect on the player: with the journal cleared
            // first, the lines read afterwards come from this preload alone.
            stage::AudioPlayer::getInstance().clearJournal();
            audio().preloadEffectGroup(id);
            const std::vector<std::string> lines = journal();
            // Without this, a group that preloads nothing would pass, since the loop below would
            // have no line to check.
            EXPECT_FALSE(lines.empty());
            for (const std::string& line : lines)
            {
                ASSERT_TRUE(startsWith(line, "preloadEffect ")) << line;
                // Cuts the 14 characters of the prefix, so "preloadEffect a/b.ogg" leaves a/b.ogg
                // to look up.
                EXPECT_TRUE(fileExists(line.substr(std::string("preloadEffect ").size()))) << line;
            }
        }
    }
}

TEST_F(AppSoundsTest, soundsOnlyTheGamesManifestHasPlayThroughTheAudioManagerAsTheAppConfiguresIt)
{
    struct Case
    {
        const char* what;
        std::function<void()> play;
        std::vector<std::string> heard; // one of these journal lines
    };
    // The expected lines pin the file, the loop flag and, for effects, pitch, pan and gain. The
    // landing is a group that may play any of its three files, so it lists three acceptable lines;
    // the other cases list one.
    const Case cases[] = {
        {"the celebration's cheer",
         [] { audio().playEffect(AudioManager::kAudioEffectCheer); },
         {"playEffect audio_android/cheer.ogg loop=0 pitch=1 pan=0 gain=1"}},
        {"an exclamation",
         [] { audio().playEffect(AudioManager::kAudioEffectExclaimYouDidIt); },
         {"playEffect audio_android/ex_youdidit.ogg loop=0 pitch=1 pan=0 gain=1"}},
        {"the mystery box",
         [] { audio().playEffect(AudioManager::kAudioEffectMysteryAppear); },
         {"playEffect audio_android/mystery_appear.ogg loop=0 pitch=1 pan=0 gain=1"}},
        {"the win music",
         [] { audio().playMusicGroup(AudioManager::kAudioMusicGroupLevelWin); },
         {"playMusic audio_android/music_level_win.ogg loop=1"}},
        {"the lose music",
         [] { audio().playMusicGroup(AudioManager::kAudioMusicGroupLevelLose); },
         {"playMusic audio_android/music_level_lose.ogg loop=1"}},
        {"a landing",
         [] { audio().playEffectGroup(AudioManager::kAudioEffectGroupLand); },
         {"playEffect audio_android/land_1.ogg loop=0 pitch=1 pan=0 gain=1",
          "playEffect audio_android/land_2.ogg loop=0 pitch=1 pan=0 gain=1",
          "playEffect audio_android/land_3.ogg loop=0 pitch=1 pan=0 gain=1"}},
    };
    // The manager ignores plays in the first tenth of a second after it read the manifest.
    host.advance(0.2);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Cleared for every case, so that the count of one below covers this play only and not the
        // lines of the cases before it.
        stage::AudioPlayer::getInstance().clearJournal();
        c.play();
        const std::vector<std::string> lines = journal();
        // Must stop the test on failure: with no line recorded, lines[0] below would read past the
        // end.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(std::find(c.heard.begin(), c.heard.end(), lines[0]), c.heard.end()) << lines[0];
    }
}

// The app looks its files up root by root, so a stand-in of the same name in an earlier root hides
// the game's own data file: the vehicles once drove the character's skeleton this way.
TEST(AppAssetRootsTest, noGameDataFileIsHiddenByAFileOfTheSameNameInAnEarlierRoot)
{
    const std::vector<std::string> roots = defaultAssetRoots(KV_TEST_BUILD_DIR, KV_TEST_SOURCE_DIR);
    const fs::path game = fs::path(KV_TEST_SOURCE_DIR) / "data/assets";
    // The loop below takes every root but the last as an earlier one, which holds only while the
    // game's folder is last. The comparison is by path text, so both sides must spell the folder
    // alike.
    ASSERT_EQ(fs::path(roots.back()), game);
    std::size_t checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(game))
    {
        if (!entry.is_regular_file())
            continue;
        // The subfolder stays part of the name: a game file sub/a.json is hidden only by
        // sub/a.json in an earlier root, not by an a.json elsewhere in it.
        const fs::path relative = fs::relative(entry.path(), game);
        ++checked;
        // Stops before the last root, which is the game's own folder, where the file of course
        // exists. With three roots, i takes 0 and 1.
        for (std::size_t i = 0; i + 1 < roots.size(); ++i)
            EXPECT_FALSE(fs::exists(fs::path(roots[i]) / relative))
                << relative.string() << " in " << roots[i] << " hides the game's own file";
    }
    // Guards against a pass on a nearly empty folder, where the loop would have compared little or
    // nothing.
    EXPECT_GT(checked, 10u) << "the game's data files were not found";
}

} // namespace
} // namespace korvane::apprun
