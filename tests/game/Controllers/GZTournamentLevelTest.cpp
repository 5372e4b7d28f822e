// A tournament level on the game's level screen, from the play mode the tournament map makes to the
// recorded result: the tournament and the index of its level, not the numbers of the world-map level
// being played, name the play in the screens' state, the level result, the "level_result" event and
// the tournament achievement.
#include "data/KVJsonValueFormatter.h"
#include "game/Controllers/GZLevelResultInterpreter.h"
#include "game/Controllers/GZTournamentPlayModeController.h"
#include "game/Nodes/Modals/GZWaitingModal.h"
#include "level/KVLevelResult.h"
#include "native/Achievements/KVAchievement.h"
#include "native/Achievements/KVAchievementManager.h"
#include "tests/support/GZLevelSceneFixture.h"
#include "tournament/DataModels/KVTournament.h"
#include "tournament/KVTournamentManager.h"
#include "userinterface/KVUserInterfaceState.h"
#include "userinterface/Modals/Base/KVModalQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace korvane::test {
namespace {

using data::Value;
using levelnodes::PlayModeController;

// The game's tournament play, whose start the test answers in place of the game server and whose
// way back is noted instead of taken.
class AnsweredTournamentPlay : public glazons::TournamentPlayModeController
{
public:
    void startLevel(LevelCallback done) override
    {
        ++starts;
        setCallback(std::move(done));
    }
    void goBack(ReturnState state) override { returns.push_back(state); }

    int starts = 0;
    std::vector<ReturnState> returns;
};

class RecordingInterpreter : public glazons::LevelResultInterpreter
{
public:
    std::vector<std::pair<std::string, Value>> events;

protected:
    void trackEvent(const std::string& name, const Value& params) override { events.emplace_back(name, params); }
    void loadRewardedVideo() override {}
};

// Tournament 7 of three levels, the world-map levels 100001-3 to 100001-5; none of its numbers is
// one of a level's.
constexpr int kTournamentId = 7;
constexpr int kLastIndex = 2;
const level::LevelId kLastLevel(100001, 5);

class TournamentLevelTest : public GameLevelSceneFixture
{
protected:
    TournamentLevelTest()
    {
        installLevelResultInterpreter(&interpreter);
        native::AchievementManager::getInstance()->configure(data::JsonValueFormatter().parseString(
            R"({"achievements": [{"id": "completeTournament", "type": "bool"}]})"));
        tournament::TournamentManager* manager = tournament::TournamentManager::getInstance();
        manager->setActiveTournaments(data::JsonValueFormatter().parseString(
            R"({"running_tournaments": [{"id": 7, "stadium_id": 2, "name": "Cup", "tournament_levels": [
                {"world_number": 100001, "level_number": 3}, {"world_number": 100001, "level_number": 4},
                {"world_number": 100001, "level_number": 5}]}]})"));
        play = std::make_shared<AnsweredTournamentPlay>();
        play->setTournament(manager->getTournament(kTournamentId));
        play->setLevelIndex(kLastIndex);
        scenePlayMode = play;
    }
    ~TournamentLevelTest() override
    {
        leaveLevel();
        installLevelResultInterpreter(nullptr);
    }

    // A 7 x 7 level whose first match is worth three stars, with few moves to celebrate.
    static std::string quickWinLevel()
    {
        std::string text = plainLevelText(7, 7, 3);
        const std::string thresholds = "[10000, 20000, 35000]";
        text.replace(text.find(thresholds), thresholds.size(), "[1, 2, 3]");
        return text;
    }

    void playAnyMove()
    {
        for (const auto& move : controller()->getBoardModel()->allMoves())
            if (auto swap = std::dynamic_pointer_cast<collapse::Swap>(move))
            {
                dragCells(swap->getFrom(), swap->getTo());
                return;
            }
        ADD_FAILURE() << "no move on the board";
    }

    size_t shownCount(const std::string& contextName) const
    {
        size_t count = 0;
        for (userinterface::Modal* modal : userinterface::ModalQueue::getInstance()->getShownModals(scene.get()))
            count += modal->getContextName() == contextName ? 1 : 0;
        return count;
    }

    size_t waitingDialogsShown() const
    {
        size_t count = 0;
        for (userinterface::Modal* modal : userinterface::ModalQueue::getInstance()->getShownModals(scene.get()))
            if (auto* waiting = dynamic_cast<glazons::WaitingModal*>(modal))
                count += waiting->isHidden() ? 0 : 1;
        return count;
    }

    RecordingInterpreter interpreter;
    std::shared_ptr<AnsweredTournamentPlay> play;
};

