/*
 * Loads ProtoDataManager from small fixture folders, from the real assets and from no folder at
 * all, and checks which records it keeps, which defaults it fills in and what its lookups return.
 * The constructor reads the JSON files through the global search roots, so a test has to set the
 * roots, and start any log capture, before it makes a manager. The ProtoDataEdges folder holds odd
 * but readable input, while ProtoDataBroken holds input that leaves most kinds empty. Records sit
 * in maps keyed by id, which gives the lookups and the expected id lists their ascending order.
 */
#include "game/GZProtoDataManager.h"

#include "platform/files/FileLookup.h"
#include "tests/support/KVAssertGuard.h"
#include "tests/support/KVLogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace korvane::glazons {
namespace {

// The path starts from the KV_TEST_SOURCE_DIR macro, not from the working directory of the test
// run.
std::string sourcePath(const std::string& relative) { return std::string(KV_TEST_SOURCE_DIR) + "/" + relative; }

// Points the asset lookup at one folder for the test and puts the previous roots back after it.
class ProtoDataManagerTest : public ::testing::Test
{
protected:
    // The search roots are shared by the whole process. Without saving and restoring them, later
    // tests would look for their assets in a fixture folder.
    void SetUp() override { m_savedRoots = platform::files::searchRoots(); }
    void TearDown() override { platform::files::setSearchRoots(m_savedRoots); }

    // Replaces the whole list of roots, so a file missing from this folder cannot be found in
    // another one.
    static void useRoot(const std::string& relative) { platform::files::setSearchRoots({sourcePath(relative)}); }

    // A std::map iterates in ascending key order, so expected ids are written sorted, whatever
    // their order in the JSON file.
    template <class Record>
    static std::vector<int> idsOf(const std::map<int, std::shared_ptr<Record>>& records)
    {
        std::vector<int> ids;
        for (const auto& entry : records)
            ids.push_back(entry.first);
        return ids;
    }

