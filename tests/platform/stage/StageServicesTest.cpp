/*
 * Tests the stage's services that work without a scene: finding and reading files, stored
 * settings, audio calls, shader programs and logging. Nearly all of them are process-wide
 * singletons, so state set by one test would reach the next. Each test therefore runs on a
 * temporary asset folder that resets the file utilities before and after it, and the settings
 * tests call reload() at both ends to drop values held in memory. Files are written first, then
 * the service is asked, and its answer is compared with the exact path, text or journal.
 */
#include "platform/files/FileLookup.h"
#include "platform/stage/AudioPlayer.h"
#include "platform/stage/Director.h"
#include "platform/stage/FileUtilities.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Log.h"
#include "platform/stage/Programs.h"
#include "platform/stage/Scene.h"
#include "platform/stage/SettingsStore.h"
#include "platform/stage/Sprite.h"

#include "tests/platform/stage/StageTestFiles.h"
#include "tests/support/KVLogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

using namespace stage;
using stage::test::TempAssets;

namespace {

// An extra file system over a map of names to contents.
class MemoryFileSystem : public FileSystem
{
public:
    // Keys are compared whole, with no notion of folders. A packed file is found only if its key
    // equals the search path joined with the name, such as "res/HD/" + "packed.png", or the bare
    // name itself.
    std::map<std::string, std::string> files;
    bool isFileExist(const std::string& path) const override { return files.count(path) != 0; }
    int64_t getSize(const std::string& path) const override
    {
        // An absent name gives -1 and not 0, which keeps it apart from an empty file. The size
        // table further down expects the same -1 from getFileSize for names found nowhere.
        auto it = files.find(path);
        return it == files.end() ? -1 : static_cast<int64_t>(it->second.size());
    }
    char* getData(const std::string& path, int64_t& size) override
    {
        auto it = files.find(path);
        if (it == files.end())
            return nullptr;
        // The buffer is made with new[] and nothing here frees it, so ownership goes out with the
        // returned pointer. It has one byte more than the content for a closing zero, which size
        // does not count: "packed hd" takes 10 bytes and reports 9. For an absent name the method
        // returns null before this point and leaves size as it was.
        char* data = new char[it->second.size() + 1];
        std::memcpy(data, it->second.data(), it->second.size());
        data[it->second.size()] = '\0';
        size = static_cast<int64_t>(it->second.size());
        return data;
    }
};

// Fixture that gives each test its own asset folder. Building `files` resets the FileUtilities
// singleton and points its asset root and writable path into that folder; destroying it puts the
// former roots back and deletes the folder. `utils` refers to that same singleton, so what a test
// sets through it is undone by the reset as well.
class StageServicesTest : public ::testing::Test
{
protected:
    TempAssets files;
    FileUtilities& utils = FileUtilities::getInstance();
};

} // namespace

