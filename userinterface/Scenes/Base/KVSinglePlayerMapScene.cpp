/*
 * Extends the map's entry with a look at the return state, queueing the cannot-afford dialog when
 * that state reports no lives.
 */
#include "userinterface/Scenes/Base/KVSinglePlayerMapScene.h"

#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Modals/Base/KVModalFactory.h"
#include "userinterface/Modals/Base/KVModalQueue.h"

namespace korvane::userinterface {

void SinglePlayerMapScene::onEnter()
{
    WorldMapScene::onEnter();
    if (getReturnState() != kReturnStateNoLives)
        return;
    // Cleared before the dialog is made, so a later entry does not repeat it.
    setReturnState(0);
    if (!UserInterfaceServiceLocator::isInitialized())
        return;
    if (ModalFactory* factory = UserInterfaceServiceLocator::getInstance()->getModalFactory())
        if (Modal* modal = factory->createCannotAffordToPlayModal())
            ModalQueue::getInstance()->enqueueModal(modal);
}

} // namespace korvane::userinterface