    std::vector<std::string> m_savedRoots;
};

TEST_F(ProtoDataManagerTest, keepsTheLastRecordOfARepeatedIdAndSkipsEntriesThatAreNotObjects)
{
    useRoot("tests/fixtures/game/ProtoDataEdges");
    // Has to exist before the manager, because the entries are skipped and logged while the
    // constructor runs.
    test::LogCapture log;
    ProtoDataManager manager;

    // The repeated id 3 appears once, and the entries that are not objects leave no record behind.
    EXPECT_EQ(idsOf(manager.pieces), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(manager.pieces.at(3)->sprite, "second_three.png");
    EXPECT_EQ(manager.pieces.at(3)->egg_sprite, "three_egg.png");
    // Nothing of the first record under id 3 survives.
    EXPECT_EQ(manager.pieces.at(3)->boxer, "");
    EXPECT_EQ(manager.pieces.at(1)->boxer, "one_boxer.png");
    // An id written as a text still reads as a number.
    EXPECT_EQ(manager.pieces.at(4)->proto_id, 4);
    EXPECT_EQ(manager.pieces.at(4)->freezeLinearH, "four_freeze_h.png");
    EXPECT_EQ(manager.pieces.at(4)->linear_powerup_v, "");
    EXPECT_TRUE(log.contains("ProtoData/pieces.json: skipping an entry"));
}

TEST_F(ProtoDataManagerTest, readsBoosterLevelsByNumberWithTheirDefaults)
{
    useRoot("tests/fixtures/game/ProtoDataEdges");
    ProtoDataManager manager;

    ASSERT_EQ(idsOf(manager.boosters), (std::vector<int>{7, 8, 9}));
    ProtoBooster& rain = *manager.boosters.at(7);
    EXPECT_EQ(rain.name, "rain");
    EXPECT_EQ(rain.type, 2);
    EXPECT_EQ(rain.piece, 5);
    EXPECT_EQ(rain.skin, "cannon_purple");
    EXPECT_EQ(rain.dipsterSkin, "dipster_purple");
    ASSERT_EQ(idsOf(rain.levels), (std::vector<int>{0, 1, 2}));

    ProtoBoosterLevel* first = rain.getBoosterLevel(1);
    // A missing level comes back as a null pointer, so the test stops here before the fields below
    // would be read through it.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->next, 2);
    EXPECT_EQ(first->match_count, 10);
    EXPECT_EQ(first->power, 3);
    EXPECT_EQ(first->transaction_id, "buy_rain_1");
    EXPECT_TRUE(first->auto_fire);
    EXPECT_EQ(first->reserved, -1);

    ProtoBoosterLevel* second = rain.getBoosterLevel(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->next, 0);
    EXPECT_EQ(second->match_count, 12);
    EXPECT_EQ(second->power, 0);
    EXPECT_EQ(second->transaction_id, "");
    EXPECT_FALSE(second->auto_fire);

    // The later level 0 replaced the earlier one.
    EXPECT_EQ(rain.getBoosterLevel(0)->match_count, 6);
    EXPECT_EQ(rain.getBoosterLevel(0)->power, 1);

    // Looking up a missing level neither finds nor adds one.
    EXPECT_EQ(rain.getBoosterLevel(3), nullptr);
    // A lookup through the map's operator[] would have inserted an empty level 3 and made this 4.
    EXPECT_EQ(rain.levels.size(), 3u);

    // Boosters 8 and 9 end up without any level, yet their own records are kept.
    EXPECT_TRUE(manager.boosters.at(8)->levels.empty());
    EXPECT_EQ(manager.boosters.at(8)->type, 0);
    EXPECT_TRUE(manager.boosters.at(9)->levels.empty());
}

TEST_F(ProtoDataManagerTest, readsGoalOffsetsAsWholePointsAndTheScaleWithItsDefault)
{
    useRoot("tests/fixtures/game/ProtoDataEdges");
    ProtoDataManager manager;

    // at() throws for an id that was not loaded, whereas operator[] would add a null record and
    // hide the failure.
    const ProtoGoal& dinos = *manager.goals.at(5);
    EXPECT_FLOAT_EQ(dinos.glazonSpineOffsetX, 12.0f);
    EXPECT_FLOAT_EQ(dinos.glazonSpineOffsetY, -8.0f);
    // The scale has three outcomes: 1 for this goal, which gives none, 0.75 for goal 2, which sets
    // it, and 0 for goal 3, where it is null.
    EXPECT_FLOAT_EQ(dinos.glazonSpineScale, 1.0f);

    const ProtoGoal& climber = *manager.goals.at(2);
    EXPECT_FLOAT_EQ(climber.glazonSpineScale, 0.75f);
    EXPECT_EQ(climber.glazonSpineType, "truck");
    EXPECT_EQ(climber.glazonSpineJson, "spine/goals/climber.json");
    EXPECT_EQ(climber.glazonSpineAtlas, "goals/climber.atlas");
    EXPECT_FLOAT_EQ(climber.glazonSpineOffsetX, 0.0f);

    // Present but null is not absent.
    EXPECT_FLOAT_EQ(manager.goals.at(3)->glazonSpineScale, 0.0f);
}

TEST_F(ProtoDataManagerTest, findsGoalsAndStadiumsByExactIdentifierInAscendingId)
{
    useRoot("tests/fixtures/game/ProtoDataEdges");
    ProtoDataManager manager;

    struct Case
    {
        const char* identifier;
        int expectedGoal; // 0: none
    };
    const Case goalCases[] = {
        {"climber", 2},        // ids 2 and 9 both match: the lower id wins
        {"clear-dinos", 5},
        {"Climber", 0},        // letter case matters
        {"climber ", 0},
        {"", 0},
        {"clear-the-bears", 0},
    };
    for (const Case& c : goalCases)
    {
        auto goal = manager.getProtoGoalByIdentifier(c.identifier);
        // 0 can mark "none" because no goal expected in this table has that id.
        if (c.expectedGoal == 0)
        {
            EXPECT_EQ(goal, nullptr) << c.identifier;
        }
        else
        {
            ASSERT_NE(goal, nullptr) << c.identifier;
            EXPECT_EQ(goal->proto_id, c.expectedGoal) << c.identifier;
        }
    }

    auto harbour = manager.getProtoStadiumByIdentifier("harbour_arena");
    ASSERT_NE(harbour, nullptr);
    EXPECT_EQ(harbour->proto_id, 2);
    EXPECT_EQ(harbour->path, "harbour/");
    EXPECT_EQ(harbour->available, "a.png");
    EXPECT_EQ(harbour->unavailable, "u.png");
    EXPECT_EQ(harbour->selected, "s.png");
    EXPECT_EQ(harbour->stadium, "st.png");
    EXPECT_EQ(harbour->background, "bg.jpg");
    EXPECT_EQ(manager.getProtoStadiumByIdentifier("rookie_rink")->proto_id, 1);
    // Stadium identifiers are matched by letter case just as goal identifiers are.
    EXPECT_EQ(manager.getProtoStadiumByIdentifier("Rookie_Rink"), nullptr);
}

TEST_F(ProtoDataManagerTest, drawsTipsOnlyFromThoseThatSuitTheLevel)
{
    useRoot("tests/fixtures/game/ProtoDataEdges");
    ProtoDataManager manager;
    ASSERT_EQ(manager.tips.size(), 3u);
    EXPECT_TRUE(manager.tips.at(2)->is_detailed);
    EXPECT_EQ(manager.tips.at(2)->tip_img, "tip2.png");
    EXPECT_EQ(manager.tips.at(2)->character_img, "char2.png");

    struct Case
    {
        int level;
        bool detailedOnly;
        std::set<int> candidates;
    };
    // Read together, the rows show the limits to be inclusive: tip 2 suits levels 10, 15 and 20
    // but not 0 or 25, and tip 3 suits 30 and 40 but not 25. Tip 1 suits every level listed. Level
    // -1 lifts the level condition but not the one on detail, so it gives all three tips, or just
    // tip 2 when only detailed ones are wanted.
    const Case cases[] = {
        {15, false, {1, 2}}, {25, false, {1}},   {40, false, {1, 3}},   {-1, false, {1, 2, 3}},
        {15, true, {2}},     {10, false, {1, 2}}, {20, false, {1, 2}},  {30, false, {1, 3}},
        {0, false, {1}},     {25, true, {}},      {-1, true, {2}},
    };
    for (const Case& c : cases)
    {
        std::set<int> drawn;
        // The draw is random, so the candidates are collected over many tries. At even odds among
        // three tips, the chance that 200 draws miss one of them is negligible.
        for (int i = 0; i < 200; ++i)
        {
            auto tip = manager.getRandomProtoTipForLevel(c.level, c.detailedOnly);
            // Null means that no tip suits the level. The set then stays empty, which is what the
            // row for level 25 with detailed tips expects.
            if (tip == nullptr)
                break;
            drawn.insert(tip->proto_id);
        }
        EXPECT_EQ(drawn, c.candidates) << "level " << c.level << (c.detailedOnly ? " detailed" : "");
    }
}

TEST_F(ProtoDataManagerTest, drawsClimberMoveCountersFromTheClimbersOwnList)
{
    useRoot("tests/fixtures/game/ProtoDataEdges");
    ProtoDataManager manager;

    ProtoClimber& single = *manager.climbers.at(1);
    EXPECT_EQ(single.health, 2);
    // This climber gives the same counter on every draw, so the shuffle has no visible effect on
    // it.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(single.getMoveCounter(), 5);

    // A nested array among the counters is dropped; the list keeps its members through the shuffles.
    ProtoClimber& several = *manager.climbers.at(2);
    EXPECT_EQ(several.health, 3);
    // Checked before the first draw, because getMoveCounter shuffles this very list and the order
    // from the file is lost afterwards.
    EXPECT_EQ(several.move_counter, (std::vector<int>{3, 4, 6}));
    std::set<int> drawn;
    for (int i = 0; i < 100; ++i)
    {
        int value = several.getMoveCounter();
        // The drawn value is the front of the list after the shuffle; it is not removed, so the
        // list never runs out.
        EXPECT_EQ(value, several.move_counter.front());
        drawn.insert(value);
    }
    EXPECT_EQ(drawn, (std::set<int>{3, 4, 6}));
    // The order after 100 shuffles is random, so a sorted copy is compared to show that no counter
    // was lost or doubled.
    std::vector<int> sorted = several.move_counter;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{3, 4, 6}));

