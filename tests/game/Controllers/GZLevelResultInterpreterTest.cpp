// The game's recording of a finished level: the "level_result" event, the rating prompt, the save,
// the rewarded-video preload and the level and tournament achievements.
#include "collapse/KVResources.h"
#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "game/Controllers/GZLevelResultInterpreter.h"
#include "game/Nodes/Modals/GZAskForAppRatingModal.h"
#include "level/KVLevelManager.h"
#include "level/KVLevelResult.h"
#include "native/Achievements/KVAchievementManager.h"
#include "tests/economy/KVEconomyTestSupport.h"
#include "tests/game/Nodes/Modals/GZGameModalFixture.h"
#include "tests/level/KVLevelTestSupport.h"
#include "tournament/KVTournamentManager.h"
#include "userinterface/Utility/KVAppRatings.h"
#include "utility/KVFileUtil.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace korvane::test {
namespace {

using data::Value;
using level::LevelId;
using level::LevelResult;

// Feeds finished levels to the game's level result interpreter and checks the tracked event, the
// rating prompt, the store flushes and the achievements. The interpreter is the real one except
// for the two hooks overridden here, which only record. The fixture points the shared managers at
// a small configuration, and record() builds a result and hands it to saveLevelResult(). The tests
// then read the recorded events, the store's log, the scene and the achievement manager. Events
// add up over the calls of one test, so the second result is found at index 1.
class RecordingInterpreter : public glazons::LevelResultInterpreter
{
public:
    std::vector<std::pair<std::string, Value>> events;
    int videoLoads = 0;

protected:
    void trackEvent(const std::string& name, const Value& params) override { events.emplace_back(name, params); }
    void loadRewardedVideo() override { ++videoLoads; }
};

class LevelResultRecordingTest : public GameModalFixture
{
protected:
    void SetUp() override
    {
        // mkdtemp() writes the unique name over the X's, so this must be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/gz-level-result-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        utility::FileUtil::getInstance()->configure(root);
        store = recordingDataManager();
        ASSERT_NE(store, nullptr);
        store->clear();
        // The log is attached after the clear, so nothing the clear does can show up in the flush
        // counts.
        store->log = &log;
        economy::Economy::init();
        collapse::Resources::init();
        std::vector<Value> worlds;
        // The worlds run from 0 to 9 because the achievement test plays LevelId(9, 2); the
        // tournament vault is added as one more entry.
        for (int world = 0; world <= 9; ++world)
            worlds.push_back(makeWorldEntry(world, 3));
        worlds.push_back(makeWorldEntry(level::LevelManager::kTournamentVaultId, 3));
        source.setConfig(makeMasterJson(worlds));
        levels = level::LevelManager::getInstance();
        // The manager is given the address of a fixture member, which is why TearDown() sets the
        // source back to null.
        levels->setMasterConfigSource(&source);
        ASSERT_TRUE(levels->configureFromMasterJson(levels->getMasterJson()));
        userinterface::AppRatings::Environment environment;
        environment.appVersion = [] { return std::string("1.0"); };
        environment.appStoreUrl = [] { return std::string(); };
        environment.openUrl = [](const std::string&) {};
        // The clock stands still. The seconds are widened to int64_t before being multiplied by a
        // million, as the product does not fit in 32 bits.
        environment.now = [] { return int64_t{1782864000} * 1000000; };
        userinterface::AppRatings::setEnvironment(environment);
        // complete() dereferences what it looks up, so an id used in a test has to be listed here.
        native::AchievementManager::getInstance()->configure(data::JsonValueFormatter().parseString(
            R"({"achievements": [{"id": "completeLevel100", "type": "bool"},
                                 {"id": "completeTournament", "type": "bool"}]})"));
        // The id must match the 7 that record() passes. With two levels, index 1 is the last one,
        // which decides the tournament achievement.
        tournament::TournamentManager::getInstance()->setActiveTournaments(data::JsonValueFormatter().parseString(
            R"({"running_tournaments": [{"id": 7, "name": "Cup", "tournament_levels": [
                {"world_number": 100001, "level_number": 0}, {"world_number": 100001, "level_number": 1}]}]})"));
    }

    // The log and the config source are members of this fixture, so the store and the level
    // manager must let go of them before it is destroyed.
    void TearDown() override
    {
        store->log = nullptr;
        userinterface::AppRatings::resetEnvironment();
        levels->setMasterConfigSource(nullptr);
        economy::Economy::destroy();
        std::error_code ignored;
        // With an error code given, a failed removal is reported there instead of throwing out of
        // the teardown.
        std::filesystem::remove_all(root, ignored);
    }

    // A tournamentLevel of -1 means an ordinary level; from 0 on the result is marked as play in
    // tournament 7 at that index. The copy returned is taken after saving.
    LevelResult record(const LevelId& id, level::LevelFinishStatus status, int stars, int tournamentLevel = -1)
    {
        LevelResult result;
        result.setLevelId(id);
        result.setLevelFinishStatus(status);
        result.setStarsAchieved(stars);
        if (tournamentLevel >= 0)
            result.setIsTournamentPlay(true, 7, tournamentLevel);
        interpreter.saveLevelResult(result);
        return result;
    }

    size_t flushes() const
    {
        size_t count = 0;
        for (const EconomyLogEntry& entry : log)
            count += entry.name == "flush" ? 1 : 0;
        return count;
    }
    size_t ratingPrompts() const { return countOf<glazons::AskForAppRatingModal>(scene.get()); }
    bool complete(const char* id) const
    {
        return native::AchievementManager::getInstance()->getAchievement(id)->isComplete();
    }

    std::string root;
    RecordingDataManager* store = nullptr;
    EconomyLog log;
    FakeMasterConfigSource source;
    level::LevelManager* levels = nullptr;
    RecordingInterpreter interpreter;
};

