// A friend's result in a tournament, read from one row of the friends' leaderboard.
#pragma once

#include "data/KVValue.h"

#include <string>

namespace korvane::tournament
{

class TournamentFriend
{
public:
    TournamentFriend() = default;
    virtual ~TournamentFriend() = default;
    TournamentFriend(const TournamentFriend&) = default;
    TournamentFriend& operator=(const TournamentFriend&) = default;

    // Reads the uid (a text), then the highest level, score and rank (ints), each kept as soon as it
    // passed; the first member of the wrong kind stops the reading. True when all four passed.
    bool configure(const data::Value& entry);

    const std::string& getFacebookUid() const { return m_facebookUid; }
    int getHighestLevelCompleted() const { return m_highestLevelCompleted; }
    int getScore() const { return m_score; }
    int getRank() const { return m_rank; }

    // For diagnostics.
    std::string asString() const;

private:
    std::string m_facebookUid;
    int m_highestLevelCompleted = 0;
    int m_score = 0;
    int m_rank = 0;
};

} // namespace korvane::tournament