    ProtoClimber& bare = *manager.climbers.at(3);
    EXPECT_EQ(bare.health, 0);
    EXPECT_EQ(bare.getMoveCounter(), 0);
}

TEST_F(ProtoDataManagerTest, leavesEveryBrokenOrMissingKindEmptyWithALogLineEvenWhenChecksThrow)
{
    useRoot("tests/fixtures/game/ProtoDataBroken");
    test::LogCapture log;
    // Stays in force to the end of the test, so a failing check would throw both while loading and
    // in the lookups at the bottom.
    test::AssertThrowingScope throwing;
    // Declared outside the macro because a variable declared within ASSERT_NO_THROW would be gone
    // after that statement.
    std::unique_ptr<ProtoDataManager> manager;
    ASSERT_NO_THROW(manager = std::make_unique<ProtoDataManager>());

    EXPECT_TRUE(manager->pieces.empty());
    EXPECT_TRUE(manager->boosters.empty());
    EXPECT_TRUE(manager->climbers.empty());
    EXPECT_TRUE(manager->goals.empty());
    EXPECT_TRUE(manager->tips.empty());
    // Each line stands for a different way to fail: a syntax error, a top level that is no object,
    // a missing array and a missing file. The byte offset belongs to the fixture's exact text, so
    // editing that pieces.json can change the expected message.
    const char* expectedLines[] = {
        "ProtoData/pieces.json is not JSON: Missing a comma or ']' after an array element. at byte 46",
        "ProtoData/boosters.json is not a JSON object",
        "ProtoData/climbers.json has no \"climbers\" array",
        "ProtoData/goals.json has no \"goals\" array",
        "ProtoData/tips.json not found",
    };
    for (const char* line : expectedLines)
        EXPECT_TRUE(log.contains(line)) << line;

    // Fields of the wrong shape read as their defaults.
    ASSERT_EQ(manager->stadiums.size(), 1u);
    // The record is kept in spite of its unreadable fields, and is stored under id 0.
    const ProtoStadium& stadium = *manager->stadiums.at(0);
    EXPECT_EQ(stadium.identifier, "");
    EXPECT_EQ(stadium.path, "");

    // Lookups on empty maps have to return null; a random draw from no tips at all is the case
    // that could easily go wrong.
    EXPECT_EQ(manager->getRandomProtoTipForLevel(5, false), nullptr);
    EXPECT_EQ(manager->getProtoGoalByIdentifier("climber"), nullptr);
}

TEST_F(ProtoDataManagerTest, findsNothingWhenNoResourceRootIsSet)
{
    platform::files::setSearchRoots({});
    test::LogCapture log;
    ProtoDataManager manager;
    EXPECT_TRUE(manager.pieces.empty() && manager.boosters.empty() && manager.climbers.empty() &&
                manager.goals.empty() && manager.stadiums.empty() && manager.tips.empty());
    EXPECT_TRUE(log.contains("ProtoData/pieces.json not found"));
}

TEST_F(ProtoDataManagerTest, createsTheSharedInstanceOnceFromTheResourceRoots)
{
    // The roots have to be set before the first call to instance() in the process, since that call
    // decides what the shared manager contains.
    useRoot("data/assets");
    ProtoDataManager* first = ProtoDataManager::instance();
    // A reload from this folder would leave no pieces. The same pointer and the 7 pieces show that
    // the later call only hands back the existing manager.
    useRoot("tests/fixtures/game/ProtoDataBroken");
    EXPECT_EQ(ProtoDataManager::instance(), first);
    EXPECT_EQ(first->pieces.size(), 7u);
}

} // namespace
} // namespace korvane::glazons
