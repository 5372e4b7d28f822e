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
    const data::Value definition =
        data::JsonValueFormatter().parseString(stage::FileUtilities::getInstance().getStringFromFile(kQuestsFile));
    if (definition.getType() != data::Value::kMap)
        utility::kverror("No quest events: %s is missing or not an object", kQuestsFile);
    // Also without the file: the quests completed at the last run still wait for their reward.
    manager->configure(definition.getType() == data::Value::kMap ? definition : data::Value(data::Value::kMap));
}

} // namespace korvane::glazons