TEST_F(StageServicesTest, findsAssetsBySearchPathThenRootThenExtraFileSystem)
{
    files.writeAsset("res/HD/logo.png", "hd");
    files.writeAsset("res/SD/logo.png", "sd");
    files.writeAsset("ccs/common/panel.csb", "common panel");
    files.writeAsset("panel.csb", "root panel");
    files.writeAsset("only_root.json", "root");
    files.write("extra/absolute.txt", "from an absolute search path");
    auto archive = std::make_shared<MemoryFileSystem>();
    // These three entries cover three situations: a name reachable only through a search path, a
    // name that also exists on disk, and a name that matches without a search path.
    archive->files["res/HD/packed.png"] = "packed hd";
    archive->files["only_root.json"] = "packed root";
    archive->files["loose.txt"] = "packed loose";
    utils.addFileSystem(archive);
    // The four entries differ in form on purpose: no closing slash, empty, already closed, and
    // absolute. The check below shows the result: a missing slash is added, the empty entry is
    // dropped, and the order is kept, because order decides which file wins.
    utils.setSearchPaths({"res/HD", "", "ccs/common/", files.root() + "extra"});
    EXPECT_EQ(utils.getSearchPaths(), (std::vector<std::string>{"res/HD/", "ccs/common/", files.root() + "extra/"}));

    // How the rows resolve: logo.png exists in HD and SD, but only HD is a search path. panel.csb
    // exists in ccs/common and in the root, and the search path wins. only_root.json exists on
    // disk and in the archive, and the disk wins. packed.png and loose.txt come from the archive,
    // so their paths carry no asset root in front. An unknown name and an empty one both give an
    // empty path and empty text.
    struct Case
    {
        const char* name;
        std::string path;
        const char* content;
    } cases[] = {
        {"logo.png", files.assets() + "res/HD/logo.png", "hd"},
        {"panel.csb", files.assets() + "ccs/common/panel.csb", "common panel"},
        {"absolute.txt", files.root() + "extra/absolute.txt", "from an absolute search path"},
        {"only_root.json", files.assets() + "only_root.json", "root"},
        {"packed.png", "res/HD/packed.png", "packed hd"},
        {"loose.txt", "loose.txt", "packed loose"},
        {"missing.txt", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(utils.fullPathForFilename(c.name), c.path) << c.name;
        EXPECT_EQ(utils.getStringFromFile(c.name), c.content) << c.name;
        EXPECT_EQ(utils.isFileExist(c.name), !c.path.empty()) << c.name;
        // strlen is enough here because no content in the table holds a zero byte: "hd" must
        // report 2. Names without a path must report -1.
        EXPECT_EQ(utils.getFileSize(c.name), c.path.empty() ? -1 : int64_t(std::strlen(c.content))) << c.name;
    }
    // A full path reads as it stands; bytes come out unchanged.
    const std::string binary("a\0b", 3);
    // Written beside the assets folder and outside the search paths set above, so only the
    // absolute path can reach it. The zero in the middle shows that reading goes by length and
    // does not stop at the first zero byte.
    const std::string absolute = files.write("bytes.bin", binary);
    EXPECT_EQ(utils.fullPathForFilename(absolute), absolute);
    EXPECT_EQ(utils.getDataFromFile(absolute), (std::vector<uint8_t>{'a', 0, 'b'}));
    // The game's own lookup is the same set of roots.
    EXPECT_EQ(platform::files::searchRoots(), (std::vector<std::string>{files.assets()}));
}

TEST_F(StageServicesTest, appliesTheFilenameLookupDictionaryBeforeSearching)
{
    files.writeAsset("textures/board.pvr", "compressed");
    files.writeAsset("textures/board.png", "plain");
    // Both board files exist with different contents, so the text that comes back tells which one
    // was opened. The second entry points at a file that does not exist: the lookup then fails
    // with an empty path.
    utils.setFilenameLookupDictionary({{"textures/board.png", "textures/board.pvr"}, {"gone.png", "nowhere.png"}});
    EXPECT_EQ(utils.getStringFromFile("textures/board.png"), "compressed");
    EXPECT_EQ(utils.fullPathForFilename("gone.png"), "");
    // Setting a dictionary replaces the former one, so an empty one removes the mapping. The name
    // was already looked up above, so this also requires that no path remembered from that lookup
    // is used again.
    utils.setFilenameLookupDictionary({});
    EXPECT_EQ(utils.getStringFromFile("textures/board.png"), "plain");
}

TEST_F(StageServicesTest, listsFoldersAndKeepsAWritableFolder)
{
    files.writeAsset("levels/b.json", "{}");
    files.writeAsset("levels/a.json", "{}");
    files.writeAsset("levels/world2/c.json", "{}");
    // b.json was written before a.json, so the expected order comes from sorting and not from
    // creation. A folder is listed with a closing slash and is not descended into: c.json does not
    // appear here, only in the listing of world2 itself.
    EXPECT_EQ(utils.listFiles("levels"), (std::vector<std::string>{"a.json", "b.json", "world2/"}));
    // An absolute folder works as well as one relative to the asset root.
    EXPECT_EQ(utils.listFiles(files.assets() + "levels/world2"), (std::vector<std::string>{"c.json"}));
    EXPECT_TRUE(utils.listFiles("nothing").empty());
    EXPECT_TRUE(utils.isDirectoryExist("levels/world2"));
    EXPECT_FALSE(utils.isDirectoryExist("levels/a.json"));

    utils.setWritablePath(files.root() + "deep/writable");
    // Neither "deep" nor "writable" exists yet. Asking for the path is what creates the folders,
    // as setWritablePath alone leaves the disk untouched; peekWritablePath, used in a later test,
    // reports the path without creating anything.
    const std::string writable = utils.getWritablePath();
    EXPECT_EQ(writable, files.root() + "deep/writable/");
    EXPECT_TRUE(utils.isDirectoryExist(writable));
}

TEST_F(StageServicesTest, settingsPersistAcrossARestart)
{
    SettingsStore& settings = SettingsStore::getInstance();
    // The store is a singleton and may still hold values from an earlier test. Reloading forgets
    // them, so the next read goes to the settings file in this test's own writable folder, which
    // does not exist yet and yields defaults.
    settings.reload();
    EXPECT_TRUE(settings.getBool("kAudioUserPreferenceMusicOn", true));
    settings.setBool("kAudioUserPreferenceMusicOn", false);
    settings.setInt("launches", 3);
    settings.setFloat("volume", 0.25f);
    // A two-byte UTF-8 letter and double quotes, so the text survives only if it is escaped on
    // writing and decoded on reading.
    settings.setText("name", "Zo\xC3\xA9 \"Q\"");
    ASSERT_TRUE(settings.flush());
    // Set after the flush, so it exists only in memory. The reload that stands in for a restart
    // must lose it.
    settings.setInt("unsaved", 1);

    settings.reload();
    // The default passed is the opposite of the stored value, so a lost entry would show up as
    // true.
    EXPECT_FALSE(settings.getBool("kAudioUserPreferenceMusicOn", true));
    EXPECT_EQ(settings.getInt("launches"), 3);
    EXPECT_FLOAT_EQ(settings.getFloat("volume"), 0.25f);
    EXPECT_EQ(settings.getText("name"), "Zo\xC3\xA9 \"Q\"");
    EXPECT_FALSE(settings.has("unsaved"));
    // Another kind of value reads as the default.
    EXPECT_EQ(settings.getText("launches", "none"), "none");
    // Numbers are the exception to the rule above: a stored integer 3 reads as 3.0, while the text
    // under "name" gives the bool default.
    EXPECT_FLOAT_EQ(settings.getFloat("launches"), 3.0f);
    EXPECT_TRUE(settings.getBool("name", true));
    // Drops the values kept in memory, so the next test does not start with this folder's
    // settings.
    settings.reload();
}

TEST_F(StageServicesTest, readingSettingsCreatesNoWritableFolderButAFlushDoes)
{
    FileUtilities& utils = FileUtilities::getInstance();
    // Replaces the writable path the fixture chose with a folder that nothing has made. reload()
    // has to follow, so that the store looks there.
    utils.setWritablePath(files.root() + "later");
    SettingsStore& settings = SettingsStore::getInstance();
    settings.reload();
    EXPECT_TRUE(settings.getBool("kAudioUserPreferenceEffectsOn", true));
    // peekWritablePath must be used here: getWritablePath would create the folder and spoil the
    // next check.
    EXPECT_EQ(utils.peekWritablePath(), files.root() + "later/");
    EXPECT_FALSE(utils.isDirectoryExist(files.root() + "later/"));
    settings.setBool("kAudioUserPreferenceEffectsOn", false);
    ASSERT_TRUE(settings.flush());
    EXPECT_TRUE(utils.isDirectoryExist(files.root() + "later/"));
    // Without this reload the value would come from memory and prove nothing about the file.
    settings.reload();
    EXPECT_FALSE(settings.getBool("kAudioUserPreferenceEffectsOn", true));
    settings.reload();
}

TEST_F(StageServicesTest, aCorruptSettingsFileReadsAsEmptyAndIsReplacedOnlyByAFlush)
{
    SettingsStore& settings = SettingsStore::getInstance();
    settings.reload();
    const std::string path = settings.getFilePath();
    // The closing brace is missing, so this is not valid JSON. The order matters: the store reads
    // its file on the first access after reload(), so the file has to be written, and the log
    // capture started, before getInt below.
    files.write("writable/settings.json", "{\"launches\": 3");
    korvane::test::LogCapture log;
    // The entry "launches": 3 is legible in the broken text, yet the default 7 comes back: nothing
    // is salvaged from a file that does not parse.
    EXPECT_EQ(settings.getInt("launches", 7), 7);
    EXPECT_TRUE(log.contains("settings file cannot be read"));
    // Reading leaves the broken file exactly as it was. The flush below is the step that writes
    // over it.
    EXPECT_EQ(platform::files::contentAsText(path), "{\"launches\": 3");
    settings.setInt("launches", 4);
    ASSERT_TRUE(settings.flush());
    settings.reload();
    EXPECT_EQ(settings.getInt("launches"), 4);
    settings.reload();
}

TEST_F(StageServicesTest, audioJournalRecordsEveryCallInOrder)
{
    HeadlessHost host;
    AudioPlayer& audio = AudioPlayer::getInstance();
    audio.setMusicVolume(0.5f);
    // No sound file is written to the asset folder. The journal records names and arguments, so it
    // does not depend on the files being there.
    audio.playMusic("audio_android/map.ogg");
    audio.pauseMusic();
    // Paused music counts as not playing, though resumeMusic can carry on with it.
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.resumeMusic();
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.preloadEffect("audio_android/pop.ogg");
    const unsigned first = audio.playEffect("audio_android/pop.ogg");
    const unsigned second = audio.playEffect("audio_android/swap.ogg", true, 1.5f, -0.25f, 0.8f);
    EXPECT_NE(first, second);
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    audio.stopAllEffects();
    audio.unloadEffect("audio_android/pop.ogg");
    audio.stopMusic();
    // Volumes are limited to 1 before they are recorded: 3.0 is read back as 1, and the journal's
    // last line says "musicVolume 1".
    audio.setMusicVolume(3.0f);
    EXPECT_FLOAT_EQ(audio.getMusicVolume(), 1.0f);
    // Arguments left out in a call appear with their defaults: loop=1 for music, and loop=0
    // pitch=1 pan=0 gain=1 for an effect. The queries isMusicPlaying and getMusicVolume add no
    // line.
    EXPECT_EQ(audio.getJournal(), (std::vector<std::string>{
                                      "musicVolume 0.5",
                                      "playMusic audio_android/map.ogg loop=1",
                                      "pauseMusic",
                                      "resumeMusic",
                                      "preloadEffect audio_android/pop.ogg",
                                      "playEffect audio_android/pop.ogg loop=0 pitch=1 pan=0 gain=1",
                                      "playEffect audio_android/swap.ogg loop=1 pitch=1.5 pan=-0.25 gain=0.8",
                                      "pauseAllEffects",
                                      "resumeAllEffects",
                                      "stopAllEffects",
                                      "unloadEffect audio_android/pop.ogg",
                                      "stopMusic",
                                      "musicVolume 1",
                                  }));
    // A fresh stage starts a fresh journal.
    Director::getInstance().reset();
    EXPECT_TRUE(audio.getJournal().empty());
}

TEST_F(StageServicesTest, programsAreCachedByNameWithOneSharedStateEach)
{
    HeadlessHost host;
    files.writeAsset("mask.png", TempAssets::png(8, 8));
    files.writeAsset("mask2.png", TempAssets::png(4, 4));
    ProgramCache& programs = ProgramCache::getInstance();
    // An empty vertex source is refused with null, so no program object comes into being.
    EXPECT_EQ(Program::create("", "void main() {}"), nullptr);
    Program* program = Program::create(kPositionTextureColorVertexNoMvp, "void main() {}");
    ASSERT_NE(program, nullptr);
    program->bindAttributeLocation("a_position", 0);
    EXPECT_TRUE(program->link());
    program->updateUniforms();
    programs.addProgram(program, "KVTextureMask");
    EXPECT_EQ(programs.getProgram("KVTextureMask"), program);
    EXPECT_EQ(programs.getProgram("other"), nullptr);

    ProgramState* shared = ProgramState::getShared(program);
    ASSERT_NE(shared, nullptr);
    // Asking again for the same program returns the same state object and not a copy. The mask
    // checks below rest on this.
    EXPECT_EQ(ProgramState::getShared(program), shared);
    EXPECT_EQ(shared->getProgram(), program);

    Sprite* a = Sprite::create("mask.png");
    Sprite* b = Sprite::create("mask2.png");
    // findTexture does not load. It succeeds because creating the sprites just before put both
    // images in the texture cache under their file names.
    Texture2D* firstMask = TextureCache::getInstance().findTexture("mask.png");
    Texture2D* secondMask = TextureCache::getInstance().findTexture("mask2.png");
    shared->setUniformTexture("u_mask", firstMask);
    a->setProgramState(shared);
    // Both sprites use one state, so this second value replaces the first for `a` too, although
    // `a` was given the state while firstMask was set. That is why a's u_mask is expected to be
    // secondMask.
    shared->setUniformTexture("u_mask", secondMask);
    b->setProgramState(shared);
    EXPECT_EQ(a->getProgramState()->getUniformTexture("u_mask"), secondMask);
    EXPECT_EQ(b->getProgramState(), shared);

    // Dropping the cache leaves nodes' states alive until the nodes go.
    programs.removeAll();
    EXPECT_EQ(programs.getProgram("KVTextureMask"), nullptr);
    // The cache no longer knows the program, but the sprite holds its state and the state holds
    // the program, so the source can still be read.
    EXPECT_EQ(a->getProgramState()->getProgram()->getFragmentSource(), "void main() {}");

    GpuCapabilities::getInstance().setSupport(false, true, true);
    EXPECT_FALSE(GpuCapabilities::getInstance().supportsS3TC());
    EXPECT_TRUE(GpuCapabilities::getInstance().supportsATITC());
    Director::getInstance().reset();
    EXPECT_FALSE(GpuCapabilities::getInstance().supportsPVRTC());
}

TEST_F(StageServicesTest, engineLogAndAssertionsGoToTheLogSink)
{
    // Has to exist before the first message, or that message would not be captured.
    korvane::test::LogCapture log;
    stage::log("loaded %d sheets", 3);
    // A failed assertion writes an error line and lets the program run on; one that holds writes
    // nothing. Three statements therefore leave two lines.
    STAGE_ASSERT(1 + 1 == 3, "arithmetic holds");
    STAGE_ASSERT(true, "never logged");
    const auto lines = log.lines();
    // ASSERT and not EXPECT, because the lines are indexed below and a shorter list would be read
    // past its end.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].tag, "stage");
    EXPECT_EQ(lines[0].priority, platform::log::kInfo);
    EXPECT_EQ(lines[0].text, "loaded 3 sheets");
    EXPECT_EQ(lines[1].priority, platform::log::kError);
    // Searches for the message instead of comparing the whole line, so the assertion may add text
    // of its own around it.
    EXPECT_NE(lines[1].text.find("arithmetic holds"), std::string::npos);
}
