/*
 * Runs a level manager on small generated configurations and checks both its answers and the
 * entries it leaves in the data store. Configuring comes first in nearly every test, because it
 * creates the progress entries under level_progress and world_progress that the setters then
 * change. To play a later update, a test gives m_source a new configuration and configures the
 * same manager again. The store is a singleton, so writing a key straight into it stands for what
 * a save could hold. Where a check and its fallback are both tested, the fallback comes first, as
 * failed checks throw from then on.
 */
#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "level/KVLevelManager.h"
#include "level/KVLevelManagerFactory.h"
#include "tests/level/KVLevelTestSupport.h"
#include "tests/support/KVAssertGuard.h"
#include "tests/support/KVLogCapture.h"
#include "utility/KVAssertException.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace korvane;
using data::DataManager;
using data::Value;
using level::LevelId;
using level::LevelManager;
using level::WorldStatus;
using test::makeMasterJson;
using test::makeWorldEntry;

namespace {

// The four kinds of world: two single-player worlds, the tournament vault and the sandbox.
Value standardMaster()
{
    // The expected numbers below rest on these sizes: 15 + 20 = 35 single-player levels, and 40
    // once the 3 of the vault and the 2 of the sandbox are added. The last level of world 0 is
    // therefore 0-14 and that of world 1 is 1-19.
    return makeMasterJson({makeWorldEntry(0, 15), makeWorldEntry(1, 20), makeWorldEntry(100001, 3),
                           makeWorldEntry(200000, 2)});
}

class LevelManagerTest : public test::LevelFixture
{
};

} // namespace

TEST_F(LevelManagerTest, freshInstallGetsThePlayableFirstWorldAndOnlyTheFirstLevelUnlocked)
{
    auto manager = makeManager(standardMaster());

    EXPECT_EQ(manager->getWorldStatus(0), WorldStatus::Playable);
    EXPECT_EQ(manager->getWorldStatus(1), WorldStatus::Locked);
    // The world after the last one has an entry too, so that a win can unlock it.
    EXPECT_TRUE(DataManager::getInstance()->hasValue("world_progress/2/status"));
    // The vault gets no world status, although its levels do get progress entries, as checked
    // further down.
    EXPECT_FALSE(DataManager::getInstance()->hasValue("world_progress/100001/status"));

    EXPECT_TRUE(manager->isLevelUnlocked(LevelId(0, 0)));
    // World -1 asks for the levels of all worlds, vault and sandbox included, so this also proves
    // that none of those starts unlocked.
    for (const LevelId& id : manager->getLevels(-1))
    {
        if (id != LevelId(0, 0))
        {
            EXPECT_FALSE(manager->isLevelUnlocked(id)) << id.asString();
        }
        EXPECT_EQ(manager->getStarsAchieved(id), 0);
    }
    // The last level of each special world is looked up, so that a loop ending one too early would
    // show.
    EXPECT_TRUE(DataManager::getInstance()->hasValue("level_progress/100001-2/stars_earned"));
    EXPECT_TRUE(DataManager::getInstance()->hasValue("level_progress/200000-1/is_unlocked"));
    EXPECT_EQ(manager->getHighestUnlockedLevel(), LevelId(0, 0));
    // Nothing lies below 0-0, so with only that level unlocked there is no completed one.
    EXPECT_TRUE(manager->getHighestCompletedLevel().isNull());
}

