/*
 * Keeps a prize band as a map of named values that configure fills and the getters read back. The
 * start and end rank are returned as they came, and isRankFixed tells which kind of rank they are.
 */
#include "tournament/DataModels/KVTournamentPrize.h"

#include "tournament/DataModels/KVModelMembers.h"

namespace korvane::tournament
{

void TournamentPrize::configure(const data::Value& message)
{
    members::copyKeys(m_values, message, {"description", "rank_description", "prize_code_internal", "bubble_score", "start_rank", "end_rank", "rank_type"});
}

std::string TournamentPrize::getDescription() const
{
    return members::readString(m_values, "description");
}

std::string TournamentPrize::getRankDescription() const
{
    return members::readString(m_values, "rank_description");
}

std::string TournamentPrize::getPrizeCode() const
{
    return members::readString(m_values, "prize_code_internal");
}

int TournamentPrize::getBubbleScore() const
{
    return members::readInt(m_values, "bubble_score");
}

// Neither this nor the end rank is checked against the other; ask isRankFixed before treating them
// as places.
int TournamentPrize::getStartRank() const
{
    return members::readInt(m_values, "start_rank");
}

int TournamentPrize::getEndRank() const
{
    return members::readInt(m_values, "end_rank");
}

// So "fixed" gives true, while "Fixed" gives false.
bool TournamentPrize::isRankFixed() const
{
    // Exactly "fixed": any other text, in whatever letter case, is a band of relative ranks.
    return members::readString(m_values, "rank_type") == "fixed";
}

} // namespace korvane::tournament
