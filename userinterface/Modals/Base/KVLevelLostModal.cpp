#include "userinterface/Modals/Base/KVLevelLostModal.h"

#include "userinterface/Modals/Base/KVDummyModalBuilder.h"

namespace korvane::userinterface {

LevelLostModal* LevelLostModal::createDummy(levelnodes::LevelController* levelController, std::string reason)
{
    return createCodeBuiltModal<LevelLostModal>(levelController, reason);
}

LevelLostModal::LevelLostModal(levelnodes::LevelController* levelController, std::string reason)
    : DefaultModal(true, true, kDefaultModalPlacementBottom), m_levelController(levelController), m_reason(std::move(reason))
{
}

void LevelLostModal::backPressed(stage::Node*)
{
    hideModal(false);
}

void LevelLostModal::retryPressed(stage::Node*)
{
    hideModal(false);
}

void LevelLostModal::seeFriendsScoresPressed(stage::Node*)
{
    hideModal(false);
}

stage::Node* LevelLostModal::buildDummyContent()
{
    return DummyModalBuilder({400, 800})
        .addTitle("You Lose\n")
        .addButton("Back\n", [this](stage::Node* sender) { backPressed(sender); })
        .addButton("Retry\n", [this](stage::Node* sender) { retryPressed(sender); })
        .addButton("See friends scores", [this](stage::Node* sender) { seeFriendsScoresPressed(sender); })
        .build();
}

} // namespace korvane::userinterface
