// The game's shipped data files checked against what the code reads of them.
#include "collapse/KVResources.h"
#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "game/GZAppSettings.h"
#include "game/GZAudioManager.h"
#include "game/GZEconomy.h"
#include "game/GZResources.h"
#include "platform/stage/FileUtilities.h"
#include "userinterface/Utility/KVAssetConfig.h"
#include "utility/KVCsvReader.h"
#include "utility/KVSha1ContentProtector.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace korvane::test {
namespace {

namespace fs = std::filesystem;

// Points into the source tree. Files read through this path are the plain ones, not the sealed
// copies that the fixture puts in its temporary folder.
const fs::path kAssets = fs::path(KV_TEST_SOURCE_DIR) / "data" / "assets";

// Reads in binary mode so that the bytes reach the content protector unchanged. A file that cannot
// be opened gives an empty string and no error, so callers notice it through their own checks on
// the parsed value.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Parses a file straight from the source tree, without any seal. The tests compare the type of the
// result or look up keys they depend on.
data::Value readJson(const fs::path& path) { return data::JsonValueFormatter().parseString(readFile(path)); }

// The protected files sealed as the build seals them, in an asset folder of their own.
class GlazonsDataFilesTest : public testing::Test
{
protected:
    // Prepares the environment in a fixed order: the salt is read first, the protected files are
    // sealed with it, then the asset roots and the salt are switched over, and the economy and
    // resources start last, when the sealed files are already in place.
    void SetUp() override
    {
        glazons::AppSettings settings;
        ASSERT_TRUE(settings.load((fs::path(KV_TEST_SOURCE_DIR) / "data/settings/glazons-settings.json").string()));
        const std::string salt = settings.get(glazons::AppSettings::kContentSalt);
        // The process id keeps test programs running side by side out of each other's folder, and
        // the removal below clears what an earlier run with the same id may have left.
        m_root = fs::path(testing::TempDir()) / ("gz_data_files_" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        for (const fs::directory_entry& entry : fs::directory_iterator(kAssets / "protected"))
        {
            std::string content = readFile(entry.path());
            // Locking changes the string in place, so the write below stores the sealed content
            // under the file's original name.
            utility::Sha1ContentProtector(salt).lock(content);
            // The stream is a temporary that closes at the end of this statement, so the file is
            // complete before anything reads it.
            std::ofstream(m_root / entry.path().filename(), std::ios::binary) << content;
        }
        stage::FileUtilities& files = stage::FileUtilities::getInstance();
        // The roots must be saved before the reset and the new setting, since TearDown puts them
        // back for the tests that follow in this program.
        m_savedRoots = files.getAssetRoots();
        files.reset();
        files.setAssetRoots({m_root.string()});
        userinterface::AssetConfig::getInstance()->setContentProtectedSalt(salt);
        data::DataManager::getInstance()->clear();
        economy::Economy::init();
        collapse::Resources::init();
    }

    // Undoes the setup on the shared singletons, which outlive the test. The asset roots are
    // restored before the folder is deleted, so the file utilities no longer point at it when it
    // goes.
    void TearDown() override
    {
        economy::Economy::destroy();
        data::DataManager::getInstance()->clear();
        userinterface::AssetConfig::getInstance()->setContentProtectedSalt("");
        stage::FileUtilities& files = stage::FileUtilities::getInstance();
        files.reset();
        files.setAssetRoots(m_savedRoots);
        fs::remove_all(m_root);
    }

    // The temporary asset folder of sealed copies, owned by the fixture and deleted in TearDown.
    fs::path m_root;
    // The asset roots in force before the test.
    std::vector<std::string> m_savedRoots;
};

// Checks the path from sealed file to running economy: the content is read back with the salt, the
// transactions named in the code are looked up in the database, and the starting amounts are
// matched against the storage.
TEST_F(GlazonsDataFilesTest, theSealedFilesVerifyAndHoldTheTransactionsTheScreensLookUp)
{
    for (const char* name : {"transactions.json", "startupResources.json", "resourceProducers.json"})
    {
        // Goes through the protected reader and not readJson, so the seal made in SetUp and the
        // salt given to the asset configuration have to agree.
        const std::string content = userinterface::AssetConfig::getInstance()->getContentProtectedFile(name);
        ASSERT_FALSE(content.empty()) << name;
        EXPECT_EQ(data::JsonValueFormatter().parseString(content).getType(), data::Value::kMap) << name;
    }
    // The game's own economy setup comes on top of the general one started in SetUp, and the
    // lookups below run after both.
    glazons::Economy::init();
    auto database = economy::Economy::getInstance()->getTransactionDatabase();
    for (const std::string& name : {glazons::Economy::s_worldKeyTransactionId, glazons::Economy::s_levelBuyLivesTransactionId,
                                    glazons::Economy::s_firstFacebookConnectTransactionId, std::string("life_social_gift"),
                                    std::string("characterCards")})
        EXPECT_TRUE(database->getTransaction(name)) << name;
    auto worldKey = database->getTransaction(glazons::Economy::s_worldKeyTransactionId);
    ASSERT_TRUE(worldKey);
    // Stops the test here when the size is wrong, because taking the front of an empty list would
    // be undefined.
    ASSERT_EQ(worldKey->getIncome().size(), 1u);
    EXPECT_EQ(worldKey->getIncome().front().getResource().getId(), "goldenGlazons");
    // The transaction for buying moves is looked up as a tier group, and the data must hold
    // exactly three tiers for it.
    EXPECT_EQ(database->getTierGroupSize(glazons::Economy::s_levelBuyMovesTransactionId), 3);

    // Every id of the starting amounts is a resource some storage holds.
    const data::Value start = readJson(kAssets / "protected/startupResources.json");
    auto storage = economy::Economy::getInstance()->getResourceStorage();
    for (auto it = start.mapBegin(); it != start.mapEnd(); ++it)
        EXPECT_NE(storage->getResource(it->first), nullptr) << it->first;
    // Reads the amount from the live storage and not from the JSON, so it shows that the starting
    // amounts were really applied.
    EXPECT_EQ(storage->getAmount(collapse::Resources::s_lives), 5u);

    const data::Value producers = readJson(kAssets / "protected/resourceProducers.json");
    EXPECT_GE(producers.at("worldKeys").size(), 1u);
    EXPECT_TRUE(producers.at("unlimited_lives").exists("unlimited_lives_3"));
    EXPECT_TRUE(producers.at("unlimited_lives").exists("unlimited_lives_24"));
}

// Both files map a resource id to a list of entries. The ids are checked against the storage, and
// the thirdStar values are added up over the whole file.
TEST_F(GlazonsDataFilesTest, mysteryBoxRewardsAreResourcesTheEconomyKnows)
{
    glazons::Economy::init();
    auto storage = economy::Economy::getInstance()->getResourceStorage();
    for (const char* file : {"mysteryBoxes.json", "mysteryBoxesCards.json"})
    {
        const data::Value boxes = readJson(kAssets / file);
        ASSERT_EQ(boxes.getType(), data::Value::kMap) << file;
        // Starts again at zero for each file, so the limit applies to one file at a time. Entries
        // of 0.5, 0.3 and 0.1 under different resources add up to 0.9 and pass; one more of 0.2
        // would make 1.1 and fail.
        float total = 0.0f;
        for (auto it = boxes.mapBegin(); it != boxes.mapEnd(); ++it)
        {
            // The tickets live on the server's side, in the tournament's storage.
            if (it->first != "tournament_tickets")
            {
                EXPECT_NE(storage->getResource(it->first), nullptr) << file << " " << it->first;
            }
            // This loop stands outside the condition above, so the ticket entries count towards
            // the total although their id is not looked up.
            for (auto entry = it->second.vectorBegin(); entry != it->second.vectorEnd(); ++entry)
                total += entry->at("thirdStar").asFloat();
        }
        // There is no tolerance in this comparison, so a sum that rounding pushes above 1 fails as
        // well.
        EXPECT_LE(total, 1.0f) << file;
    }
}

// Needs no economy, so it runs without the fixture on the plain file. Adding a character with a
// new unlock type, or disabling a second one, means changing the expectations at the end too.
TEST(GlazonsDataFilesLintTest, theCharacterListHoldsEveryUnlockKindAndADisabledEntry)
{
    const data::Value characters = readJson(kAssets / "availableCharacters.json");
    ASSERT_EQ(characters.getType(), data::Value::kVector);
    std::set<std::string> kinds;
    int disabled = 0;
    for (auto it = characters.vectorBegin(); it != characters.vectorEnd(); ++it)
    {
        // An entry without the key counts as enabled; just an explicit false is counted.
        if (it->exists("enabled") && !it->at("enabled").asBool())
            ++disabled;
        kinds.insert(it->at("unlockType").at("type").asString());
        for (const char* key : {"internalName", "displayName", "spineDefinition", "spineAtlas", "skin"})
            EXPECT_EQ(it->at(key).getType(), data::Value::kString) << key;
    }
    // Comparing whole sets catches both a kind that has disappeared from the data and one that the
    // list here does not know.
    EXPECT_EQ(kinds, (std::set<std::string>{"resources", "cards", "level", "norules"}));
    EXPECT_EQ(disabled, 1);
}

// Sorts the manifest rows into sets by column, then looks up the keys and group numbers the audio
// manager defines. Sets drop repeats, so the counts of 1 below prove that a key or group is
// present, not that it has a single row. A sound key newly added to the audio manager is checked
// once it is also listed here.
TEST(GlazonsDataFilesLintTest, everySoundKeyAndGroupHasItsManifestRow)
{
    std::set<std::string> effects;
    std::set<int> effectGroups, musicGroups, preloadGroups;
    utility::CsvReader::readString(readFile(kAssets / "audioManifest.csv"), true, [&](const utility::CsvRow& row) {
        // Every row writes all eight columns: a reader asking for a missing one fails its check.
        EXPECT_EQ(row.size(), 8u) << row.asString(0);
        // The check above does not stop the test, so a short row is reported and then left out
        // before columns 3, 4 and 6 are asked for.
        if (row.size() < 8)
            return;
        // A value in column 6 marks a music row. It goes into the music groups alone, so its name
        // in column 0 cannot satisfy the lookup of an effect key.
        if (!row.isEmpty(6))
        {
            musicGroups.insert(row.asInt(6));
            return;
        }
        effects.insert(row.asString(0));
        // The preload group and the effect group are both optional, and an empty column must be
        // skipped before it is read as a number.
        if (!row.isEmpty(3))
            preloadGroups.insert(row.asInt(3));
        if (!row.isEmpty(4))
            effectGroups.insert(row.asInt(4));
    });
    using glazons::AudioManager;
    for (const char* key : {AudioManager::kAudioEffectButtonPress, AudioManager::kAudioEffectButtonReleased,
                            AudioManager::kAudioEffectSwapStart, AudioManager::kAudioEffectSwapReturn,
                            AudioManager::kAudioEffectCharacterHop, AudioManager::kAudioEffectCharacterFall,
                            AudioManager::kAudioEffectMugsPour, AudioManager::kAudioEffectPowerupTriggeredStinger,
                            AudioManager::kAudioEffectPowerupTriggeredStingerExploder,
                            AudioManager::kAudioEffectPowerupTriggeredExploder,
                            AudioManager::kAudioEffectPowerupTriggeredColorbomb,
                            AudioManager::kAudioEffectPowerupTriggeredDoubleColorbomb,
                            AudioManager::kAudioEffectPowerupCreatedStinger, AudioManager::kAudioEffectPowerupCreatedExploder,
                            AudioManager::kAudioEffectPowerupCreatedColorbomb, AudioManager::kAudioEffectModalShow,
                            AudioManager::kAudioEffectModalHide, AudioManager::kAudioEffectCannonShot,
                            AudioManager::kAudioEffectCannonFill, AudioManager::kAudioEffectCannonLoad,
                            AudioManager::kAudioEffectCannonReady, AudioManager::kAudioEffectCannonAim,
                            AudioManager::kAudioEffectMysteryAppear, AudioManager::kAudioEffectMysteryBreak4,
                            AudioManager::kAudioEffectClimber, AudioManager::kAudioEffectSugarcube,
                            AudioManager::kAudioEffectFrosting, AudioManager::kAudioEffectFrozen,
                            AudioManager::kAudioEffectCoffeeFound, AudioManager::kAudioEffectBowlingStrike,
                            AudioManager::kAudioEffectDinoLayEgg, AudioManager::kAudioEffectDinoHatch,
                            AudioManager::kAudioEffectDinoRemove, AudioManager::kAudioEffectDinoEggRemove,
                            AudioManager::kAudioEffectCoffeeBreak, AudioManager::kAudioEffectCappucinoFoam,
                            AudioManager::kAudioEffectJailHit, AudioManager::kAudioEffectJailRemove,
                            AudioManager::kAudioEffectPigHit, AudioManager::kAudioEffectPigExplode,
                            AudioManager::kAudioEffectCheer, AudioManager::kAudioEffectStar1, AudioManager::kAudioEffectStar2,
                            AudioManager::kAudioEffectStar3, AudioManager::kAudioEffectDipsterWhistle,
                            AudioManager::kAudioEffectDipsterBoing, AudioManager::kAudioEffectExclaimAmazing,
                            AudioManager::kAudioEffectExclaimFantastic, AudioManager::kAudioEffectExclaimHolyGlazons,
                            AudioManager::kAudioEffectExclaimHotDiggityGlazons, AudioManager::kAudioEffectExclaimOhYeah,
                            AudioManager::kAudioEffectExclaimWow, AudioManager::kAudioEffectExclaimYouDidIt,
                            AudioManager::kAudioEffectExclaimYouRule})
        EXPECT_EQ(effects.count(key), 1u) << key;
    for (int group : {AudioManager::kAudioMusicGroupWorldMap, AudioManager::kAudioMusicGroupLevel,
                      AudioManager::kAudioMusicGroupLevelWin, AudioManager::kAudioMusicGroupLevelLose})
        EXPECT_EQ(musicGroups.count(group), 1u) << "music group " << group;
    for (int group : {AudioManager::kAudioEffectGroupLand, AudioManager::kAudioEffectGroupMatch})
        EXPECT_EQ(effectGroups.count(group), 1u) << "effect group " << group;
    EXPECT_EQ(preloadGroups.count(AudioManager::kAudioPreloadGroupLevel), 1u);
}

} // namespace
} // namespace korvane::test
