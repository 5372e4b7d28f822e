// Quest events: the game reports its own event ids ("bowling_ball_used"); each maps to the quest event
// of the platform network of this build (Google Play Games, so only "googlePlusId" is read). An event
// the definition does not name is logged; one without a platform id is silently ignored.
//
// Completed quests come from the social manager's "kEventKeySocialCompletedQuest" and wait, oldest
// first, under "completed_quests" in the data store until the game takes them, so a quest the network
// reported is rewarded even when the app was closed before the game showed it.
//
// The two checks of configure keep their places (lines 55 and 60): reports from the field name them
// by line.
#include "native/Quests/KVQuestManager.h"

#include "data/KVDataManager.h"
#include "native/KVNative.h"
#include "native/KVSocialManager.h"
#include "native/KVSocialNetwork.h"
#include "utility/KVAssertHandler.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVLog.h"

#include <mutex>

namespace korvane::native
{

using data::Value;

const std::string QuestManager::kDataKeyCompletedQuests = "completed_quests";

QuestManager* QuestManager::getInstance()
{
    static std::once_flag once;
    static QuestManager* instance = nullptr;
    std::call_once(once, [] { instance = new QuestManager(); });
    return instance;
}

namespace
{

std::string textOf(const Value& value)
{
    return value.getType() == Value::kVector || value.getType() == Value::kMap ? std::string() : value.asString();
}

} // namespace

// A later definition of an event id replaces the earlier one. Stored quests are made with the factory,
// so the game registers its quest class before it configures.
void QuestManager::configure(const Value& definition)
{
    if (definition.getType() != Value::kMap)
        return;
    const Value& events = definition.at("events");
    KV_ASSERT(events.getType() == Value::kVector, "Events value is not a vector");
    const unsigned count = events.getType() == Value::kVector ? static_cast<unsigned>(events.size()) : 0;
    for (unsigned index = 0; index < count; ++index)
    {
        std::string id = textOf(events.at(index).at("id"));
        KV_ASSERT(!id.empty(), "Invalid in-game eventId");
        m_events[id] = textOf(events.at(index).at("googlePlusId"));
    }

    m_completed.clear();
    const Value& stored = data::DataManager::getInstance()->getValue(kDataKeyCompletedQuests);
    if (stored.getType() == Value::kVector)
    {
        for (auto value = stored.vectorConstBegin(); value != stored.vectorConstEnd(); ++value)
        {
            std::shared_ptr<Quest> quest = m_factory.createQuest();
            if (quest && quest->configure(*value))
                m_completed.push_back(quest);
        }
    }

    m_listeners.clear();
    utility::EventDispatcher::getInstance()->addListener(
        m_listeners.create([this](const std::string&, const Value& quest) { questCompleted(quest); }),
        SocialManager::kEventKeySocialCompletedQuest);
}

void QuestManager::reportEvent(const std::string& eventId, int)
{
    auto found = m_events.find(eventId);
    if (found == m_events.end())
    {
        utility::kvlog("Unknown quest event: %s", eventId.c_str());
        return;
    }
    // The game reports each event once: one step on the platform network.
    if (!found->second.empty())
        socialSubmitQuestEvent(KVSocialNetworkGooglePlayGames, found->second, 1);
}

void QuestManager::questCompleted(const Value& value)
{
    std::shared_ptr<Quest> quest = m_factory.createQuest();
    if (!quest || !quest->configure(value))
    {
        utility::kverror("Failed to configure quest");
        return;
    }
    utility::kvdebug("Queing completed quest: %s, name: %s", quest->getId().c_str(), quest->getTitle().c_str());
    m_completed.push_back(quest);
    saveCompletedQuests();
}

std::shared_ptr<Quest> QuestManager::nextCompletedQuest()
{
    if (m_completed.empty())
        return nullptr;
    std::shared_ptr<Quest> quest = m_completed.front();
    m_completed.pop_front();
    saveCompletedQuests();
    return quest;
}

void QuestManager::saveCompletedQuests()
{
    Value list(Value::kVector);
    for (const auto& quest : m_completed)
        list.pushBack(quest->asValue());
    data::DataManager::getInstance()->setValue(kDataKeyCompletedQuests, list);
}

} // namespace korvane::native
