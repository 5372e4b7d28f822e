// Maps the game's quest events to the platform network's, and keeps the quests the network reports
// as completed (in the data store too) until the game takes them.
#pragma once

#include "data/KVValue.h"
#include "native/Quests/KVQuest.h"
#include "native/Quests/KVQuestFactory.h"
#include "utility/KVEventListenerList.h"

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>

namespace korvane::native
{

class QuestManager
{
public:
    static const std::string kDataKeyCompletedQuests;

    static QuestManager* getInstance();

    QuestManager() = default;

    // {"events": [{"id", "googlePlusId", ...}]}; loads the stored completed quests and listens for
    // newly completed ones.
    virtual void configure(const data::Value& definition);
    virtual QuestFactory& getQuestFactory() { return m_factory; }
    virtual bool hasCompletedQuest() const { return !m_completed.empty(); }
    // The oldest completed quest, or empty.
    virtual std::shared_ptr<Quest> nextCompletedQuest();
    // Submits one step of the event's platform quest event.
    virtual void reportEvent(const std::string& eventId, int count);
    virtual ~QuestManager() = default;

private:
    void questCompleted(const data::Value& quest);
    void saveCompletedQuests();

    QuestFactory m_factory;
    std::unordered_map<std::string, std::string> m_events;
    std::deque<std::shared_ptr<Quest>> m_completed;
    utility::EventListenerList m_listeners;
};

} // namespace korvane::native
