/*
 * Prepares the quest manager at start-up: first the factory for the game's quest class, then the
 * event definition from a JSON file. A definition of the wrong shape is replaced by one with an
 * empty event list, so configure is reached either way.
 */
#include "game/GZQuestEvents.h"

#include "data/KVJsonValueFormatter.h"
#include "game/GZQuest.h"
#include "native/Quests/KVQuestManager.h"
#include "platform/stage/FileUtilities.h"
#include "utility/KVLog.h"

#include <memory>

namespace korvane::glazons {

void QuestEvents::configure(const std::string&)
{
    native::QuestManager* manager = native::QuestManager::getInstance();
    manager->getQuestFactory().registerQuest([] { return std::make_shared<Quest>(); });
    data::Value definition =
        data::JsonValueFormatter().parseString(stage::FileUtilities::getInstance().getStringFromFile(kQuestsFile));
    // The map test comes first, so "events" is looked up only in an object.
    if (definition.getType() != data::Value::kMap || definition.at("events").getType() != data::Value::kVector)
    {
        utility::kverror("No quest events: %s is missing or holds no list of events", kQuestsFile);
        // Configured all the same: the quests completed at the last run still wait for their reward.
        definition = data::Value(data::Value::kMap);
        definition["events"] = data::Value(data::Value::kVector);
    }
    manager->configure(definition);
}

} // namespace korvane::glazons
