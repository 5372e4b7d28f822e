/*
 * Checks one leaderboard row member by member and stores it in typed fields instead of a value
 * map.
 */
#include "tournament/DataModels/KVTournamentFriend.h"

namespace korvane::tournament
{

using data::Value;

bool TournamentFriend::configure(const Value& entry)
{
    const Value& uid = entry.at("facebook_uid");
    if (uid.getType() != Value::kString)
        return false;
    m_facebookUid = uid.asString();
    // Fields and keys pair up by position, so both arrays need the same order and the length the
    // loop uses.
    int* const fields[] = {&m_highestLevelCompleted, &m_score, &m_rank};
    const char* const keys[] = {"highest_level_completed", "score", "rank"};
    for (size_t i = 0; i < 3; ++i)
    {
        const Value& member = entry.at(keys[i]);
        // If the score comes as a text, the uid and highest level are new, while score and rank
        // keep their earlier values.
        if (member.getType() != Value::kInt)
            return false;
        *fields[i] = member.asInt();
    }
    return true;
}

std::string TournamentFriend::asString() const
{
    return "facebook_uid=" + m_facebookUid + ", highest_level_completed=" + std::to_string(m_highestLevelCompleted) +
           ", score=" + std::to_string(m_score) + ", rank=" + std::to_string(m_rank);
}

} // namespace korvane::tournament
