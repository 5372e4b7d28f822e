/*
 * Turns a tournament message into a value map and three lists, and a separate user state message
 * into a second map. The per-level getters go through getLevelInfo, which looks into the user
 * state and not into the list of levels. Setting a user state can also write to the data store
 * under the tournament's id and name, so configure has to come before setUserState.
 */
#include "tournament/DataModels/KVTournament.h"

#include "data/KVDataManager.h"
#include "tournament/DataModels/KVModelMembers.h"

namespace korvane::tournament
{

using data::Value;

// TournamentManager reads and erases entries under this same key. With another text, entries
// stored earlier would no longer be found.
const std::string Tournament::kDataKeyPendingTournaments = "pending_tournaments";

namespace
{

// Replaces the list by one configured object per entry, but only when the member is a non-empty list.
template <class Model>
void replaceList(std::vector<Model>& list, const Value& entries)
{
    if (entries.getType() != Value::kVector || entries.empty())
        return;
    // The getters return these vectors by reference, so a reference to an element must not be kept
    // across a call of configure.
    list.clear();
    for (auto entry = entries.vectorConstBegin(); entry != entries.vectorConstEnd(); ++entry)
    {
        // A new model for each entry, so that no member of one entry can carry over into the next.
        Model model;
        model.configure(*entry);
        list.push_back(model);
    }
}

} // namespace

void Tournament::configure(const Value& message)
{
    setTournament(message);
    setLevels(message.at("tournament_levels"));
    setPrizes(message.at("tournament_prizes"));
    setAchievements(message.at("achievements"));
}

void Tournament::setTournament(const Value& message)
{
    members::copyKeys(m_values, message,
                      {"id", "stadium_id", "name", "tournament_type", "start_time", "end_time",
                       "level_completed_threshold", "minimum_app_version", "background_world_number",
                       "ticket_buy_in", "total_entries"});
}

void Tournament::setLevels(const Value& levels)
{
    replaceList(m_levels, levels);
}

void Tournament::setPrizes(const Value& prizes)
{
    replaceList(m_prizes, prizes);
}

void Tournament::setAchievements(const Value& achievements)
{
    replaceList(m_achievements, achievements);
}

int Tournament::getId() const
{
    return members::readInt(m_values, "id");
}

int Tournament::getStadiumId() const
{
    return members::readInt(m_values, "stadium_id");
}

std::string Tournament::getName() const
{
    return members::readString(m_values, "name");
}

std::string Tournament::getType() const
{
    return members::readString(m_values, "tournament_type");
}

int Tournament::getStartTime() const
{
    return members::readInt(m_values, "start_time");
}

int Tournament::getEndTime() const
{
    return members::readInt(m_values, "end_time");
}

int Tournament::getLevelCompletedThreshold() const
{
    return members::readInt(m_values, "level_completed_threshold");
}

std::string Tournament::getMinAppVersion() const
{
    return members::readString(m_values, "minimum_app_version");
}

int Tournament::getBackgroundWorldNumber() const
{
    return members::readInt(m_values, "background_world_number");
}

int Tournament::getTicketBuyIn() const
{
    return members::readInt(m_values, "ticket_buy_in");
}

int Tournament::getTotalEntries() const
{
    return members::readInt(m_values, "total_entries");
}

void Tournament::setUserState(const Value& state)
{
    members::copyKeys(m_userState, state, {"bought_in", "total_score", "level_scores", "rank"});
    // A total below 1 ends here: a tournament that was entered but not scored in is not recorded.
    if (members::readInt(m_userState, "total_score") < 1)
        return;
    data::DataManager* store = data::DataManager::getInstance();
    Value pending = store->getValue(kDataKeyPendingTournaments);
    // A damaged entry (not a map) is replaced: it could not be read back anyway.
    if (pending.getType() != Value::kMap)
        pending = Value(Value::kMap);
    // Keyed by id, so repeats do not pile up: scoring twice in tournament 42 leaves one entry "42"
    // with the latest name.
    pending[std::to_string(getId())] = Value(getName());
    store->setValue(kDataKeyPendingTournaments, pending);
}

const Value& Tournament::getLevelInfo(int index) const
{
    // Tested before the cast, because -1 as an unsigned would become a huge index, 4294967295 with
    // 32 bits.
    if (index < 0)
        return Value::Null;
    return m_userState.at("level_scores").at(static_cast<unsigned>(index));
}

bool Tournament::getIsLevelCompleted(int index) const
{
    // An existing entry is what counts as completed; its score and stars are not looked at.
    return !getLevelInfo(index).isNull();
}

std::string Tournament::getScoreForLevel(int index) const
{
    return members::readString(getLevelInfo(index), "score");
}

int Tournament::getStarsForLevel(int index) const
{
    return members::readInt(getLevelInfo(index), "stars");
}

int Tournament::getRankForLevel(int index) const
{
    return members::readInt(getLevelInfo(index), "rank");
}

int Tournament::getNumTicketsToStartLevel(int index) const
{
    const Value& level = getLevelInfo(index);
    // A level with an entry costs what the server put there: "tickets_required" of 3 gives 3.
    return level.isNull() ? 1 : members::readInt(level, "tickets_required");
}

int Tournament::getTicketTierForLevel(int index) const
{
    return members::readInt(getLevelInfo(index), "tier");
}

bool Tournament::getIsBoughtIn() const
{
    return members::readBool(m_userState, "bought_in");
}

int Tournament::getRank() const
{
    const Value& rank = m_userState.at("rank");
    // The type is tested here so that a missing rank is not taken for a number: with 250 entries
    // and no rank the result is 250.
    return rank.getType() == Value::kInt ? rank.asInt() : getTotalEntries();
}

std::string Tournament::getScore() const
{
    return members::readString(m_userState, "total_score");
}

} // namespace korvane::tournament
