/*
 * Builds a centred modal tied to a level controller, with an empty 300 by 500 placeholder as
 * content, and hides it when its timeout ends.
 */
#include "userinterface/Modals/Base/KVLevelVideoForPowerupsModal.h"

#include "userinterface/Modals/Base/KVDummyModalBuilder.h"

namespace korvane::userinterface {

LevelVideoForPowerupsModal* LevelVideoForPowerupsModal::createDummy(levelnodes::LevelController* levelController)
{
    return createCodeBuiltModal<LevelVideoForPowerupsModal>(levelController);
}

LevelVideoForPowerupsModal::LevelVideoForPowerupsModal(levelnodes::LevelController* levelController)
    : DefaultModal(true, false, kDefaultModalPlacementCenter), m_levelController(levelController)
{
}

void LevelVideoForPowerupsModal::onTimeoutEnded()
{
    // False asks for the ordinary hide; an immediate one is reserved for the queue and reports
    // nothing.
    hideModal(false);
}

stage::Node* LevelVideoForPowerupsModal::buildDummyContent()
{
    return DummyModalBuilder({300, 500})
        .build();
}

} // namespace korvane::userinterface
