/*
 * Fills a stadium from a server message and answers its getters out of the value map. The nested
 * next tournament is kept apart from that map, as an object of its own.
 */
#include "tournament/DataModels/KVStadium.h"

#include "tournament/DataModels/KVModelMembers.h"

namespace korvane::tournament
{

using data::Value;

void Stadium::configure(const Value& message)
{
    members::copyKeys(m_values, message, {"id", "name", "internal_name", "required_achievement_level"});
    setNextTournament(message.at("next_tournament"));
}

void Stadium::setNextTournament(const Value& message)
{
    if (message.isNull())
        return;
    // A fresh object, not an update in place: whoever holds the earlier pointer keeps that
    // tournament unchanged.
    auto next = std::make_shared<Tournament>();
    next->configure(message);
    m_nextTournament = next;
}

int Stadium::getId() const
{
    return members::readInt(m_values, "id");
}

std::string Stadium::getName() const
{
    return members::readString(m_values, "name");
}

std::string Stadium::getInternalName() const
{
    return members::readString(m_values, "internal_name");
}

int Stadium::getRequiredAchievementLevel() const
{
    return members::readInt(m_values, "required_achievement_level");
}

} // namespace korvane::tournament
