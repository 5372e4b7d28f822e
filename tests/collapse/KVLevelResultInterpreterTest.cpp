/*
 * Checks what saving a finished level does to the player's progress and what goes out to the
 * server. The fixture configures the shared level manager from a small master config and installs
 * a send function that records results instead of sending them. Tests finish levels through
 * play(), then compare three things: unlocks, stars and world status in the manager, the hook
 * count in the interpreter, and the captured values in sent. Completions are kept uncalled, so a
 * test decides when, and with what outcome, the server answers. The manager and the send function
 * outlive a single test, so TearDown has to detach both.
 */
#include "collapse/KVLevelResultInterpreter.h"
#include "data/KVDataManager.h"
#include "level/KVLevelManager.h"
#include "level/KVLevelResult.h"
#include "tests/level/KVLevelTestSupport.h"
#include "tests/support/KVLogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace korvane;
using collapse::LevelResultInterpreter;
using data::Value;
using level::LevelId;
using level::LevelManager;
using level::LevelResult;
using level::WorldStatus;

namespace {

// Counts calls of the hook, because the world status alone cannot show whether a second win
// announced the same world again.
class CountingInterpreter : public LevelResultInterpreter
{
public:
    void onWorldUnlocked() override { ++worldsUnlocked; }
    int worldsUnlocked = 0;
};

// One captured send: the values taken at the moment of sending, and the callback that a test calls
// later to play the server's answer.
struct SentResult
{
    Value values;
    utility::CallbackFunction<void(bool)> completion;
};

class LevelResultInterpreterTest : public test::LevelFixture
{
protected:
    void SetUp() override
    {
        test::LevelFixture::SetUp();
        // Worlds 0 to 4 with three levels each, the tournament vault and the sandbox.
        std::vector<Value> worlds;
        // World 4 is the last ordinary entry, so world 5 has no config of its own. The world
        // unlock test relies on that gap.
        for (int world = 0; world <= 4; ++world)
            worlds.push_back(test::makeWorldEntry(world, 3));
        worlds.push_back(test::makeWorldEntry(LevelManager::kTournamentVaultId, 3));
        worlds.push_back(test::makeWorldEntry(LevelManager::kSandboxWorldId, 2));
        m_source.setConfig(test::makeMasterJson(worlds));
        levels = LevelManager::getInstance();
        levels->setMasterConfigSource(&m_source);
        ASSERT_TRUE(levels->configureFromMasterJson(levels->getMasterJson()));
        // The send function is set on the class, not on one interpreter, so it also serves the
        // short-lived interpreter in the last test. It captures this and must not outlive the
        // fixture.
        LevelResultInterpreter::setSendFunction(
            [this](const LevelResult& result, utility::CallbackFunction<void(bool)> completion) {
                sent.push_back({result.getLevelResultValue(), completion});
            });
    }

    void TearDown() override
    {
        // An empty function replaces the lambda before the fixture it points to is destroyed.
        LevelResultInterpreter::setSendFunction(LevelResultInterpreter::SendFunction());
        // The source was handed over by address, so the manager has to let go of it before the
        // fixture ends.
        levels->setMasterConfigSource(nullptr);
        test::LevelFixture::TearDown();
    }

    // Builds a result the way a finished level would, saves it and returns it, so that a test can
    // also inspect what the save wrote into it. Tournament play is marked before saving because
    // the save decides by it whether progress may change.
    LevelResult play(const LevelId& id, level::LevelFinishStatus status, int stars, bool tournament = false)
    {
        LevelResult result;
        result.setLevelId(id);
        result.setLevelFinishStatus(status);
        result.setStarsAchieved(stars);
        if (tournament)
            result.setIsTournamentPlay(true, 12, id.getLevelNumber());
        interpreter.saveLevelResult(result);
        return result;
    }

    LevelManager* levels = nullptr;
    CountingInterpreter interpreter;
    std::vector<SentResult> sent;
};

} // namespace

TEST_F(LevelResultInterpreterTest, aWinUnlocksTheNextLevelRaisesStarsOnlyUpwardsAndIsSent)
{
    // Level numbers start at 0 inside a world, so winning (0, 0) opens (0, 1) and leaves (0, 2)
    // closed.
    LevelResult first = play(LevelId(0, 0), level::kLevelFinishStatusWon, 2);
    EXPECT_TRUE(levels->isLevelUnlocked(LevelId(0, 1)));
    EXPECT_FALSE(levels->isLevelUnlocked(LevelId(0, 2)));
    EXPECT_EQ(levels->getStarsAchieved(LevelId(0, 0)), 2);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].values.at("descriptor_version"), Value(3));
    // The save itself raises the stars from 0 to 2, yet the replay flag is still 0: it has to be
    // worked out before the new stars are stored.
    EXPECT_EQ(sent[0].values.at("is_replay_after_win"), Value(0));
    EXPECT_EQ(sent[0].values.at("previous_unaided_attempts"), Value(0));
    // The number sent to the server counts from one, so the very first level is 1 and not 0.
    EXPECT_EQ(sent[0].values.at("global_level_number"), Value(1));
    EXPECT_NE(first.toParamString().find("level_result[is_replay_after_win]=0&"), std::string::npos);

    // A worse replay is sent like any other result but keeps the better record: 1 star after 2
    // leaves 2, while 3 stars below raise it.
    play(LevelId(0, 0), level::kLevelFinishStatusWon, 1);
    EXPECT_EQ(levels->getStarsAchieved(LevelId(0, 0)), 2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].values.at("is_replay_after_win"), Value(1));

    play(LevelId(0, 0), level::kLevelFinishStatusWon, 3);
    EXPECT_EQ(levels->getStarsAchieved(LevelId(0, 0)), 3);

    test::LogCapture log;
    // Answers the oldest send after two more results have been saved, so a pending completion must
    // not depend on being the latest.
    sent[0].completion(true);
    EXPECT_TRUE(log.contains("Level result sent to server."));
}