TEST_F(LevelManagerTest, aNewConfigurationKeepsTheProgressAlreadyStored)
{
    auto manager = makeManager(standardMaster());
    manager->setLevelUnlocked(LevelId(0, 1), true);
    manager->setStarsAchieved(LevelId(0, 0), 3);
    manager->setWorldStatus(1, WorldStatus::Unlocked);

    // World 0 grows from 15 to 16 levels, world 2 is new, and the vault and sandbox are gone. Old
    // entries must survive this while new ones get their defaults.
    m_source.setConfig(makeMasterJson({makeWorldEntry(0, 16), makeWorldEntry(1, 20), makeWorldEntry(2, 5)}));
    EXPECT_TRUE(manager->configureFromMasterJson(manager->getMasterJson()));

    EXPECT_TRUE(manager->isLevelUnlocked(LevelId(0, 1)));
    EXPECT_EQ(manager->getStarsAchieved(LevelId(0, 0)), 3);
    EXPECT_EQ(manager->getWorldStatus(1), WorldStatus::Unlocked);
    // 0-15 is the added sixteenth level; it starts locked even though other levels of its world
    // are already open.
    EXPECT_FALSE(manager->isLevelUnlocked(LevelId(0, 15)));
    EXPECT_EQ(manager->getWorldStatus(3), WorldStatus::Locked);
    // The extra entry after the last world moves along: it was world 2 under the first
    // configuration and is world 3 now.
    EXPECT_TRUE(DataManager::getInstance()->hasValue("world_progress/3/status"));
}

TEST_F(LevelManagerTest, aConfigurationThatIsNotAMapLeavesTheStoredProgressAlone)
{
    auto manager = makeManager(standardMaster());
    manager->setStarsAchieved(LevelId(0, 0), 2);

    // A vector is not a map, so configuring has to return false before it touches the 2 stars
    // stored above.
    m_source.setConfig(Value(Value::kVector));
    EXPECT_FALSE(manager->configureFromMasterJson(manager->getMasterJson()));
    EXPECT_EQ(manager->getStarsAchieved(LevelId(0, 0)), 2);
}

TEST_F(LevelManagerTest, highestCompletedIsTheUnlockedLevelJustBelowTheHighestUnlocked)
{
    auto manager = makeManager(standardMaster());
    manager->setLevelUnlocked(LevelId(0, 1), true);
    // No stars are set anywhere in this test: completion is worked out from the unlocked flags
    // alone.
    EXPECT_EQ(manager->getHighestCompletedLevel(), LevelId(0, 0));
    manager->setLevelUnlocked(LevelId(0, 2), true);
    EXPECT_EQ(manager->getHighestUnlockedLevel(), LevelId(0, 2));
    EXPECT_EQ(manager->getHighestCompletedLevel(), LevelId(0, 1));

    // Tournament and sandbox levels are not part of the single-player path.
    DataManager::getInstance()->setBool("level_progress/100001-2/is_unlocked", true);
    EXPECT_EQ(manager->getHighestUnlockedLevel(), LevelId(0, 2));
    manager->setLevelUnlocked(LevelId(1, 0), true);
    EXPECT_EQ(manager->getHighestUnlockedLevel(), LevelId(1, 0));
    // 0-3 to 0-14 are still locked, so the search down from 1-0 passes over them and ends at 0-2,
    // the nearest unlocked level.
    EXPECT_EQ(manager->getHighestCompletedLevel(), LevelId(0, 2));
}

TEST_F(LevelManagerTest, nextLevelCrossesWorldEndsButNotPastTheLastWorldOrOutOfTheVault)
{
    // The worlds 0, 3 and 4 leave a gap on purpose, to tell the next world number from the next
    // entry in the list.
    auto manager = makeManager(makeMasterJson({makeWorldEntry(0, 15), makeWorldEntry(3, 20), makeWorldEntry(4, 20),
                                               makeWorldEntry(100001, 3), makeWorldEntry(200000, 2)}));
    struct Case
    {
        LevelId level;
        LevelId next;
    };
    // With 20 levels, 3-19 is the last of its world and leads to 4-0. After 0-14 comes nothing,
    // because there is no world 1 and the gap to world 3 is not jumped. 4-19 must not run on into
    // the vault, and 100001-2 must not run on into the sandbox.
    const Case cases[] = {
        {LevelId(3, 5), LevelId(3, 6)},      {LevelId(3, 19), LevelId(4, 0)},   {LevelId(4, 19), LevelId::Null},
        {LevelId(0, 14), LevelId::Null},     {LevelId(100001, 0), LevelId(100001, 1)},
        {LevelId(100001, 2), LevelId::Null}, {LevelId(200000, 1), LevelId::Null},
    };
    for (const Case& c : cases)
        EXPECT_EQ(manager->getNextLevel(c.level), c.next) << c.level.asString();
}

