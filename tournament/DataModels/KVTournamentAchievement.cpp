/*
 * Keeps one achievement as a map of named values: configure copies the members listed there out of
 * a message, and each getter reads one of them back as an int, a text or a flag. Nothing is
 * checked or derived on the way.
 */
#include "tournament/DataModels/KVTournamentAchievement.h"

#include "tournament/DataModels/KVModelMembers.h"

namespace korvane::tournament
{

void TournamentAchievement::configure(const data::Value& message)
{
    // A getter can find only what is listed here, so a new getter needs its key in this list too.
    members::copyKeys(m_values, message, {"id", "name", "level_number", "stars", "prize_code_internal", "prize_description", "awarded", "claimed"});
}

int TournamentAchievement::getId() const
{
    return members::readInt(m_values, "id");
}

std::string TournamentAchievement::getName() const
{
    return members::readString(m_values, "name");
}

int TournamentAchievement::getLevelNumber() const
{
    return members::readInt(m_values, "level_number");
}

int TournamentAchievement::getStars() const
{
    return members::readInt(m_values, "stars");
}

std::string TournamentAchievement::getPrizeCode() const
{
    return members::readString(m_values, "prize_code_internal");
}

std::string TournamentAchievement::getPrizeDescription() const
{
    return members::readString(m_values, "prize_description");
}

bool TournamentAchievement::getIsAwarded() const
{
    // Independent of "claimed": neither flag is worked out from the other.
    return members::readBool(m_values, "awarded");
}

bool TournamentAchievement::getIsClaimed() const
{
    return members::readBool(m_values, "claimed");
}

} // namespace korvane::tournament
