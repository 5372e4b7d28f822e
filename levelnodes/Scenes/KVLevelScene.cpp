/*
 * Hosts the view of one level and ties the level's loading to the scene's life. onLoad builds the
 * view, onEnter has its controller load the level and publishes it as the current one, and onExit
 * withdraws it. If the level cannot be loaded, a message is queued whose button leads back through
 * the play mode. onLoad has to come before onEnter, which takes the controller from the view.
 */
#include "levelnodes/Scenes/KVLevelScene.h"

#include "levelnodes/Controllers/KVLevelController.h"
#include "levelnodes/Controllers/KVPlayModeController.h"
#include "levelnodes/Views/KVLevelView.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/KVUserInterfaceState.h"
#include "userinterface/Modals/Base/KVGenericMessageModal.h"
#include "userinterface/Modals/Base/KVModalFactory.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "utility/KVLog.h"

namespace korvane::levelnodes {

LevelScene::LevelScene(const level::LevelId& levelId, std::shared_ptr<PlayModeController> playMode)
    : m_levelId(levelId), m_playMode(std::move(playMode))
{
}

LevelView* LevelScene::createLevelView() { return LevelView::create(m_playMode); }

void LevelScene::onLoad()
{
    userinterface::Scene::onLoad();
    m_levelView = createLevelView();
    if (m_levelView == nullptr)
        return;
    addChild(m_levelView);
    // Passed on at this point so that the controller has the path before onEnter asks it to load
    // the level.
    if (m_levelView->getController() != nullptr)
        m_levelView->getController()->setTestingLevelFilePath(m_testingLevelFilePath);
}

void LevelScene::onEnter()
{
    userinterface::Scene::onEnter();
    LevelController* controller = m_levelView != nullptr ? m_levelView->getController() : nullptr;
    // Checked before the load, so a refused level never reaches the controller. A refusal, a
    // missing view or controller and a failed load all continue to the message below.
    const std::string refusal = refusalReason();
    if (!refusal.empty())
        utility::kverror("Level %s refused: %s", m_levelId.asString().c_str(), refusal.c_str());
    else if (controller != nullptr && controller->loadLevel(m_levelId))
    {
        userinterface::UserInterfaceState::getInstance()->setCurrentLevel(m_levelId);
        // The cast gives null for an ordinary or absent play mode, and then only the level itself
        // is published.
        if (auto* tournament = dynamic_cast<TournamentPlayModeController*>(m_playMode.get()))
            userinterface::UserInterfaceState::getInstance()->setCurrentLevelTournament(
                tournament->getTournamentId(), tournament->getTournamentLevelIndex());
        return;
    }
    userinterface::ModalFactory* factory = userinterface::UserInterfaceServiceLocator::isInitialized()
                                               ? userinterface::UserInterfaceServiceLocator::getInstance()->getModalFactory()
                                               : nullptr;
    if (factory == nullptr)
        return;
    userinterface::Modal* modal = factory->createGenericMessageModal(kLoadErrorTitle, kLoadErrorText, kLoadErrorButton);
    if (auto* message = dynamic_cast<userinterface::GenericMessageModal*>(modal))
    {
        // The callback holds its own share of the play mode and does not use the scene, so it does
        // not depend on the scene still existing when the button is pressed.
        std::shared_ptr<PlayModeController> playMode = m_playMode;
        message->setOkCallback([playMode]() {
            if (playMode)
                playMode->goBack();
        });
    }
    // A modal of another type is queued as well, just without the callback.
    if (modal != nullptr)
        userinterface::ModalQueue::getInstance()->enqueueModal(modal);
}

void LevelScene::onExit()
{
    userinterface::Scene::onExit();
    // Runs even if the load failed and no level was published.
    userinterface::UserInterfaceState::getInstance()->clearCurrentLevel();
}

void LevelScene::setEnabled(bool enabled)
{
    userinterface::Scene::setEnabled(enabled);
    if (m_levelView != nullptr)
        m_levelView->setEnabled(enabled);
}

void LevelScene::onApplicationSizeChanged()
{
    userinterface::Scene::onApplicationSizeChanged();
    if (m_levelView != nullptr)
        m_levelView->onApplicationSizeChanged();
}

} // namespace korvane::levelnodes