TEST_F(LevelManagerTest, absoluteNumbersCountSinglePlayerLevelsFromOne)
{
    auto manager = makeManager(standardMaster());
    // The number is the count of levels in earlier worlds plus the level number plus one: 1-0
    // gives 15 + 0 + 1 = 16 and 1-19 gives 15 + 19 + 1 = 35. Levels outside the single-player
    // path, and null, give -1.
    EXPECT_EQ(manager->getAbsoluteLevelNumber(LevelId(0, 0)), 1);
    EXPECT_EQ(manager->getAbsoluteLevelNumber(LevelId(0, 14)), 15);
    EXPECT_EQ(manager->getAbsoluteLevelNumber(LevelId(1, 0)), 16);
    EXPECT_EQ(manager->getAbsoluteLevelNumber(LevelId(1, 19)), 35);
    EXPECT_EQ(manager->getAbsoluteLevelNumber(LevelId(100001, 0)), -1);
    EXPECT_EQ(manager->getAbsoluteLevelNumber(LevelId::Null), -1);
}

TEST_F(LevelManagerTest, settersWriteOnlyIntoProgressEntriesThatExist)
{
    // This manager was never configured, so there are no progress entries yet, and the setters
    // must not create the two top-level maps as a side effect.
    test::RecordingLevelManager unconfigured;
    unconfigured.setStarsAchieved(LevelId(0, 0), 3);
    unconfigured.setLevelUnlocked(LevelId(0, 1), true);
    unconfigured.setWorldStatus(1, WorldStatus::Unlocked);
    EXPECT_FALSE(DataManager::getInstance()->hasValue("level_progress"));
    EXPECT_FALSE(DataManager::getInstance()->hasValue("world_progress"));

    auto manager = makeManager(standardMaster());
    // World 5 is not in the configuration and world 7 lies beyond the extra entry for world 2, so
    // neither write has an entry to go to.
    manager->setStarsAchieved(LevelId(5, 0), 3);
    manager->setWorldStatus(7, WorldStatus::Unlocked);
    EXPECT_FALSE(DataManager::getInstance()->hasValue("level_progress/5-0"));
    EXPECT_FALSE(DataManager::getInstance()->hasValue("world_progress/7"));

    manager->setStarsAchieved(LevelId(1, 3), 2);
    EXPECT_EQ(manager->getStarsAchieved(LevelId(1, 3)), 2);

    // Collected resources are always written.
    manager->setCollectedResources(LevelId(1, 4), economy::Price());
    // The key itself is checked, since an empty answer from the getter would not show that
    // anything was written.
    EXPECT_TRUE(DataManager::getInstance()->hasValue("level_progress/1-4/collected_resources"));
    EXPECT_TRUE(manager->getCollectedResources(LevelId(1, 4)).empty());
}

TEST_F(LevelManagerTest, storedValuesOfTheWrongKindFailTheirChecksAndFallBack)
{
    auto manager = makeManager(standardMaster());
    // The values go straight into the store because the setters take typed arguments and could not
    // produce them. An unknown status reads as Locked, while the int 1 and the text "2" are still
    // converted to true and 2.
    DataManager::getInstance()->setInt("world_progress/1/status", 15);
    DataManager::getInstance()->setInt("level_progress/0-3/is_unlocked", 1);
    DataManager::getInstance()->setString("level_progress/0-4/stars_earned", "2");
    EXPECT_EQ(manager->getWorldStatus(1), WorldStatus::Locked);
    EXPECT_TRUE(manager->isLevelUnlocked(LevelId(0, 3)));
    EXPECT_EQ(manager->getStarsAchieved(LevelId(0, 4)), 2);

    // From here on the same three reads throw instead of falling back, which shows that the
    // conversions above did pass through a failed check.
    test::AssertThrowingScope throwing;
    EXPECT_THROW(manager->getWorldStatus(1), utility::AssertException);
    EXPECT_THROW(manager->isLevelUnlocked(LevelId(0, 3)), utility::AssertException);
    EXPECT_THROW(manager->getStarsAchieved(LevelId(0, 4)), utility::AssertException);
}

