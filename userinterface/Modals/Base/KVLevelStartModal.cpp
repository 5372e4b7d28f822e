#include "userinterface/Modals/Base/KVLevelStartModal.h"

#include "userinterface/Modals/Base/KVDummyModalBuilder.h"

namespace korvane::userinterface {

LevelStartModal* LevelStartModal::createDummy(levelnodes::LevelController* levelController)
{
    return createCodeBuiltModal<LevelStartModal>(levelController);
}

LevelStartModal::LevelStartModal(levelnodes::LevelController* levelController)
    : DefaultModal(true, true, kDefaultModalPlacementBottom), m_levelController(levelController)
{
}

void LevelStartModal::onBeginButtonClicked(stage::Node*)
{
    hideModal(false);
}

void LevelStartModal::onBackClicked(stage::Node*)
{
    hideModal(false);
}

stage::Node* LevelStartModal::buildDummyContent()
{
    return DummyModalBuilder({300, 500})
        .addTitle("Start Level")
        .addButton("Begin", [this](stage::Node* sender) { onBeginButtonClicked(sender); })
        .addButton("Back", [this](stage::Node* sender) { onBackClicked(sender); })
        .build();
}

} // namespace korvane::userinterface
