// A prize for a result in one tournament level, and whether it was awarded and claimed.
#pragma once

#include "data/KVValue.h"

#include <string>

namespace korvane::tournament
{

class TournamentAchievement
{
public:
    TournamentAchievement() = default;
    virtual ~TournamentAchievement() = default;
    TournamentAchievement(const TournamentAchievement&) = default;
    TournamentAchievement& operator=(const TournamentAchievement&) = default;

    void configure(const data::Value& message);

    int getId() const;
    std::string getName() const;
    int getLevelNumber() const;
    int getStars() const;
    std::string getPrizeCode() const;
    std::string getPrizeDescription() const;
    bool getIsAwarded() const;
    bool getIsClaimed() const;

private:
    data::Value m_values = data::Value(data::Value::kMap);
};

} // namespace korvane::tournament