TEST_F(LevelManagerTest, storedProgressOfTheWrongKindOrRangeIsDroppedWithOneLineAndTheDefaultApplies)
{
    using Read = std::function<std::string(LevelManager&)>;
    // These three helpers turn each getter into a function that answers with text, so that one
    // table can hold stars, flags and statuses.
    auto stars = [](int world, int level) -> Read {
        // The numbers are captured by value because the returned function outlives this call;
        // references to the parameters would dangle.
        return [=](LevelManager& m) { return std::to_string(m.getStarsAchieved(LevelId(world, level))); };
    };
    auto unlocked = [](int world, int level) -> Read {
        return [=](LevelManager& m) { return std::string(m.isLevelUnlocked(LevelId(world, level)) ? "unlocked" : "locked"); };
    };
    auto status = [](int world) -> Read {
        return [=](LevelManager& m) { return std::to_string(m.getWorldStatus(world).getKey()); };
    };
    Value map(Value::kMap);
    map["x"] = Value(1);
    struct Case
    {
        const char* key;
        Value stored;
        Read read;
        std::string read_; // what the reader answers at once
        std::string reconfigured; // what it answers once a new configuration has put the default back
        const char* line; // empty: none
    };
    // Usable values, the text "2" among them, stay and log nothing. For most others the immediate
    // answer equals the default, so both columns agree. The first level and the first world
    // differ: 0-0 reads as locked until configuring makes it unlocked again, and world 0 reads as
    // 10 until it gets back 30.
    const Case cases[] = {
        {"level_progress/0-4/stars_earned", Value(3), stars(0, 4), "3", "3", ""},
        {"level_progress/0-4/stars_earned", Value("2"), stars(0, 4), "2", "2", ""},
        {"level_progress/0-4/stars_earned", Value("three"), stars(0, 4), "0", "0",
         "level_progress/0-4/stars_earned is a text, not an int"},
        {"level_progress/0-4/stars_earned", Value(-1), stars(0, 4), "0", "0",
         "level_progress/0-4/stars_earned is out of the range 0 to 3"},
        {"level_progress/0-4/stars_earned", Value(4), stars(0, 4), "0", "0",
         "level_progress/0-4/stars_earned is out of the range 0 to 3"},
        {"level_progress/0-3/is_unlocked", Value(true), unlocked(0, 3), "unlocked", "unlocked", ""},
        {"level_progress/0-3/is_unlocked", Value("yes"), unlocked(0, 3), "locked", "locked",
         "level_progress/0-3/is_unlocked is a text, not a bool"},
        {"level_progress/0-0/is_unlocked", map, unlocked(0, 0), "locked", "unlocked",
         "level_progress/0-0/is_unlocked is a map, not a bool"},
        {"world_progress/1/status", Value(20), status(1), "20", "20", ""},
        {"world_progress/1/status", Value("open"), status(1), "10", "10", "world_progress/1/status is a text, not an int"},
        {"world_progress/0/status", Value(15), status(0), "10", "30", "world_progress/0/status is not a world status"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + " " + c.line);
        // The store outlives the manager, so without this a case would start with the value of the
        // case before.
        DataManager::getInstance()->clear();
        auto manager = makeManager(standardMaster());
        // Stored only after makeManager(), because configuring would replace a bad value before it
        // could be read. The log capture starts later still, so it sees just the reads and the
        // second configuration.
        DataManager::getInstance()->setValue(c.key, c.stored);
        test::LogCapture log;
        EXPECT_EQ(c.read(*manager), c.read_);
        // The second read is there for the log: the value is reported once, not on each read.
        EXPECT_EQ(c.read(*manager), c.read_);
        // As after loading a save: the next configuration replaces what cannot be used.
        EXPECT_TRUE(manager->configureFromMasterJson(manager->getMasterJson()));
        EXPECT_EQ(c.read(*manager), c.reconfigured);
        std::vector<std::string> errors;
        for (const test::LogLine& line : log.lines())
            if (line.priority == 6)
                errors.push_back(line.text);
        if (std::string(c.line).empty())
        {
            EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
            continue;
        }
        // Stops the test if the count is wrong, since errors[0] below needs an element.
        ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
        EXPECT_NE(errors[0].find(c.line), std::string::npos) << errors[0];
    }
}

