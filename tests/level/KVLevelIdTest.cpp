/*
 * Pins down the value types of the level code through their public calls: how an id prints and
 * compares, how a stored key becomes a world status, and what a level result collects during play
 * and then sends as request parameters. The tests use no fixture and build their own objects, so
 * none depends on what another left behind. The last one also sets the virtual clock, which it has
 * to hand back to the system before it ends.
 */
#include "level/KVLevelId.h"
#include "level/KVLevelResult.h"
#include "level/KVWorldStatus.h"
#include "platform/system/Clock.h"
#include "tests/support/KVAssertGuard.h"
#include "utility/KVAssertException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace korvane;
using level::LevelId;
using level::LevelResult;
using level::WorldStatus;

TEST(LevelIdTest, writesWorldDashLevelAndTreatsNegativeNumbersAsNull)
{
    EXPECT_EQ(LevelId(3, 14).asString(), "3-14");
    // Numbering starts at zero, so 0-0 is a real id and must not convert to false.
    EXPECT_TRUE(static_cast<bool>(LevelId(0, 0)));

    // Four ways to get a null id: a negative world, a negative level, the default constructor and
    // the constant.
    const LevelId nulls[] = {LevelId(-5, 2), LevelId(2, -1), LevelId(), LevelId::Null};
    for (const LevelId& id : nulls)
    {
        EXPECT_TRUE(id.isNull());
        EXPECT_FALSE(static_cast<bool>(id));
        EXPECT_EQ(id.asString(), "");
        // A half-valid id does not give away its valid half: LevelId(2, -1) answers -1 for the
        // world as well, not 2.
        EXPECT_EQ(id.getWorldNumber(), -1);
        EXPECT_EQ(id.getLevelNumber(), -1);
    }
}

TEST(LevelIdTest, comparesWorldFirstThenLevelWithNullBelowEveryId)
{
    struct Case
    {
        LevelId a, b;
        bool equal, less, lessOrEqual, greater, greaterOrEqual;
    };
    // The columns follow the order of the fields in Case: ==, <, <=, >, >=. Each operator has its
    // own column because the results cannot be derived from one another for a null id: 5-(-1)
    // against 3-0 is expected to be >= but neither > nor ==.
    const Case cases[] = {
        {LevelId::Null, LevelId(0, 0), false, true, true, false, false},
        {LevelId(0, 0), LevelId::Null, false, false, false, true, true},
        {LevelId::Null, LevelId(-3, 4), true, false, true, false, true},
        {LevelId(1, 9), LevelId(2, 0), false, true, true, false, false},
        {LevelId(2, 3), LevelId(2, 3), true, false, true, false, true},
        {LevelId(2, 4), LevelId(2, 3), false, false, false, true, true},
        // An id with one negative number is null, yet orders by the numbers it stores.
        {LevelId(5, -1), LevelId(3, 0), false, false, false, false, true},
        {LevelId(3, 0), LevelId(5, -1), false, false, true, false, false},
        {LevelId(2, -1), LevelId(2, 0), false, true, true, false, false},
    };
    for (const Case& c : cases)
    {
        // The reference points into the array, so the pointer difference is the row index. Looping
        // over copies would break this.
        SCOPED_TRACE(std::to_string(&c - cases));
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
        EXPECT_EQ(c.a < c.b, c.less);
        EXPECT_EQ(c.a <= c.b, c.lessOrEqual);
        EXPECT_EQ(c.a > c.b, c.greater);
        EXPECT_EQ(c.a >= c.b, c.greaterOrEqual);
        // A non-const receiver follows the same rule.
        LevelId a = c.a;
        EXPECT_EQ(a < c.b, c.less);
        EXPECT_EQ(a >= c.b, c.greaterOrEqual);
    }
}

TEST(WorldStatusTest, readsKnownKeysAndTakesAnUnknownKeyAsLockedAfterTheCheck)
{
    EXPECT_EQ(WorldStatus::fromKey(10), WorldStatus::Locked);
    EXPECT_EQ(WorldStatus::fromKey(20), WorldStatus::Unlocked);
    EXPECT_EQ(WorldStatus::fromKey(30), WorldStatus::Playable);
    EXPECT_NE(WorldStatus::Unlocked, WorldStatus::Playable);

    // Key 15 lies between two known keys and is neither rounded down nor up; it falls back to
    // Locked, as would have to hold for a damaged save.
    EXPECT_EQ(WorldStatus::fromKey(15), WorldStatus::Locked);
    // Without this object a failed check lets the call go on and return its fallback; while it
    // lives, the same call throws. The fallback therefore has to be tested first.
    test::AssertThrowingScope throwing;
    EXPECT_THROW(WorldStatus::fromKey(15), utility::AssertException);
}

