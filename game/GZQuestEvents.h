// The game's quests at start-up: its quest class for the quest manager and the quest events of
// "quests.json".
#pragma once

#include <string>

namespace korvane::glazons {

class QuestEvents
{
public:
    QuestEvents() = delete;

    static constexpr const char* kQuestsFile = "quests.json";

    // The argument is not read. The quest class is registered before the file is read, so the
    // quests stored as completed at the last run come back as the game's quests.
    static void configure(const std::string& unused);
};

} // namespace korvane::glazons