TEST_F(LevelResultInterpreterTest, winningTheLastLevelOfAWorldUnlocksALockedNextWorldOnce)
{
    // With three levels per world, level 2 is the last one, and winning it moves world 4 from
    // Locked to Unlocked.
    play(LevelId(3, 2), level::kLevelFinishStatusWon, 1);
    EXPECT_EQ(levels->getWorldStatus(4), WorldStatus::Unlocked);
    EXPECT_EQ(interpreter.worldsUnlocked, 1);
    // The world is opened through its gate, not by unlocking its first level here.
    EXPECT_FALSE(levels->isLevelUnlocked(LevelId(4, 0)));

    // World 4 is already Unlocked, so a repeated win changes nothing and the hook stays silent.
    play(LevelId(3, 2), level::kLevelFinishStatusWon, 1);
    EXPECT_EQ(interpreter.worldsUnlocked, 1);

    // Playable is further along than Unlocked. Winning world 3 again must not push the status
    // back.
    levels->setWorldStatus(4, WorldStatus::Playable);
    play(LevelId(3, 2), level::kLevelFinishStatusWon, 2);
    EXPECT_EQ(levels->getWorldStatus(4), WorldStatus::Playable);
    EXPECT_EQ(interpreter.worldsUnlocked, 1);

    // The last single-player world unlocks the empty entry after it.
    play(LevelId(4, 2), level::kLevelFinishStatusWon, 1);
    EXPECT_EQ(levels->getWorldStatus(5), WorldStatus::Unlocked);
    EXPECT_EQ(interpreter.worldsUnlocked, 2);
    EXPECT_EQ(sent.size(), 4u);
}

TEST_F(LevelResultInterpreterTest, lossesQuitsTournamentsAndSpecialWorldsChangeNoUnlocksButAreSent)
{
    // Stored stars alone make (1, 0) count as won before, so its three cases expect replay 1
    // whether lost, quit or won in a tournament. The vault and sandbox levels have no stars and
    // expect 0.
    levels->setStarsAchieved(LevelId(1, 0), 2);
    struct Case
    {
        const char* name;
        LevelId id;
        level::LevelFinishStatus status;
        bool tournament;
        int replay;
    };
    const Case cases[] = {
        {"lost", LevelId(1, 0), level::kLevelFinishStatusLost, false, 1},
        {"quit", LevelId(1, 0), level::kLevelFinishStatusQuit, false, 1},
        {"tournament win", LevelId(1, 0), level::kLevelFinishStatusWon, true, 1},
        {"vault win", LevelId(LevelManager::kTournamentVaultId, 0), level::kLevelFinishStatusWon, false, 0},
        {"sandbox win", LevelId(LevelManager::kSandboxWorldId, 1), level::kLevelFinishStatusWon, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        sent.clear();
        // Every case reports 3 stars. The record still being 2 after the loop shows that none of
        // them was stored.
        play(c.id, c.status, 3, c.tournament);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].values.at("is_replay_after_win"), Value(c.replay));
        EXPECT_EQ(sent[0].values.at("descriptor_version"), Value(3));
    }
    EXPECT_EQ(levels->getStarsAchieved(LevelId(1, 0)), 2);
    EXPECT_FALSE(levels->isLevelUnlocked(LevelId(1, 1)));
    EXPECT_FALSE(levels->isLevelUnlocked(LevelId(LevelManager::kTournamentVaultId, 1)));
    EXPECT_FALSE(levels->isLevelUnlocked(LevelId(LevelManager::kSandboxWorldId, 0)));
    EXPECT_EQ(levels->getWorldStatus(2), WorldStatus::Locked);
    EXPECT_EQ(interpreter.worldsUnlocked, 0);
}

TEST_F(LevelResultInterpreterTest, aResultWithoutLevelIsIgnoredAndLateOrMissingSendsAreHarmless)
{
    LevelResult empty;
    interpreter.saveLevelResult(empty);
    EXPECT_TRUE(sent.empty());
    // The version is filled in only when a result is recorded, so a null here shows that the save
    // stopped before touching the values.
    EXPECT_EQ(empty.getLevelResultValue().at("descriptor_version").getType(), Value::kNull);

    // A completion that arrives after its recorder is gone does nothing.
    {
        CountingInterpreter shortLived;
        LevelResult result;
        result.setLevelId(LevelId(0, 1));
        shortLived.saveLevelResult(result);
    }
    ASSERT_EQ(sent.size(), 1u);
    test::LogCapture log;
    sent[0].completion(false);
    EXPECT_FALSE(log.contains("Level result sent to server."));

    // Without a sender the record counts as not sent and nothing else changes.
    LevelResultInterpreter::setSendFunction(LevelResultInterpreter::SendFunction());
    // Progress does not wait for the server: the win still unlocks (0, 1) although nothing could
    // be sent.
    play(LevelId(0, 0), level::kLevelFinishStatusWon, 1);
    EXPECT_FALSE(log.contains("Level result sent to server."));
    EXPECT_TRUE(log.contains("Level result not sent to server."));
    EXPECT_TRUE(levels->isLevelUnlocked(LevelId(0, 1)));
}
