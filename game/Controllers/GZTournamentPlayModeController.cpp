/*
 * Takes a tournament level from the server's permission to its posted result. startLevel notes the
 * rank and whether a win would be the first of the last level, then asks the tournament manager;
 * tournamentResponse passes the answer to the stored level callback. After play, levelEnded may
 * award a world key, posts a win and hands the result on for recording, and goNext or goBack picks
 * the next scene. The tournament and level index must be set before startLevel, and the awarded
 * key is remembered for the scene changes that follow.
 */
#include "game/Controllers/GZTournamentPlayModeController.h"

#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVLevelResultInterpreter.h"
#include "economy/KVEconomy.h"
#include "game/GZResources.h"
#include "game/Nodes/GZSceneSwitch.h"
#include "game/Nodes/World/GZSinglePlayerMapScene.h"
#include "game/Nodes/Tournaments/GZTournamentMapScene.h"
#include "level/KVLevelResult.h"
#include "tournament/DataModels/KVTournament.h"
#include "tournament/KVResources.h"
#include "tournament/KVTournamentManager.h"

#include <algorithm>

namespace korvane::glazons {

namespace {

int levelCount(const std::shared_ptr<tournament::Tournament>& tournament)
{
    return tournament ? static_cast<int>(tournament->getLevels().size()) : 0;
}

} // namespace

int TournamentPlayModeController::getTournamentId() const
{
    return m_tournament ? m_tournament->getId() : -1;
}

void TournamentPlayModeController::startLevel(LevelCallback done)
{
    m_rankAtStart = m_tournament ? m_tournament->getRank() : -1;
    // The callback is stored before any answer can come: without a tournament, the failure is
    // answered within this very call.
    setCallback(std::move(done));
    // Worked out before play, while the level's earlier completion can still be seen. With 5
    // levels, index 4 gives 4 + 1 == 5 and is the last; index 3 is not.
    m_lastLevelFirstWin = m_tournament && m_levelIndex >= 0 && m_levelIndex + 1 == levelCount(m_tournament) &&
                          !m_tournament->getIsLevelCompleted(m_levelIndex);
    auto answer = m_callbackList.create<void(tournament::StartState)>(
        [this](tournament::StartState state) { tournamentResponse(state); });
    if (!m_tournament)
    {
        // Nothing the server could start.
        answer(tournament::StartState::Failed);
        return;
    }
    tournament::TournamentManager::getInstance()->startLevel(getTournamentId(), m_levelIndex, answer);
}

void TournamentPlayModeController::tournamentResponse(tournament::StartState state)
{
    if (state == tournament::StartState::Started)
    {
        m_levelCallback(true);
        return;
    }
    if (state == tournament::StartState::Error1002)
        goBack(ReturnStateNotEnoughTickets);
    else if (state == tournament::StartState::Failed)
        goBack(ReturnStateTournamentFailed);
    // Other refusals reach the callback as false without a change of screen.
    m_levelCallback(false);
}

bool TournamentPlayModeController::canReset()
{
    int needed = tournament::TournamentManager::getInstance()->getNumTicketsToStartLevel(getTournamentId(), m_levelIndex);
    economy::Economy* economy = economy::Economy::isInitialized() ? economy::Economy::getInstance() : nullptr;
    // A negative ticket count is taken as 0, since the cast to an unsigned amount would turn -1
    // into a huge number. Without an initialized economy the retry is refused.
    if (economy != nullptr &&
        economy->getResourceStorage()->has(
            economy::ResourceAmount(tournament::Resources::s_tickets, static_cast<uint64_t>(std::max(needed, 0)))))
        return true;
    goToTournamentDetailScreen(ReturnStateNotEnoughTickets);
    return false;
}

void TournamentPlayModeController::levelEnded(level::LevelResult& result)
{
    if (result.getLevelFinishStatus() == level::kLevelFinishStatusWon)
    {
        int key = Resources::nextWorldKeyToGet();
        // The key is remembered only when the award succeeds, so m_awardedWorldKey of 0 or more
        // means a key was really given.
        if (m_lastLevelFirstWin && key >= 0 && Resources::awardWorldKey(key))
            m_awardedWorldKey = key;

        // Stars and score travel as lists of one: 3 stars and 4200 points become level_stars [3]
        // and level_scores [4200].
        data::Value stars(data::Value::kVector);
        stars.pushBack(data::Value(result.getStarsAchieved()));
        data::Value scores(data::Value::kVector);
        scores.pushBack(data::Value(result.getScore()));
        data::Value results(data::Value::kMap);
        results["level_stars"] = stars;
        results["level_scores"] = scores;
        tournament::TournamentManager::getInstance()->postResults(
            getTournamentId(), m_levelIndex, results, m_resultCallbacks.create<void(bool)>([this](bool posted) {
                if (!posted)
                    goBack(ReturnStateTournamentFailed);
            }));
    }
    collapse::CollapseServiceLocator* services = collapse::CollapseServiceLocator::peekInstance();
    if (services != nullptr && services->getLevelResultInterpreter() != nullptr)
        services->getLevelResultInterpreter()->saveLevelResult(result);
}

void TournamentPlayModeController::goBack(ReturnState state)
{
    goToTournamentDetailScreen(state);
}

void TournamentPlayModeController::goToTournamentDetailScreen(ReturnState state)
{
    // Copies for the lambda, which therefore needs nothing from this controller; the shared
    // pointer keeps the tournament alive until the map has it.
    std::shared_ptr<tournament::Tournament> shown = m_tournament;
    int key = m_awardedWorldKey;
    int index = m_levelIndex;
    goToSceneThroughLoading([shown, state, key, index]() -> userinterface::Scene* {
        TournamentMapScene* map = TournamentMapScene::create();
        if (map == nullptr)
            return nullptr;
        map->setTournament(shown);
        map->setReturnState(state);
        if (key >= 0)
            map->setWorldKeyToAward(key);
        map->setLastPlayedLevel(index);
        if (state == ReturnStateWonNextLevel)
            map->setAdvance(true);
        return map;
    });
}

void TournamentPlayModeController::goNext()
{
    // With 5 levels, index 3 still has a next one because 3 + 1 < 5; index 4 falls through to the
    // choice between the tournament's screen and the world map.
    if (m_levelIndex + 1 < levelCount(m_tournament))
    {
        goToTournamentDetailScreen(ReturnStateWonNextLevel);
        return;
    }
    if (!m_starterStadium || m_awardedWorldKey < 0)
    {
        goBack(ReturnStateLeft);
        return;
    }
    // The new key is spent on the world map.
    goToSceneThroughLoading([]() -> userinterface::Scene* { return SinglePlayerMapScene::create(); });
}

} // namespace korvane::glazons