TEST_F(TournamentLevelTest, theLastLevelIsRecordedUnderItsTournamentAndIndexAndCompletesTheTournament)
{
    openLevel(kLastLevel, quickWinLevel());
    ASSERT_FALSE(HasFatalFailure());

    // Entered: the screens' state and the fresh result name the tournament and its level.
    userinterface::UserInterfaceState* state = userinterface::UserInterfaceState::getInstance();
    EXPECT_EQ(state->getCurrentLevel(), kLastLevel);
    EXPECT_TRUE(state->isCurrentLevelTournament());
    EXPECT_EQ(state->getCurrentLevelTournamentId(), kTournamentId);
    EXPECT_EQ(state->getCurrentLevelTournamentLevelNumber(), kLastIndex);
    const level::LevelResult& result = controller()->getLevelResult();
    EXPECT_TRUE(result.isTournamentPlay());
    EXPECT_EQ(result.getTournamentId(), kTournamentId);
    EXPECT_EQ(result.getTournamentLevelNumber(), kLastIndex);
    EXPECT_EQ(result.getLevelId(), kLastLevel);

    // The start waits for the server behind the waiting dialog.
    EXPECT_EQ(play->starts, 1);
    host.step();
    EXPECT_EQ(waitingDialogsShown(), 1u);
    EXPECT_FALSE(result.getLevelResultValue().exists(level::LevelResult::kLevelResultKeyStartTime));

    play->tournamentResponse(tournament::StartState::Started);
    EXPECT_TRUE(result.getLevelResultValue().exists(level::LevelResult::kLevelResultKeyStartTime));
    waitForTouches();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(waitingDialogsShown(), 0u);

    playAnyMove();
    ASSERT_TRUE(advanceUntil(host, [this]() { return !interpreter.events.empty(); }, "the level's result"));
    ASSERT_EQ(interpreter.events.size(), 1u);
    EXPECT_EQ(interpreter.events[0].first, "level_result");
    const Value& params = interpreter.events[0].second;
    EXPECT_EQ(params.at("exit_status"), Value(0));
    EXPECT_EQ(params.at("tournament_id"), Value(kTournamentId));
    EXPECT_EQ(params.at("tournament_level_number"), Value(kLastIndex));
    EXPECT_FALSE(params.exists("global_level_number"));
    EXPECT_TRUE(native::AchievementManager::getInstance()->getAchievement("completeTournament")->isComplete());
    EXPECT_TRUE(play->returns.empty());
    // The won dialog follows.
    EXPECT_TRUE(advanceUntil(
        host, [this]() { return shownCount("LevelGoalReachedModal") == 1; }, "the won dialog"));
}

TEST_F(TournamentLevelTest, aStartTheServerRefusesSendsThePlayerBackAndStartsNothing)
{
    openLevel(kLastLevel, quickWinLevel());
    ASSERT_FALSE(HasFatalFailure());
    host.step();
    play->tournamentResponse(tournament::StartState::Error1002);
    EXPECT_EQ(play->returns, std::vector<PlayModeController::ReturnState>{PlayModeController::ReturnStateNotEnoughTickets});
    const level::LevelResult& result = controller()->getLevelResult();
    EXPECT_FALSE(result.getLevelResultValue().exists(level::LevelResult::kLevelResultKeyStartTime));
    EXPECT_EQ(result.getTournamentId(), kTournamentId);
    // No goal announcement follows; the board stays off.
    host.advance(1.0);
    EXPECT_FALSE(board()->getTouchHandler()->areTouchesEnabled());
    EXPECT_TRUE(interpreter.events.empty());
}

} // namespace
} // namespace korvane::test
