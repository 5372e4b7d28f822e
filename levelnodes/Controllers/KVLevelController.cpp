#include "levelnodes/Controllers/KVLevelController.h"

#include "levelnodes/Controllers/KVPlayModeController.h"
#include "levelnodes/Views/KVLevelView.h"
#include "platform/stage/Actions.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Modals/Base/KVModalFactory.h"
#include "userinterface/Modals/Base/KVModalQueue.h"

namespace korvane::levelnodes {

LevelController::LevelController(LevelView* view, std::shared_ptr<PlayModeController> playMode)
    : m_levelView(view), m_playMode(std::move(playMode))
{
}

LevelController::~LevelController() = default;

void LevelController::pause()
{
    if (userinterface::UserInterfaceServiceLocator::isInitialized())
    {
        userinterface::ModalFactory* factory =
            userinterface::UserInterfaceServiceLocator::getInstance()->getModalFactory();
        if (factory != nullptr)
        {
            if (userinterface::Modal* modal = factory->createLevelPauseModal(this))
                userinterface::ModalQueue::getInstance()->enqueueModal(modal);
        }
    }
    m_paused = true;
}

void LevelController::resume()
{
    if (m_levelView == nullptr)
    {
        resetPause();
        return;
    }
    m_levelView->runAction(stage::Sequence::create(
        {stage::Delay::create(kResumeGuardSeconds), stage::Call::create([this]() { resetPause(); })}));
}

} // namespace korvane::levelnodes
