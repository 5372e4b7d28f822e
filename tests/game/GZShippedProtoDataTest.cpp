// The definition files that ship with the app load cleanly and hold what the game relies on.
#include "game/GZProtoDataManager.h"

#include "platform/files/FileLookup.h"
#include "platform/system/AndroidLog.h"
#include "tests/support/KVAssertGuard.h"
#include "tests/support/KVLogCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace korvane::glazons {
namespace {

// Loads the real definition files anew for each test. m_log is a member, so it is already
// capturing when SetUp() builds the manager, and the first test can judge every line logged during
// the load.
class ShippedProtoDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedRoots = platform::files::searchRoots();
        // The search roots must be set before the manager is made, since its constructor does the
        // loading.
        platform::files::setSearchRoots({std::string(KV_TEST_SOURCE_DIR) + "/data/assets"});
        // Failed asserts throw while this object lives, so a definition that trips one fails the
        // test in SetUp(). The effect ends with SetUp() and does not cover the test bodies.
        test::AssertThrowingScope throwing;
        m_manager = std::make_unique<ProtoDataManager>();
    }
    void TearDown() override { platform::files::setSearchRoots(m_savedRoots); }

    std::vector<std::string> m_savedRoots;
    test::LogCapture m_log;
    std::unique_ptr<ProtoDataManager> m_manager;
};

TEST_F(ShippedProtoDataTest, loadsEveryFileWithoutAnError)
{
    // Anything logged at warning level or above counts as a failure, and the line's own text is
    // shown.
    for (const test::LogLine& line : m_log.lines())
        EXPECT_LT(line.priority, platform::log::kWarn) << line.text;
    EXPECT_FALSE(m_manager->pieces.empty());
    EXPECT_FALSE(m_manager->boosters.empty());
    EXPECT_FALSE(m_manager->climbers.empty());
    EXPECT_FALSE(m_manager->goals.empty());
    EXPECT_FALSE(m_manager->stadiums.empty());
    EXPECT_FALSE(m_manager->tips.empty());
}

TEST_F(ShippedProtoDataTest, definesTheSevenPieceColoursWithEveryImage)
{
    // Seven entries, together with one entry for each type from 0 to 6 below, rule out any other
    // key.
    ASSERT_EQ(m_manager->pieces.size(), 7u);
    for (int type = 0; type < 7; ++type)
    {
        ASSERT_EQ(m_manager->pieces.count(type), 1u) << type;
        const ProtoPiece& piece = *m_manager->pieces.at(type);
        // A new picture field that each piece must have needs to be added to this list, or an
        // empty one goes unnoticed.
        const std::string fields[] = {piece.sprite,        piece.linear_powerup_h, piece.linear_powerup_v,
                                      piece.egg_sprite,    piece.dino_sprite,      piece.freeze,
                                      piece.freezeBoxer,   piece.freezeLinearV,    piece.freezeLinearH,
                                      piece.boxer,         piece.add_v_shooter_animation};
        for (const std::string& field : fields)
            EXPECT_FALSE(field.empty()) << "piece " << type;
    }
}

// Walks each booster's upgrade records and checks that every link leads to a record that exists,
// then compares the types found with the full range.
TEST_F(ShippedProtoDataTest, definesEveryBoosterTypeWithAClosedChainOfLevelsFromLevelZero)
{
    std::set<int> types;
    for (const auto& entry : m_manager->boosters)
    {
        const ProtoBooster& booster = *entry.second;
        types.insert(booster.type);
        // A booster names its piece by type, so the number has to be a key of the pieces map.
        EXPECT_EQ(m_manager->pieces.count(booster.piece), 1u) << booster.name;
        EXPECT_FALSE(booster.skin.empty()) << booster.name;
        ASSERT_NE(booster.getBoosterLevel(0), nullptr) << booster.name;
        for (const auto& level : booster.levels)
        {
            const ProtoBoosterLevel& record = *level.second;
            // A next of 1 or more names the level that follows and must be defined: next = 3 needs
            // a level 3. Lower values name no further level here and are not looked up.
            if (record.next >= 1)
            {
                EXPECT_NE(booster.getBoosterLevel(record.next), nullptr) << booster.name << " level " << level.first;
            }
            EXPECT_GE(record.match_count, 1) << booster.name;
            EXPECT_GE(record.power, 1) << booster.name;
            EXPECT_FALSE(record.transaction_id.empty()) << booster.name;
        }
    }
    std::set<int> expected;
    for (int type = 1; type <= 11; ++type)
        expected.insert(type);
    // Comparing whole sets catches a missing type as well as one outside 1 to 11. Two boosters
    // sharing a type would still pass.
    EXPECT_EQ(types, expected);
}

TEST_F(ShippedProtoDataTest, givesEveryClimberAMoveCounterAndEveryGameGoalADefinition)
{
    for (const auto& entry : m_manager->climbers)
    {
        EXPECT_FALSE(entry.second->move_counter.empty()) << entry.first;
        EXPECT_GE(entry.second->health, 1) << entry.first;
    }
    // These are the goal identifiers the definitions must answer to; a goal added to the game
    // needs its identifier here to be covered.
    const char* identifiers[] = {"clear-the-bears", "clear-dinos",  "clear-the-ladybugs", "collect-the-magic",
                                 "clear-zombies",   "climber",      "clear-the-moles",    "just-score"};
    for (const char* identifier : identifiers)
    {
        auto goal = m_manager->getProtoGoalByIdentifier(identifier);
        // Asserted, not just expected, because the next lines read through the pointer.
        ASSERT_NE(goal, nullptr) << identifier;
        EXPECT_FALSE(goal->name.empty()) << identifier;
        EXPECT_FALSE(goal->glazonSpineJson.empty()) << identifier;
    }
    for (const auto& entry : m_manager->stadiums)
        EXPECT_EQ(m_manager->getProtoStadiumByIdentifier(entry.second->identifier), entry.second);
}

// The tip is drawn at random, but a result other than null shows that at least one tip fits the
// level. Both kinds are asked for at each of the 502 levels from -1 to 500, so a gap between the
// level ranges of the tips would show up with its number.
TEST_F(ShippedProtoDataTest, hasATipAndADetailedTipForEveryLevel)
{
    for (int level = -1; level <= 500; ++level)
    {
        EXPECT_NE(m_manager->getRandomProtoTipForLevel(level, false), nullptr) << level;
        EXPECT_NE(m_manager->getRandomProtoTipForLevel(level, true), nullptr) << level;
    }
}

} // namespace
} // namespace korvane::glazons
