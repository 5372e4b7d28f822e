/*
 * Holds one process-long record of the level in play and the last purchase, and works out the name
 * of the current screen on demand. Callers write the level fields, while the purchase field is
 * filled by an event listener set up in the constructor. Purchases completed before the first
 * getInstance call are therefore not recorded.
 */
#include "userinterface/KVUserInterfaceState.h"

#include "data/KVValue.h"
#include "native/Store/KVStoreManager.h"
#include "platform/stage/Director.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "userinterface/Scenes/Base/KVScene.h"
#include "utility/KVEventDispatcher.h"

namespace korvane::userinterface {

UserInterfaceState* UserInterfaceState::getInstance()
{
    static UserInterfaceState* instance = new UserInterfaceState();
    return instance;
}

UserInterfaceState::UserInterfaceState()
{
    clearCurrentLevel();
    // Capturing this is sound because the sole instance is never deleted.
    auto listener = m_listeners.create([this](const std::string&, const data::Value& payload) {
        if (payload.isNull())
            return;
        m_lastIap = payload.at("productId").asString();
    });
    utility::EventDispatcher::getInstance()->addListener(listener, native::StoreManager::kEventKeyPurchaseCompleted);
}

void UserInterfaceState::setCurrentLevelTournament(int tournamentId, int levelNumber)
{
    m_tournamentId = tournamentId;
    m_tournamentLevelNumber = levelNumber;
}

void UserInterfaceState::clearCurrentLevel()
{
    m_currentLevel = level::LevelId();
    // isCurrentLevelTournament compares the id with -1, so that value cannot serve as a real
    // tournament id.
    m_tournamentId = -1;
    m_tournamentLevelNumber = -1;
}

std::string UserInterfaceState::getCurrentContext() const
{
    stage::Scene* running = stage::Director::getInstance().getRunningScene();
    if (running == nullptr)
        return "unknown";
    // Another kind of scene (a transition) has no name of its own.
    auto* scene = dynamic_cast<Scene*>(running);
    std::string context = scene != nullptr ? scene->getContextName() : std::string("unknown");
    // A dialog named BuyMoreMovesModal over a transition gives "unknown/BuyMoreMovesModal".
    const std::string modal = ModalQueue::getInstance()->getActiveContextName();
    if (!modal.empty())
        context += "/" + modal;
    return context;
}

} // namespace korvane::userinterface
