// One row of a tournament's leaderboard.
#pragma once

#include "data/KVValue.h"

#include <string>

namespace korvane::tournament
{

// Holds a leaderboard row in one value map, which configure fills and the getters read;
// TournamentManager builds one for each entry of a leaderboard answer.
class TournamentPlayer
{
public:
    TournamentPlayer() = default;
    virtual ~TournamentPlayer() = default;
    TournamentPlayer(const TournamentPlayer&) = default;
    TournamentPlayer& operator=(const TournamentPlayer&) = default;

    void configure(const data::Value& message);

    int getRank() const;
    int getScore() const;
    std::string getName() const;
    std::string getFacebookUid() const;
    bool getIsCurrentUser() const;

private:
    // Starts as an empty map, before configure has run.
    data::Value m_values = data::Value(data::Value::kMap);
};

} // namespace korvane::tournament
