/*
 * Decides what a click on a world's gate does from the status that the level manager reports, and
 * passes that status to the drawing hook. Clicks and redraws both start with currentStatus, which
 * reads the world number from the node name when it has none yet, so the node needs its name by
 * then. Opening a world writes to the level manager first and then tells the book, and a flag held
 * here marks the next redraw as the one that follows the opening.
 */
#include "userinterface/Nodes/World/Steps/KVWorldGateStep.h"

#include "level/KVLevelManager.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Modals/Base/KVModalFactory.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "userinterface/Modals/Base/KVWorldUnlockedModal.h"
#include "userinterface/Nodes/World/KVWorldBook.h"
#include "utility/KVAssertHandler.h"

namespace korvane::userinterface {

namespace {

ModalFactory* modalFactory()
{
    if (!UserInterfaceServiceLocator::isInitialized())
        return nullptr;
    return UserInterfaceServiceLocator::getInstance()->getModalFactory();
}

} // namespace

void WorldGateStep::pushModal(Modal* modal)
{
    if (modal != nullptr)
        ModalQueue::getInstance()->pushModal(modal);
}

level::WorldStatus WorldGateStep::currentStatus()
{
    // -1 means both "not read yet" and "unreadable": a good name is parsed once, a bad one again
    // at each call.
    if (m_worldNumber == -1)
        setWorldNumberWithNodeName();
    if (m_worldNumber == -1)
        return level::WorldStatus::Locked;
    return level::LevelManager::getInstance()->getWorldStatus(m_worldNumber);
}

void WorldGateStep::onStepClicked(stage::Node*)
{
    const level::WorldStatus status = currentStatus();
    ModalFactory* factory = modalFactory();
    if (status == level::WorldStatus::Locked)
    {
        showWorldLocked();
        return;
    }
    if (status == level::WorldStatus::Unlocked)
    {
        if (canMakePlayable())
        {
            setWorldPlayable();
            return;
        }
        if (factory == nullptr)
            return;
        // With 5 as the last world, gate 6 gets the last-world dialog (5 < 6), while gate 5 goes
        // on to the world-unlocked one.
        if (level::LevelManager::getInstance()->getLastSingleplayerWorldNumber(true) < m_worldNumber)
        {
            pushModal(factory->createLastWorldModal());
            return;
        }
        Modal* modal = factory->createWorldUnlockedModal(m_worldNumber);
        // Completing the unlock runs the click again with a fresh status, so a world that is
        // playable by then goes straight to the book. A modal of another type is still shown, just
        // without this callback.
        if (auto* unlocked = dynamic_cast<WorldUnlockedModal*>(modal))
            unlocked->setOnWorldUnlockCompleted(m_callbacks.create<void()>([this] { onStepClicked(this); }));
        pushModal(modal);
        return;
    }
    if (status == level::WorldStatus::Playable && m_book != nullptr)
        m_book->onStepButtonClicked(this);
}

void WorldGateStep::refreshLayout()
{
    const level::WorldStatus status = currentStatus();
    refreshLayoutWithStatus(status, m_justMadePlayable);
    m_justMadePlayable = false;
}

void WorldGateStep::setWorldPlayable()
{
    if (m_worldNumber == -1)
        return;
    level::LevelManager* levels = level::LevelManager::getInstance();
    const level::LevelId first = levels->getFirstLevelInWorld(m_worldNumber);
    // Checked before anything is written, so a world without a first level keeps its status.
    if (first.isNull())
        return;
    levels->setWorldStatus(m_worldNumber, level::WorldStatus::Playable);
    levels->setLevelUnlocked(first, true);
    // Raised before the book is told, so that a redraw set off by that call already sees it.
    m_justMadePlayable = true;
    if (m_book != nullptr)
        m_book->onWorldStatusChanged();
}

void WorldGateStep::showWorldLocked()
{
    if (ModalFactory* factory = modalFactory())
        pushModal(factory->createWorldLockedModal());
}

void WorldGateStep::setWorldNumberWithNodeName()
{
    const std::string& name = getName();
    const std::size_t prefix = name.find(kNamePrefix);
    KV_ASSERT(prefix != std::string::npos, "invalid node name");
    int world = -1;
    // "gate_12" leaves "12" after the prefix and gives world 12; "gate_12a" fails to parse and
    // gives -1.
    if (prefix != std::string::npos &&
        parseStepNumber(name.substr(prefix + std::char_traits<char>::length(kNamePrefix)), world))
        m_worldNumber = world;
    else
        m_worldNumber = -1;
}

} // namespace korvane::userinterface
