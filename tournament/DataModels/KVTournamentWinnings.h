// An unclaimed prize of a finished tournament.
#pragma once

#include "data/KVValue.h"

#include <string>

namespace korvane::tournament
{

// Holds a prize won in one value map, filled by configure and read by the getters.
// TournamentManager keeps these objects in a list, replaces the list when a refresh brings a
// non-empty one, and drops an object once its prize is claimed.
class TournamentWinnings
{
public:
    TournamentWinnings() = default;
    virtual ~TournamentWinnings() = default;
    TournamentWinnings(const TournamentWinnings&) = default;
    TournamentWinnings& operator=(const TournamentWinnings&) = default;

    void configure(const data::Value& message);

    int getTournamentId() const;
    int getPrizeId() const;
    int getTournamentEntries() const;
    std::string getTournamentName() const;
    std::string getPrizeDescription() const;
    std::string getPrizeCode() const;
    int getFinishRank() const;

private:
    data::Value m_values = data::Value(data::Value::kMap);
};

} // namespace korvane::tournament
