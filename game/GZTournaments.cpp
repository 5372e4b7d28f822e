/*
 * Answers each question about tournaments afresh from the managers' current state, without
 * caching. The starter checks compare the end time with the device clock, whereas the two searches
 * over stadiums look only at which stadiums the player has a world key for. Those searches make
 * one pass and keep the best candidate so far, returning null when nothing qualifies.
 */
#include "game/GZTournaments.h"

#include "game/GZResources.h"
#include "level/KVLevelId.h"
#include "level/KVLevelManager.h"
#include "platform/system/Clock.h"
#include "tournament/KVTournamentManager.h"

#include <vector>

namespace korvane::glazons {

namespace {

bool isRunning(const tournament::Tournament& tournament)
{
    // Both sides are whole seconds and the subtraction is signed, so an end in the past gives a
    // negative number. With an end of 100, a clock of 99.9 seconds counts as 99 and the tournament
    // still runs; at 100 the difference is 0 and it is over.
    return static_cast<long long>(tournament.getEndTime()) - Tournaments::nowSeconds() >= 1;
}

bool isOpened(const tournament::Stadium& stadium)
{
    return Resources::hasWorldKey(stadium.getRequiredAchievementLevel());
}

} // namespace

long long Tournaments::nowSeconds()
{
    return static_cast<long long>(platform::clock::nowMicros() / 1000000);
}

std::shared_ptr<tournament::Tournament> Tournaments::findActiveStarterTournament()
{
    std::shared_ptr<tournament::Tournament> starter = tournament::TournamentManager::getInstance()->getStarterTournament();
    if (!starter || !isRunning(*starter))
        return nullptr;
    return starter;
}

bool Tournaments::canPlayStarterTournament()
{
    tournament::TournamentManager* manager = tournament::TournamentManager::getInstance();
    // Stricter than findActiveStarterTournament: the starter stadium must be present as well as a
    // running tournament.
    const std::shared_ptr<tournament::Tournament>& starter = manager->getStarterTournament();
    if (!starter || !manager->getStarterStadium())
        return false;
    return isRunning(*starter);
}

std::shared_ptr<tournament::Tournament> Tournaments::findActiveTournamentEndingSoonest()
{
    tournament::TournamentManager* manager = tournament::TournamentManager::getInstance();
    const std::vector<tournament::Stadium> stadiums = manager->getStadiums();
    std::shared_ptr<tournament::Tournament> picked;
    int pickedLevel = 0;
    for (const auto& entry : manager->getTournaments())
    {
        if (!entry.second)
            continue;
        for (const tournament::Stadium& stadium : stadiums)
        {
            // The level serves as the filter and as the rank. A stadium of level 0 is passed over
            // even if it is opened and its id matches.
            const int level = stadium.getRequiredAchievementLevel();
            if (stadium.getId() != entry.second->getStadiumId() || level == 0 || !isOpened(stadium))
                continue;
            // The strict comparison keeps the first tournament met on a tie: with levels 5, 12 and
            // 12 in that order, the second is returned.
            if (!picked || level > pickedLevel)
            {
                picked = entry.second;
                pickedLevel = level;
            }
        }
    }
    return picked;
}

std::shared_ptr<tournament::Tournament> Tournaments::findNextActiveTournament()
{
    const std::vector<tournament::Stadium> stadiums = tournament::TournamentManager::getInstance()->getStadiums();
    std::shared_ptr<tournament::Tournament> picked;
    for (const tournament::Stadium& stadium : stadiums)
    {
        // This reference is only used while the local list of stadiums is alive. Assigning it to
        // picked shares ownership, so the result outlasts the list.
        const std::shared_ptr<tournament::Tournament>& next = stadium.getNextTournament();
        if (!isOpened(stadium) || !next)
            continue;
        if (!picked || next->getStartTime() < picked->getStartTime())
            picked = next;
    }
    return picked;
}

bool Tournaments::canEnableStarterTournament()
{
    level::LevelManager* levels = level::LevelManager::getInstance();
    // Both conditions concern the same level, the highest unlocked one. At absolute number 13
    // without a star the answer is no, with one star it is yes, and at 12 it is no whatever the
    // stars.
    const level::LevelId highest = levels->getHighestUnlockedLevel();
    return levels->getAbsoluteLevelNumber(highest) >= s_starterStadiumLevelThreshold
           && levels->getStarsAchieved(highest) != 0;
}

bool Tournaments::canPlayTournaments()
{
    return level::LevelManager::getInstance()->isLevelUnlocked(level::LevelId(0, 1));
}

} // namespace korvane::glazons