TEST_F(LevelManagerTest, answersCatalogueQueriesAndGivesEmptyAnswersForUnknownWorlds)
{
    // World 1 is not live. The sizes add up to 3 + 2 + 4 + 3 + 2 = 14, the count expected for
    // world -1 below.
    Value master = makeMasterJson({makeWorldEntry(0, 3), makeWorldEntry(1, 2, false), makeWorldEntry(2, 4),
                                   makeWorldEntry(100001, 3), makeWorldEntry(200000, 2)});
    // The index is the position in the list, which for this world happens to equal its number.
    master["worlds"][2u]["minimum_app_version"] = "2.0";
    auto manager = makeManager(master);

    EXPECT_EQ(manager->getWorlds(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(manager->getLastSingleplayerWorldNumber(false), 2);
    // With true, worlds the app cannot play are passed over: world 2 needs 2.0 while the app
    // starts as 1.0, and world 1 is not live, which leaves 0.
    EXPECT_EQ(manager->getLastSingleplayerWorldNumber(true), 0);
    EXPECT_TRUE(manager->isWorldLive(0));
    EXPECT_FALSE(manager->isWorldLive(1));
    EXPECT_EQ(manager->getWorldName(2), "World 2");
    EXPECT_EQ(manager->getNumberOfLevelsInWorld(2), 4);
    EXPECT_EQ(manager->getFirstLevelInWorld(2), LevelId(2, 0));
    EXPECT_EQ(manager->getLastLevelInWorld(2), LevelId(2, 3));
    EXPECT_EQ(manager->getLevelNames(0), (std::vector<std::string>{"Level 0-0", "Level 0-1", "Level 0-2"}));
    EXPECT_EQ(manager->getLevelDescriptions(1), (std::vector<std::string>{"About 1-0", "About 1-1"}));
    EXPECT_EQ(manager->getLevels(100001).size(), 3u);
    EXPECT_EQ(manager->getLevels(-1).size(), 14u);
    EXPECT_EQ(manager->getUnlockedLevels(-1), (std::vector<LevelId>{LevelId(0, 0)}));
    EXPECT_EQ(manager->getLevelMetaData(LevelId(2, 1)).at("v"), Value(3));

    // -1 means all worlds to getLevels(), but here it is just an unknown world. 100000 sits right
    // below the vault's number.
    for (int world : {-1, 7, 100000})
    {
        EXPECT_EQ(manager->getNumberOfLevelsInWorld(world), -1);
        EXPECT_EQ(manager->getWorldName(world), "");
        EXPECT_FALSE(manager->isWorldLive(world));
        EXPECT_TRUE(manager->getFirstLevelInWorld(world).isNull());
        EXPECT_TRUE(manager->getLastLevelInWorld(world).isNull());
    }
    EXPECT_TRUE(manager->getLevels(7).empty());
    // World 2 ends at 2-3, so this is the first position past its end.
    EXPECT_EQ(manager->getLevelMetaData(LevelId(2, 4)).getType(), Value::kNull);
    EXPECT_EQ(manager->getLevelMetaData(LevelId::Null).getType(), Value::kNull);

    // Supported levels: live worlds whose minimum version the app reaches.
    manager->appVersion = "1.9.9";
    EXPECT_TRUE(manager->isLevelSupported(LevelId(0, 0)));
    EXPECT_FALSE(manager->isLevelSupported(LevelId(1, 0)));
    EXPECT_FALSE(manager->isLevelSupported(LevelId(2, 0)));
    EXPECT_FALSE(manager->isLevelSupported(LevelId(9, 0)));
    EXPECT_FALSE(manager->isLevelSupported(LevelId::Null));
    // The version is asked for on each query, so changing it takes effect without configuring
    // again. Reaching the minimum exactly is enough.
    manager->appVersion = "2.0";
    EXPECT_TRUE(manager->isLevelSupported(LevelId(2, 0)));
}

TEST_F(LevelManagerTest, visitorsWalkRangesCountTheirEntriesAndStopWhenAsked)
{
    auto manager = makeManager(standardMaster());
    auto all = [](const Value&) { return true; };

    EXPECT_EQ(manager->visitWorlds(all, -1, -1), 4);
    // Both ends are world numbers and both are included: 1 and 100001 match, 200000 lies outside.
    EXPECT_EQ(manager->visitWorlds(all, 1, 100001), 2);
    EXPECT_EQ(manager->visitWorlds(LevelManager::Visitor(), -1, -1), 0);
    EXPECT_EQ(manager->visitWorlds(all, -2, -1), 0);

    std::vector<std::string> seen;
    int count = manager->visitLevelsInWorlds(
        [&seen](const Value& entry) {
            seen.push_back(LevelId(entry.at("world_number").asInt(), entry.at("level_number").asInt()).asString());
            return true;
        },
        0, 13, 1, 1);
    // The start position applies to world 0 and the end position to world 1, both included: 0-13
    // and 0-14, then 1-0 and 1-1.
    EXPECT_EQ(count, 4);
    EXPECT_EQ(seen, (std::vector<std::string>{"0-13", "0-14", "1-0", "1-1"}));

    // A start beyond the first world's list carries on into the next world at the same position.
    seen.clear();
    manager->visitLevelsInWorlds(
        [&seen](const Value& entry) {
            seen.push_back(std::to_string(entry.at("world_number").asInt()) + "-" +
                           std::to_string(entry.at("level_number").asInt()));
            // False ends the walk after the current entry, not before it: 1-17 leaves the size at
            // 1 and goes on, 1-18 makes it 2 and is the last one seen.
            return seen.size() < 2;
        },
        0, 17, 1, -1);
    EXPECT_EQ(seen, (std::vector<std::string>{"1-17", "1-18"}));

    // Null at both ends leaves the walk open, so it covers all 40 levels, vault and sandbox
    // included.
    EXPECT_EQ(manager->visitLevels(all, LevelId::Null, LevelId::Null), 40);
    EXPECT_EQ(manager->visitLevels(all, LevelId(1, 5), LevelId(1, 7)), 3);
}

TEST_F(LevelManagerTest, singletonComesFromTheFactoryAndAnEmptyCreateFunctionIsRefused)
{
    EXPECT_EQ(LevelManager::getInstance(), LevelManager::getInstance());
    // Outside the throwing scope the refused call simply returns. The factory must still be able
    // to create a manager after both attempts.
    level::LevelManagerFactory::setCreateFunc(level::LevelManagerFactory::CreateFunc());
    test::AssertThrowingScope throwing;
    EXPECT_THROW(level::LevelManagerFactory::setCreateFunc(level::LevelManagerFactory::CreateFunc()),
                 utility::AssertException);
    // createInstance() makes a separate object that the caller owns, unlike getInstance(), whose
    // result must not be deleted here.
    std::unique_ptr<LevelManager> made(level::LevelManagerFactory::createInstance());
    EXPECT_NE(made.get(), nullptr);
}

TEST_F(LevelManagerTest, sampleMasterConfigurationValidatesAndConfiguresEveryKindOfWorld)
{
    Value master = data::JsonValueFormatter().parseFile(std::string(KV_TEST_SOURCE_DIR) + "/data/levels/master.json");
    test::RecordingLevelManager checker;
    std::string error;
    // Nothing below means anything if the file is not valid, so the test stops here and prints the
    // validator's message.
    ASSERT_TRUE(checker.verifyMasterJson(master, error)) << error;

    auto manager = makeManager(master);
    EXPECT_EQ(manager->getWorlds(), (std::vector<int>{0, 1}));
    EXPECT_EQ(manager->getNextLevel(LevelId(0, 2)), LevelId(1, 0));
    // World 0 of the file ends at 0-2 and so has 3 levels, which makes 1-1 number 3 + 1 + 1 = 5.
    EXPECT_EQ(manager->getAbsoluteLevelNumber(LevelId(1, 1)), 5);
    EXPECT_EQ(manager->getLevels(LevelManager::kTournamentVaultId).size(), 2u);
    EXPECT_TRUE(DataManager::getInstance()->hasValue("level_progress/200000-0/is_unlocked"));
}
