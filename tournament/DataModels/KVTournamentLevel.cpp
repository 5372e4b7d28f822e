/*
 * Keeps a level's world number and level number in a value map, which configure fills from a
 * message and the two getters read as ints.
 */
#include "tournament/DataModels/KVTournamentLevel.h"

#include "tournament/DataModels/KVModelMembers.h"

namespace korvane::tournament
{

void TournamentLevel::configure(const data::Value& message)
{
    members::copyKeys(m_values, message, {"world_number", "level_number"});
}

int TournamentLevel::getWorldNumber() const
{
    return members::readInt(m_values, "world_number");
}

int TournamentLevel::getLevelNumber() const
{
    return members::readInt(m_values, "level_number");
}

} // namespace korvane::tournament
