// One tournament as the game server describes it: its own members, its levels, prize bands and
// achievements, and the player's state in it (entered or not, scores per level, rank).
#pragma once

#include "data/KVValue.h"
#include "tournament/DataModels/KVTournamentAchievement.h"
#include "tournament/DataModels/KVTournamentLevel.h"
#include "tournament/DataModels/KVTournamentPrize.h"

#include <string>
#include <vector>

namespace korvane::tournament
{

class Tournament
{
public:
    // Tournament id in decimal -> tournament name, for every tournament the player scored in whose
    // end has not been shown yet.
    static const std::string kDataKeyPendingTournaments;

    Tournament() = default;
    virtual ~Tournament() = default;
    Tournament(const Tournament&) = default;
    Tournament& operator=(const Tournament&) = default;

    // The tournament's members and its lists; the user state is left as it is.
    void configure(const data::Value& message);
    void setTournament(const data::Value& message);
    // Each list is replaced only by a non-empty list: a missing or empty member keeps the old one.
    void setLevels(const data::Value& levels);
    void setPrizes(const data::Value& prizes);
    void setAchievements(const data::Value& achievements);

    int getId() const;
    int getStadiumId() const;
    std::string getName() const;
    std::string getType() const;
    int getStartTime() const;
    int getEndTime() const;
    int getLevelCompletedThreshold() const;
    std::string getMinAppVersion() const;
    int getBackgroundWorldNumber() const;
    int getTicketBuyIn() const;
    int getTotalEntries() const;

    const std::vector<TournamentLevel>& getLevels() const { return m_levels; }
    const std::vector<TournamentPrize>& getPrizes() const { return m_prizes; }
    const std::vector<TournamentAchievement>& getAchievements() const { return m_achievements; }

    // A positive total score also records the tournament as pending in the data store.
    void setUserState(const data::Value& state);
    const data::Value& getUserState() const { return m_userState; }
    // The entry of "level_scores" at the index; null when there is none.
    const data::Value& getLevelInfo(int index) const;
    bool getIsLevelCompleted(int index) const;
    std::string getScoreForLevel(int index) const;
    int getStarsForLevel(int index) const;
    int getRankForLevel(int index) const;
    // 1 for a level not played yet.
    int getNumTicketsToStartLevel(int index) const;
    int getTicketTierForLevel(int index) const;
    bool getIsBoughtIn() const;
    // The user state's rank when it is an int; otherwise the number of entries (last place).
    int getRank() const;
    std::string getScore() const;

private:
    data::Value m_values = data::Value(data::Value::kMap);
    std::vector<TournamentLevel> m_levels;
    std::vector<TournamentPrize> m_prizes;
    std::vector<TournamentAchievement> m_achievements;
    data::Value m_userState = data::Value(data::Value::kMap);
};

} // namespace korvane::tournament