TEST_F(LevelResultRecordingTest, aResultIsTrackedWithItsLevelAndPlay)
{
    record(LevelId(1, 2), level::kLevelFinishStatusLost, 0);
    ASSERT_EQ(interpreter.events.size(), 1u);
    EXPECT_EQ(interpreter.events[0].first, "level_result");
    const Value& params = interpreter.events[0].second;
    // A loss is reported as 1 and a win, further down, as 0.
    EXPECT_EQ(params.at("exit_status"), Value(1));
    EXPECT_EQ(params.at("global_level_number"), Value(levels->getAbsoluteLevelNumber(LevelId(1, 2))));
    EXPECT_EQ(params.at("difficulty"), Value(3));
    EXPECT_EQ(params.at("reincarnate_count"), Value(0));
    EXPECT_EQ(params.at("is_aided"), Value(false));
    EXPECT_FALSE(params.exists("tournament_id"));
    EXPECT_FALSE(params.exists("last_iap")) << "no purchase made";

    // A tournament result carries the tournament's id and level index in place of the global level
    // number.
    record(LevelId(100001, 1), level::kLevelFinishStatusWon, 2, 1);
    ASSERT_EQ(interpreter.events.size(), 2u);
    const Value& tournamentParams = interpreter.events[1].second;
    EXPECT_EQ(tournamentParams.at("exit_status"), Value(0));
    EXPECT_EQ(tournamentParams.at("tournament_id"), Value(7));
    EXPECT_EQ(tournamentParams.at("tournament_level_number"), Value(1));
    EXPECT_FALSE(tournamentParams.exists("global_level_number"));
}

TEST_F(LevelResultRecordingTest, theRatingIsAskedOnlyForAThreeStarWinOutsideTournamentsAboveWorldZero)
{
    struct Case
    {
        const char* name;
        LevelId id;
        level::LevelFinishStatus status;
        int stars;
        int tournamentLevel;
        bool asked;
        size_t flushes;
    };
    // Each row after the first changes what keeps the prompt away: world, stars, outcome or
    // tournament. The last column shows that a win outside tournaments flushes once, even without
    // a prompt, while a loss or a tournament win does not flush here.
    const Case cases[] = {
        {"world 1, 3 stars", LevelId(1, 0), level::kLevelFinishStatusWon, 3, -1, true, 1},
        {"world 0, 3 stars", LevelId(0, 1), level::kLevelFinishStatusWon, 3, -1, false, 1},
        {"world 1, 2 stars", LevelId(1, 0), level::kLevelFinishStatusWon, 2, -1, false, 1},
        {"world 1, lost", LevelId(1, 0), level::kLevelFinishStatusLost, 3, -1, false, 0},
        {"tournament, 3 stars", LevelId(100001, 0), level::kLevelFinishStatusWon, 3, 0, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Store and log are emptied for each case, so that saved state or flushes of the case
        // before cannot change the outcome.
        store->clear();
        log.clear();
        // Prompts are compared with the count before the case, so one left in the scene from an
        // earlier row is not taken for a new one.
        const size_t before = ratingPrompts();
        record(c.id, c.status, c.stars, c.tournamentLevel);
        host.step();
        EXPECT_EQ(ratingPrompts() > before, c.asked);
        EXPECT_EQ(flushes(), c.flushes);
        // Whatever was shown is hidden and given time to go before the next case starts.
        for (userinterface::Modal* shown : queue().getShownModals(scene.get()))
            shown->hideModal(false);
        settle();
    }
}

TEST_F(LevelResultRecordingTest, onlyWinsCompleteTheLevelAndTournamentAchievements)
{
    // The refusals come first, while the achievement is still open: the right level but lost, then
    // a win on the level before it. Only the win on (9, 2) meets both conditions.
    record(LevelId(9, 2), level::kLevelFinishStatusLost, 0);
    EXPECT_FALSE(complete("completeLevel100"));
    record(LevelId(9, 1), level::kLevelFinishStatusWon, 1);
    EXPECT_FALSE(complete("completeLevel100"));
    record(LevelId(9, 2), level::kLevelFinishStatusWon, 1);
    EXPECT_TRUE(complete("completeLevel100"));

    record(LevelId(100001, 1), level::kLevelFinishStatusLost, 0, 1);
    EXPECT_FALSE(complete("completeTournament"));
    record(LevelId(100001, 0), level::kLevelFinishStatusWon, 3, 0);
    EXPECT_FALSE(complete("completeTournament")) << "not the last level";
    record(LevelId(100001, 1), level::kLevelFinishStatusWon, 3, 1);
    EXPECT_TRUE(complete("completeTournament"));
}

} // namespace
} // namespace korvane::test
