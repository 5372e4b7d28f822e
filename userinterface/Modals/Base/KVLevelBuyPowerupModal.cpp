#include "userinterface/Modals/Base/KVLevelBuyPowerupModal.h"

#include "userinterface/KVStartupBoosterInformer.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Modals/Base/KVDummyModalBuilder.h"

namespace korvane::userinterface {

LevelBuyPowerupModal* LevelBuyPowerupModal::createDummy()
{
    return createCodeBuiltModal<LevelBuyPowerupModal>();
}

LevelBuyPowerupModal::LevelBuyPowerupModal()
    : DefaultModal(true, false, kDefaultModalPlacementCenter)
{
}

void LevelBuyPowerupModal::onEnter()
{
    DefaultModal::onEnter();
    m_boosters.clear();
    if (UserInterfaceServiceLocator::isInitialized())
        if (StartupBoosterInformer* informer = UserInterfaceServiceLocator::getInstance()->getStartupBoosterInformer())
            m_boosters = informer->getStartupBoosters();
    setupMainNode();
}

void LevelBuyPowerupModal::onBuyPowerupClicked(int index, stage::Node*)
{
    if (index >= 0 && static_cast<size_t>(index) < m_boosters.size())
        m_boughtCallback(m_boosters[static_cast<size_t>(index)]);
    hideModal(false);
}

void LevelBuyPowerupModal::onCloseClicked(stage::Node*)
{
    hideModal(false);
}

stage::Node* LevelBuyPowerupModal::buildDummyContent()
{
    return DummyModalBuilder({300, 500})
        .addTitle("Buy extra powerups")
        .addButton("Buy powerup", [this](stage::Node* sender) { onBuyPowerupClicked(0, sender); })
        .addButton("Close", [this](stage::Node* sender) { onCloseClicked(sender); })
        .build();
}

} // namespace korvane::userinterface