TEST(LevelResultTest, startsWithZeroCountsAndSendsEveryScalarAsAnEncodedPair)
{
    LevelResult result;
    const data::Value& map = result.getLevelResultValue();
    EXPECT_EQ(map.at("moves_played"), data::Value(0));
    EXPECT_EQ(map.at("limits_purchased"), data::Value(0));
    EXPECT_EQ(map.at("board_scrambles"), data::Value(0));
    EXPECT_EQ(map.at("is_tournament_play"), data::Value(false));
    EXPECT_FALSE(result.isAidedPlay());

    std::string params = result.toParamString();
    EXPECT_NE(params.find("level_result[is_tournament_play]=false&"), std::string::npos);
    EXPECT_NE(params.find("level_result[moves_played]=0&"), std::string::npos);
    EXPECT_EQ(params.back(), '&');

    // A map is no scalar, so it has to be left out of the string even though it is stored in the
    // result.
    result.setExtraParam("nested", data::Value(data::Value::kMap));
    result.setScore(1250);
    params = result.toParamString();
    EXPECT_EQ(params.find("nested"), std::string::npos);
    EXPECT_NE(params.find("level_result[score]=1250&"), std::string::npos);
    // Four defaults and the score: one "&" per pair, the last one included.
    EXPECT_EQ(std::count(params.begin(), params.end(), '&'), 5);
}

TEST(LevelResultTest, joinsBoostersInOrderOfUseAndCountsMovesScramblesAndBoughtLimits)
{
    LevelResult result;
    result.usedBooster("A");
    result.usedBooster("B");
    result.usedBooster("A");
    // A repeated booster is listed again, not merged: the value is a log of uses, not a set.
    EXPECT_EQ(result.getLevelResultValue().at("boosters"), data::Value("A,B,A"));
    EXPECT_TRUE(result.isAidedPlay());
    // The stored text keeps its plain commas; they become %2C when the pair is encoded, while the
    // brackets of the key stay as they are.
    EXPECT_NE(result.toParamString().find("level_result[boosters]=A%2CB%2CA&"), std::string::npos);

    // A second result is needed because the boosters have already made the first one count as
    // aided.
    LevelResult other;
    other.playedMove();
    other.playedMove();
    other.boardScrambed();
    EXPECT_EQ(other.getLevelResultValue().at("moves_played"), data::Value(2));
    EXPECT_EQ(other.getBoardScrambles(), 1);
    // Moves and scrambles alone do not make a play aided; the purchase below does.
    EXPECT_FALSE(other.isAidedPlay());
    other.limitPurchased();
    EXPECT_EQ(other.getLevelResultValue().at("limits_purchased"), data::Value(1));
    EXPECT_TRUE(other.isAidedPlay());
}

TEST(LevelResultTest, keepsIdStatusStarsTournamentAndDeviceClockSeconds)
{
    LevelResult result;
    EXPECT_TRUE(result.getLevelId().isNull());
    EXPECT_EQ(result.getLevelResultValue().at("world_number").getType(), data::Value::kNull);
    // Without a recorded end the result cannot pass for a win.
    EXPECT_EQ(result.getLevelFinishStatus(), level::kLevelFinishStatusQuit);

    result.setLevelId(LevelId(2, 15));
    result.setLevelFinishStatus(level::kLevelFinishStatusLost);
    result.setStarsAchieved(2);
    result.setIsTournamentPlay(true, 77, 4);
    EXPECT_EQ(result.getLevelId(), LevelId(2, 15));
    EXPECT_EQ(result.getLevelResultValue().at("world_number"), data::Value(2));
    EXPECT_EQ(result.getLevelResultValue().at("level_number"), data::Value(15));
    // Not in the catalogue: no absolute number.
    EXPECT_EQ(result.getLevelResultValue().at("global_level_number"), data::Value(-1));
    EXPECT_EQ(result.getLevelFinishStatus(), level::kLevelFinishStatusLost);
    EXPECT_EQ(result.getStarsAchieved(), 2);
    EXPECT_TRUE(result.isTournamentPlay());
    EXPECT_EQ(result.getTournamentId(), 77);
    EXPECT_EQ(result.getTournamentLevelNumber(), 4);

    // The clock counts microseconds and the result keeps whole seconds. This start is one
    // microsecond short of 1700000001, so it shows that the fraction is cut off and not rounded;
    // 61000000 more then give 1700000061.
    platform::clock::setVirtual(1700000000999999LL);
    result.levelStarted();
    platform::clock::advance(61000000LL);
    result.levelFinished();
    platform::clock::useSystem();
    EXPECT_EQ(result.getLevelResultValue().at("start_time"), data::Value(1700000000));
    EXPECT_EQ(result.getLevelResultValue().at("end_time"), data::Value(1700000061));
}
