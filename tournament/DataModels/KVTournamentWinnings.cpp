/*
 * Keeps one prize that was won as a value map, which configure fills and the getters read. It
 * carries two ids with different uses: one for the prize and one for the tournament it was won in.
 */
#include "tournament/DataModels/KVTournamentWinnings.h"

#include "tournament/DataModels/KVModelMembers.h"

namespace korvane::tournament
{

void TournamentWinnings::configure(const data::Value& message)
{
    members::copyKeys(m_values, message, {"tournament_id", "tournament_prize_id", "total_entries", "tournament_name", "tournament_prize_description", "prize_code_internal", "finish_rank"});
}

int TournamentWinnings::getTournamentId() const
{
    // After a claim, TournamentManager removes the pending entry stored under this id.
    return members::readInt(m_values, "tournament_id");
}

int TournamentWinnings::getPrizeId() const
{
    // This id, not the tournament's, is what a claim is sent and matched with.
    return members::readInt(m_values, "tournament_prize_id");
}

int TournamentWinnings::getTournamentEntries() const
{
    return members::readInt(m_values, "total_entries");
}

std::string TournamentWinnings::getTournamentName() const
{
    return members::readString(m_values, "tournament_name");
}

std::string TournamentWinnings::getPrizeDescription() const
{
    return members::readString(m_values, "tournament_prize_description");
}

std::string TournamentWinnings::getPrizeCode() const
{
    return members::readString(m_values, "prize_code_internal");
}

int TournamentWinnings::getFinishRank() const
{
    return members::readInt(m_values, "finish_rank");
}

} // namespace korvane::tournament
