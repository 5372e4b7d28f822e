// One rank band of a tournament's prizes.
#pragma once

#include "data/KVValue.h"

#include <string>

namespace korvane::tournament
{

class TournamentPrize
{
public:
    TournamentPrize() = default;
    virtual ~TournamentPrize() = default;
    TournamentPrize(const TournamentPrize&) = default;
    TournamentPrize& operator=(const TournamentPrize&) = default;

    void configure(const data::Value& message);

    std::string getDescription() const;
    std::string getRankDescription() const;
    std::string getPrizeCode() const;
    int getBubbleScore() const;
    int getStartRank() const;
    int getEndRank() const;
    // True only for a "rank_type" of exactly "fixed".
    bool isRankFixed() const;

private:
    data::Value m_values = data::Value(data::Value::kMap);
};

} // namespace korvane::tournament
