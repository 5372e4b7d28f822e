/*
 * Copies one leaderboard row into a value map and reads it back through typed getters, under the
 * same keys that configure lists.
 */
#include "tournament/DataModels/KVTournamentPlayer.h"

#include "tournament/DataModels/KVModelMembers.h"

namespace korvane::tournament
{

void TournamentPlayer::configure(const data::Value& message)
{
    members::copyKeys(m_values, message, {"rank", "score", "name", "facebook_uid", "is_current_user"});
}

int TournamentPlayer::getRank() const
{
    return members::readInt(m_values, "rank");
}

int TournamentPlayer::getScore() const
{
    return members::readInt(m_values, "score");
}

std::string TournamentPlayer::getName() const
{
    return members::readString(m_values, "name");
}

std::string TournamentPlayer::getFacebookUid() const
{
    return members::readString(m_values, "facebook_uid");
}

bool TournamentPlayer::getIsCurrentUser() const
{
    // Taken from the row as the server marked it; no uid is compared here.
    return members::readBool(m_values, "is_current_user");
}

} // namespace korvane::tournament
