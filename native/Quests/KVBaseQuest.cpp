/*
 * Reads a quest's five texts from a Value and writes them back as a map under the same tags.
 * QuestManager stores what asValue returns and passes it to configure on a later start, so both
 * must use the same keys.
 */
#include "native/Quests/KVBaseQuest.h"

#include "data/KVJsonValueFormatter.h"

namespace korvane::native
{

using data::Value;

const std::string BaseQuest::kQuestJsonTagId = "id";
const std::string BaseQuest::kQuestJsonTagName = "name";
const std::string BaseQuest::kQuestJsonTagDescription = "desc";
const std::string BaseQuest::kQuestJsonTagImageUrl = "imageUrl";
const std::string BaseQuest::kQuestJsonTagReward = "reward";

namespace
{

// A structured member (the reward may come as an object) is kept as its JSON text.
std::string textOf(const Value& value)
{
    if (value.getType() == Value::kVector || value.getType() == Value::kMap)
        return data::JsonValueFormatter().serializeToString(value);
    return value.asString();
}

} // namespace

bool BaseQuest::configure(const Value& value)
{
    m_id = textOf(value.at(kQuestJsonTagId));
    m_title = textOf(value.at(kQuestJsonTagName));
    m_description = textOf(value.at(kQuestJsonTagDescription));
    m_imageUrl = textOf(value.at(kQuestJsonTagImageUrl));
    m_reward = textOf(value.at(kQuestJsonTagReward));
    return true;
}

Value BaseQuest::asValue() const
{
    Value value(Value::kMap);
    value[kQuestJsonTagId] = Value(m_id);
    value[kQuestJsonTagName] = Value(m_title);
    value[kQuestJsonTagDescription] = Value(m_description);
    value[kQuestJsonTagImageUrl] = Value(m_imageUrl);
    // A reward that came as an object is written back as a string holding its JSON. textOf then
    // takes it as plain text on the next load, so it is not serialized twice.
    value[kQuestJsonTagReward] = Value(m_reward);
    return value;
}

} // namespace korvane::native
