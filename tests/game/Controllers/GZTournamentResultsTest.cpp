// A won tournament level posts its stars and score to the local game server; a failed post sends the
// player back to the tournament's screen with the failure's return state.
#include "game/Controllers/GZTournamentPlayModeController.h"
#include "game/GZResources.h"
#include "level/KVLevelResult.h"
#include "tests/tournament/KVTournamentServerFixture.h"
#include "tournament/DataModels/KVTournament.h"
#include "tournament/KVTournamentManager.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

using levelnodes::PlayModeController;
using tournament::TournamentManager;

// Replaces only the way back: levelEnded runs as in the game, and each return state it asks for is
// kept in order, so an empty list means the player was never sent away.
class RecordingTournamentPlay : public glazons::TournamentPlayModeController
{
public:
    void goBack(ReturnState state) override { returns.push_back(state); }
    std::vector<ReturnState> returns;
};

class TournamentResultsTest : public TournamentServerTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because it may skip or fail the test. The early return then
        // leaves manager null, which TearDown checks for.
        TournamentServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        glazons::Resources::init();
        manager = TournamentManager::getInstance();
        manager->setSession(session.get());
        manager->configure(kTournamentScoreSalt);
        pumpHttpFor(50);
        cup = std::make_shared<tournament::Tournament>();
        // Three empty level objects are enough, as finish only plays index 1 and sets the stars
        // and score itself.
        cup->configure(parseJson(R"({"id": 7, "name": "Spring Cup", "tournament_levels": [{}, {}, {}]})"));
        bool started = false;
        // The flag is set by whichever start state arrives, so the wait below ends on any answer.
        manager->startTournament(7, callbacks.create<void(tournament::StartState)>(
                                        [&](tournament::StartState) { started = true; }));
        ASSERT_TRUE(pumpHttpUntil([&] { return started; }));
        // Drops the requests made by the start, so that the tests count only what levelEnded
        // sends.
        s_server->clearLog();
    }
    void TearDown() override
    {
        pumpHttpFor(20);
        // The manager is shared between tests, so it has to let go of this fixture's session
        // before the base tears down.
        if (manager != nullptr)
            manager->setSession(nullptr);
        TournamentServerTest::TearDown();
    }

    // Plays level 1 of the tournament to the result and waits for the post's answer.
    std::shared_ptr<RecordingTournamentPlay> finish(level::LevelFinishStatus status, int stars, int score)
    {
        auto mode = std::make_shared<RecordingTournamentPlay>();
        mode->setTournament(cup);
        mode->setLevelIndex(1);
        level::LevelResult result;
        result.setLevelFinishStatus(status);
        result.setStarsAchieved(stars);
        result.setScore(score);
        mode->levelEnded(result);
        // A fixed stretch of pumping, not a wait for an answer, because a lost level posts nothing
        // that could end such a wait.
        pumpHttpFor(300);
        return mode;
    }

    TournamentManager* manager = nullptr;
    std::shared_ptr<tournament::Tournament> cup;
};

TEST_F(TournamentResultsTest, aWinPostsTheLevelsStarsAndScore)
{
    auto mode = finish(level::kLevelFinishStatusWon, 2, 4500);
    const std::vector<data::Value> posts = requestsTo("/tournaments/7/tournament_entries");
    ASSERT_EQ(posts.size(), 1u);
    const std::string body = posts[0].at("body").asString();
    // The bracketed number is the level index given in finish. The closing & pins the whole value:
    // without it, 2 would also match 20, and 4500 would match 45000.
    EXPECT_NE(body.find("level_stars[1]=2&"), std::string::npos) << body;
    EXPECT_NE(body.find("level_scores[1]=4500&"), std::string::npos) << body;
    EXPECT_TRUE(mode->returns.empty());
}

TEST_F(TournamentResultsTest, aFailedPostGoesBackWithTheFailureAndALossPostsNothing)
{
    session->networkStateChanged(false);
    s_server->fault("tournament_entries", "status 500");
    auto won = finish(level::kLevelFinishStatusWon, 1, 900);
    EXPECT_EQ(won->returns, std::vector<PlayModeController::ReturnState>{PlayModeController::ReturnStateTournamentFailed});

    // The won level's requests must not be counted as the lost one's.
    s_server->clearLog();
    auto lost = finish(level::kLevelFinishStatusLost, 0, 300);
    EXPECT_TRUE(requestsTo("/tournaments/7/tournament_entries").empty());
    EXPECT_TRUE(lost->returns.empty());
}

} // namespace
} // namespace korvane::test
