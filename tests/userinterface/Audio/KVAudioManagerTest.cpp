// Sound by manifest, heard through the engine audio player's journal: the repeat guard, effect and
// music groups, the switches and their settings, preload groups and the counts of sounding effects.
#include "platform/stage/AudioPlayer.h"
#include "platform/stage/SettingsStore.h"
#include "tests/support/KVAssertGuard.h"
#include "tests/support/KVLogCapture.h"
#include "tests/userinterface/KVRecordingScenes.h"
#include "userinterface/Audio/KVAudioMusicGroup.h"
#include "userinterface/Audio/KVAudioSoundEffect.h"
#include "userinterface/Audio/KVAudioSoundEffectGroup.h"
#include "utility/KVAssertException.h"

#include <algorithm>

namespace korvane::test {
namespace {

using userinterface::AudioManager;

// Rows may stop early, and the missing cells read as 0 or false. The preload column holds a group
// number of its own, apart from the play group: "boom" is preloaded with group 1 but belongs to no
// numbered play group. "flip1" and "flip2" disagree about random on purpose, and the empty last
// line must be no sound.
const char* const kManifest =
    "name,duration,interruptible,preload,group,random,music,unload\n"
    "tap,0.5,true,0\n"
    "boom,1.5,false,1,,,,false\n"
    "rr1,0.2,true,1,1,false\n"
    "rr2,0.2,true,1,1\n"
    "rr3,0.2,true,1,1,,,true\n"
    "rnd1,0.2,true,,2,true\n"
    "rnd2,0.2,true,,2,true\n"
    "rnd3,0.2,true,,2,true\n"
    "pair1,0.2,true,,3,true\n"
    "pair2,0.2,true,,3,true\n"
    "solo,0.2,true,,4,true\n"
    "flip1,0.2,true,,5,true\n"
    "flip2,0.2,true,,5,false\n"
    "song1,,,,,false,3\n"
    "song2,,,,,false,3\n"
    "zero,0,true\n"
    "\n";

class AudioManagerTest : public FreshUserInterface
{
protected:
    // The manifest has to be written before configure() reads it. The journal is cleared last, so
    // the calls made while the manager was created and its first files were loaded do not appear
    // in the tests' expectations.
    void SetUp() override
    {
        FreshUserInterface::SetUp();
        assets.writeAsset("sounds.csv", kManifest);
        audio().configure("sounds.csv", "ogg", "mp3");
        player().clearJournal();
    }
    static AudioManager& audio() { return *AudioManager::getInstance(); }
    static stage::AudioPlayer& player() { return stage::AudioPlayer::getInstance(); }
    // The clock counts in microseconds, so wait(200) moves it by 200000. It does not step the
    // host, so effects whose length has passed are not counted down by it.
    static void wait(int64_t millis) { platform::clock::advance(millis * 1000); }
    // The names of the effects played so far, in order.
    static std::vector<std::string> played()
    {
        std::vector<std::string> names;
        // The prefix "playEffect audio_android/" is 25 characters long, and the name runs from
        // there to the first dot: in "playEffect audio_android/tap.ogg" the dot is at 28, which
        // leaves 3 characters, "tap". A sound name with a dot in it would be cut short.
        for (const std::string& line : player().getJournal())
            if (line.rfind("playEffect audio_android/", 0) == 0)
                names.push_back(line.substr(25, line.find('.') - 25));
        return names;
    }
};

TEST_F(AudioManagerTest, aRepeatWithin101MillisecondsIsDropped)
{
    // Milliseconds since the manifest was read, and whether the play then is heard.
    struct Step
    {
        int64_t at;
        bool heard;
    };
    // Reading the manifest counts like a play at 0, so 100 is dropped and 101 is heard. The next
    // limit is 101 + 101 = 202: 201 is dropped and 202 is heard. That also shows that a dropped
    // play does not start the wait again, as 202 comes only 1 ms after the dropped 201.
    const Step kSteps[] = {{100, false}, {101, true}, {150, false}, {201, false}, {202, true}, {400, true}};
    int64_t now = 0;
    int heard = 0;
    for (const Step& step : kSteps)
    {
        SCOPED_TRACE(step.at);
        // The steps give times since the start, so only the difference to the step before is
        // waited.
        wait(step.at - now);
        now = step.at;
        audio().playEffect("tap");
        // A bool adds 0 or 1, which keeps the running number of plays that should have been heard.
        heard += step.heard;
        EXPECT_EQ(static_cast<int>(played().size()), heard);
        // The last play comes 299 ms after the first one heard, within the effect's 0.5 seconds,
        // so no effect has ended and both numbers stay equal. Dropped plays must not be counted as
        // sounding.
        EXPECT_EQ(audio().getPlayingCount(), heard);
    }
    EXPECT_EQ(player().getJournal().front(), "playEffect audio_android/tap.ogg loop=0 pitch=1 pan=0 gain=1");
}

TEST_F(AudioManagerTest, effectGroupsPlayInTurnOrAtRandomWithoutRepeats)
{
    // Gets past the repeat guard, which also runs from the reading of the manifest; otherwise the
    // first play would be dropped.
    wait(200);
    struct Case
    {
        int group;
        int plays;
        std::vector<std::string> expected;  // empty: checked for no repeats only
    };
    // Forty plays make the random group's check meaningful: with three sounds picked
    // independently, the chance of 39 neighbouring pairs without a repeat is (2/3)^39, under one
    // in a million.
    const Case kCases[] = {
        {1, 7, {"rr1", "rr2", "rr3", "rr1", "rr2", "rr3", "rr1"}},
        {2, 40, {}},
        {3, 6, {}},  // two at random: never the same twice, so they alternate
        {4, 3, {"solo", "solo", "solo"}},
        {5, 4, {"flip1", "flip2", "flip1", "flip2"}},  // its last row made it round robin
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.group);
        player().clearJournal();
        for (int i = 0; i < c.plays; ++i)
        {
            audio().playEffectGroup(c.group);
            // Longer than the guard's 101 ms, so the sound of a small group is heard again when
            // its turn comes; group 4 has just one and needs this on every play.
            wait(200);
        }
        std::vector<std::string> names = played();
        // A dropped play would shorten the list, and the comparison of neighbours below would not
        // notice it.
        ASSERT_EQ(static_cast<int>(names.size()), c.plays);
        if (!c.expected.empty())
        {
            EXPECT_EQ(names, c.expected);
        }
        // Group 4 holds a single sound, so avoiding a repeat must give way to playing at all.
        if (c.group != 4)
        {
            for (std::size_t i = 1; i < names.size(); ++i)
                EXPECT_NE(names[i], names[i - 1]) << "at " << i;
        }
    }
    EXPECT_TRUE(audio().findEffectGroup(2)->isRandom());
    EXPECT_FALSE(audio().findEffectGroup(5)->isRandom());
}

TEST_F(AudioManagerTest, musicOffRemembersItsGroupAndMusicOnStartsIt)
{
    audio().setMusicOn(false);
    // With music off no track starts, but the group is stored, and that is what setMusicOn(true)
    // uses below.
    audio().playMusicGroup(3);
    EXPECT_EQ(audio().getCurrentMusicGroup(), 3);
    audio().setMusicOn(true);
    audio().playMusicGroup(3);
    audio().playMusicGroup(9);
    // While music is off the journal gets one stopMusic and no track. Switching on starts song1,
    // asking for the same group again moves on to song2, and the unknown group 9 stops the music
    // instead of leaving the old track on.
    EXPECT_EQ(player().getJournal(), (std::vector<std::string>{"stopMusic", "playMusic audio_android/song1.mp3 loop=1",
                                                                "playMusic audio_android/song2.mp3 loop=1", "stopMusic"}));
    // The switch outlives the manager.
    audio().setMusicOn(false);
    // The settings are read again and the manager is dropped, so the next one can know the switch
    // only from what was saved.
    stage::SettingsStore::getInstance().reload();
    AudioManager::resetInstance();
    EXPECT_FALSE(audio().isMusicOn());
    EXPECT_TRUE(audio().isEffectsOn());
    // The volume is set for a new manager even though its music is off, so it is right when the
    // music comes back on.
    EXPECT_EQ(player().getMusicVolume(), AudioManager::kMusicVolume);
}

TEST_F(AudioManagerTest, effectsOffStopsWhatSoundsAndTouchesNoCounts)
{
    wait(200);
    audio().setEffectsOn(false);
    audio().playEffect("tap");
    audio().playEffectGroup(1);
    // Only the switch itself reaches the player; neither play call does, and so neither may add to
    // the counts.
    EXPECT_EQ(player().getJournal(), (std::vector<std::string>{"stopAllEffects"}));
    EXPECT_EQ(audio().getPlayingCount(), 0);
    // The default passed is true, so reading false proves that the setting was really written.
    EXPECT_FALSE(stage::SettingsStore::getInstance().getBool(AudioManager::kUserPreferenceEffectsOn, true));
    audio().setEffectsOn(true);
    audio().playEffect("tap");
    // An unknown effect name and an unknown group are ignored without a journal line.
    audio().playEffect("nothing");
    audio().playEffectGroup(77);
    EXPECT_EQ(played(), (std::vector<std::string>{"tap"}));
}

TEST_F(AudioManagerTest, aRowThatForbidsUnloadingKeepsItsFileLoaded)
{
    LogCapture log;
    audio().preloadEffectGroup(1);
    // The second call finds the files loaded and only logs that. Loads are not counted: a single
    // unload below is enough to free what was preloaded twice.
    audio().preloadEffectGroup(1);
    audio().unloadEffectGroup(1);
    EXPECT_TRUE(audio().isFileLoaded("audio_android/boom.ogg"));
    // "rr1" leaves the unload cell empty and "rr3" says true, and both are unloaded, so only a
    // written false keeps a file.
    EXPECT_FALSE(audio().isFileLoaded("audio_android/rr1.ogg"));
    EXPECT_FALSE(audio().isFileLoaded("audio_android/rr3.ogg"));
    EXPECT_TRUE(log.contains("Ignoring cached sound file: audio_android/boom.ogg"));
    EXPECT_TRUE(log.contains("Using cached sound file: audio_android/rr1.ogg"));
    const auto journal = player().getJournal();
    // One load for two preload calls: the player is not asked again for a file that is already
    // there.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "preloadEffect audio_android/rr1.ogg"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "unloadEffect audio_android/boom.ogg"), 0);
    EXPECT_TRUE(audio().isFileLoaded("audio_android/tap.ogg")) << "group 0 is loaded with the manifest";
}

TEST_F(AudioManagerTest, soundingEffectsAreCountedUntilTheirLengthHasPassed)
{
    wait(200);
    audio().playEffect("tap");
    audio().playEffect("boom");
    audio().playEffect("zero");
    // The count rises at the play itself, so even the effect with a length of 0 is counted until
    // the next tick. The single uninterruptible one is "boom", whose row says false.
    EXPECT_EQ(audio().getPlayingCount(), 3);
    EXPECT_EQ(audio().getUninterruptibleCount(), 1);
    EXPECT_TRUE(audio().canPlayEffect());
    host().step();
    EXPECT_EQ(audio().getPlayingCount(), 2) << "a length of 0 ends on the next tick";
    host().advance(0.5);
    // "tap" lasted 0.5 seconds and has ended; "boom" lasts 1.5 and needs the further second below.
    EXPECT_EQ(audio().getPlayingCount(), 1);
    host().advance(1.0);
    EXPECT_EQ(audio().getPlayingCount(), 0);
    EXPECT_EQ(audio().getUninterruptibleCount(), 0);

    // Ten sounding with one of them uninterruptible is the limit.
    for (int i = 0; i < 9; ++i)
        audio().effectStarted(true, 5.0f);
    EXPECT_TRUE(audio().canPlayEffect());
    audio().effectStarted(false, 5.0f);
    EXPECT_FALSE(audio().canPlayEffect());
}

TEST_F(AudioManagerTest, pauseAndResumeMirrorEachOther)
{
    audio().pause();
    audio().resume();
    // The order is mirrored: effects are paused first and resumed last, with the music in between.
    EXPECT_EQ(player().getJournal(),
              (std::vector<std::string>{"pauseAllEffects", "pauseMusic", "resumeMusic", "resumeAllEffects"}));
}

TEST_F(AudioManagerTest, anUnreadableManifestGivesNoSounds)
{
    AudioManager::resetInstance();
    audio().configure("missing.csv", "ogg", "ogg");
    // Without the wait the repeat guard alone could explain the silence, and the missing manifest
    // would not be tested.
    wait(200);
    audio().playEffect("tap");
    audio().playMusicGroup(3);
    // The volume comes from making the new manager, since the journal is not cleared after it. The
    // effect leaves no trace, while an unknown music group still sends a stop.
    EXPECT_EQ(player().getJournal(), (std::vector<std::string>{"musicVolume 0.5", "stopMusic"}));
}

// A manifest that is missing, or has cells their columns cannot read, says so in one line naming the
// file; the cells still read as 0 or false, so the other rows keep their sounds.
TEST_F(AudioManagerTest, aMissingOrMalformedManifestIsSaidInOneLineNamingTheFile)
{
    const std::string header = "name,duration,interruptible,preload,group,random,music,unload\n";
    // An empty text means that no file is written, and an empty line that the manifest must pass
    // without a complaint.
    struct Case
    {
        const char* name;
        std::string text; // null: no file
        // Rows are counted from 1 with the header as the first, columns from 0. In bad.csv "boom"
        // is therefore row 3 and its duration column 1. The "song" row has two bad cells, "x" and
        // "one", but counts once, which makes 2 rows. The crlf.csv case needs the carriage return
        // taken off, or "0" and "false" at the line ends would not be readable.
        std::string line;
    } cases[] = {
        {"missing.csv", "", "missing.csv: missing or empty; no sound plays"},
        {"blank.csv", " \n", "blank.csv: missing or empty; no sound plays"},
        {"bad.csv", header + "tap,0.5,true,0\nboom,long,false,1\nsong,,,,,x,one\n",
         "bad.csv: 2 rows with a cell read as 0 or false; the first: row 3: column 1 (duration) \"long\" is not a "
         "number"},
        {"flag.csv", header + "tap,0.5,yes,0\n",
         "flag.csv: 1 row with a cell read as 0 or false; the first: row 2: column 2 (interruptible) \"yes\" is "
         "not true, false or a number"},
        {"crlf.csv", header + "tap,0.5,true,0\r\nboom,1.5,false,1,,,,false\r\n", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (!c.text.empty())
            assets.writeAsset(c.name, c.text);
        // A new manager for each case, so that sounds and messages of the manifest before cannot
        // mix in. The log capture starts before configure(), which is what writes the line.
        AudioManager::resetInstance();
        LogCapture log;
        audio().configure(c.name, "ogg", "ogg");
        int lines = 0;
        // Other log lines are passed over; only those beginning with the file's name are counted,
        // so a second complaint about the same file fails the test.
        for (const LogLine& line : log.lines())
            if (line.text.rfind(c.name, 0) == 0)
            {
                ++lines;
                EXPECT_EQ(line.text, c.line + "\n");
            }
        EXPECT_EQ(lines, c.line.empty() ? 0 : 1);
    }
    // The bad rows' good neighbours still play.
    wait(200);
    player().clearJournal();
    audio().playEffect("tap");
    EXPECT_EQ(played(), std::vector<std::string>{"tap"});
}

TEST_F(AudioManagerTest, theFactoryMakesTheSingletonAndRefusesAnEmptyFunction)
{
    struct Quiet : AudioManager
    {
    };
    AudioManager::resetInstance();
    bool made = false;
    // Setting the function makes nothing yet. It runs when the manager is next asked for, so the
    // old instance had to be reset first.
    userinterface::AudioManagerFactory::setCreateFunc([&]() -> AudioManager* {
        made = true;
        return new Quiet();
    });
    // The call to audio() inside this check creates the manager, so it has to come before the
    // check that the function ran.
    EXPECT_NE(dynamic_cast<Quiet*>(&audio()), nullptr);
    EXPECT_TRUE(made);
    // Turns a failed check into an exception, which is the only way the expectation below can see
    // the refusal.
    AssertThrowingScope throwing;
    EXPECT_THROW(userinterface::AudioManagerFactory::setCreateFunc(nullptr), utility::AssertException);
}

TEST_F(AudioManagerTest, theShippedManifestHasEverySoundTheGameNames)
{
    // The roots the screens' tests use; the one manifest lies among the game's data files.
    stage::FileUtilities::getInstance().setAssetRoots({std::string(KV_TEST_SOURCE_DIR) + "/assets/files",
                                                       std::string(KV_TEST_SOURCE_DIR) + "/data/assets"});
    // SetUp() has already read the test manifest, so the manager is dropped to keep those sounds
    // out of the shipped list.
    AudioManager::resetInstance();
    audio().configure("audioManifest.csv", "ogg", "ogg");
    for (const char* name :
         {"climber", "cannon_shot", "cannon_fill", "cannon_load", "cannon_ready", "cannon_aim", "star_1",
          "star_2", "star_3", "button_press", "button_released", "cheer", "ex_youdidit"})
    {
        auto effect = audio().findEffect(name);
        // Stops here on a missing row, because the next line uses the pointer.
        ASSERT_NE(effect, nullptr) << name;
        // A row alone is not enough: an empty path means that the file it names was not found
        // under the asset roots.
        EXPECT_FALSE(stage::FileUtilities::getInstance().fullPathForFilename(effect->getFileame()).empty()) << name;
    }
    // One track for each of the world map, the level, its win and its loss.
    for (int group : {1, 2, 3, 4})
    {
        ASSERT_NE(audio().findMusicGroup(group), nullptr) << group;
        // With exactly one track, playing a group again cannot change the tune.
        EXPECT_EQ(audio().findMusicGroup(group)->getMusicFiles().size(), 1u) << group;
    }
    // Landings are picked at random, matches in turn.
    ASSERT_NE(audio().findEffectGroup(1), nullptr);
    // The order comes from the random column of the shipped manifest, so editing its rows can
    // break this check without any change in code.
    EXPECT_TRUE(audio().findEffectGroup(1)->isRandom());
    ASSERT_NE(audio().findEffectGroup(2), nullptr);
    EXPECT_FALSE(audio().findEffectGroup(2)->isRandom());
}

} // namespace
} // namespace korvane::test
