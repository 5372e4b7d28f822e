/*
 * Links a map step to one level: a click is passed on while the step is playable, and the
 * character's arrival then opens the level or shows the dialog for a player who cannot afford it.
 * The step starts unplayable, and refreshLayout works out the level, its number, stars and
 * playability, so clicks and arrivals have no effect until a refresh has found the level playable.
 * The id is read from the node name and kept once it is valid.
 */
#include "userinterface/Nodes/World/Steps/KVWorldLevelStep.h"

#include "collapse/KVResources.h"
#include "economy/KVEconomy.h"
#include "level/KVLevelManager.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Modals/Base/KVModalFactory.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "userinterface/Scenes/Base/KVWorldLevelLoaded.h"
#include "utility/KVAssertHandler.h"

namespace korvane::userinterface {

bool WorldLevelStep::canAffordToPlay(const level::LevelId&) const
{
    // Without an economy or its storage the answer is no, so an arrival ends in the dialog instead
    // of the level.
    economy::Economy* economy = economy::Economy::getInstance();
    if (economy == nullptr || economy->getResourceStorage() == nullptr)
        return false;
    return economy->getResourceStorage()->getAmount(collapse::Resources::s_lives) != 0;
}

bool WorldLevelStep::isForLevel(const level::LevelId& level) const
{
    // A null id matches nothing, not even another null id, so a search for one cannot land on a
    // step whose name was unreadable.
    return !m_level.isNull() && m_level == level;
}

void WorldLevelStep::onStepClicked(stage::Node* sender)
{
    if (m_playable)
        WorldCharacterStep::onStepClicked(sender);
}

void WorldLevelStep::characterReachedThisDestination()
{
    // Tested again on arrival, because a refresh since the click may have changed it.
    if (!m_playable)
        return;
    if (canAffordToPlay(m_level))
    {
        // Stored before leaving, so that the map can centre on this level when it opens again.
        updateLastLevelLoaded(m_level);
        goToLevelScene();
        return;
    }
    if (!UserInterfaceServiceLocator::isInitialized())
        return;
    ModalFactory* factory = UserInterfaceServiceLocator::getInstance()->getModalFactory();
    if (factory != nullptr)
        ModalQueue::getInstance()->pushModal(factory->createCannotAffordToPlayModal());
}

void WorldLevelStep::refreshLayout()
{
    if (m_level.isNull())
        setLevelIdWithNodeName();
    level::LevelManager* levels = level::LevelManager::getInstance();
    // A null id is not passed to the level manager; -1 from either source makes the step
    // unplayable.
    m_absoluteLevelNumber = m_level.isNull() ? -1 : levels->getAbsoluteLevelNumber(m_level);
    if (m_absoluteLevelNumber == -1)
    {
        setPlayable(false);
    }
    else
    {
        m_starsEarned = levels->getStarsAchieved(m_level);
        setPlayable(levels->isLevelUnlocked(m_level) && levels->isLevelSupported(m_level));
    }
    // Comes last so that the drawing hook finds the fields already updated.
    refreshLayoutWithStatus();
}

void WorldLevelStep::setLevelId(const std::string& worldText, const std::string& levelText)
{
    int world = -1;
    int levelNumber = -1;
    // Both numbers must parse; one bad part makes the whole id null and replaces the id held
    // before.
    if (parseStepNumber(worldText, world) && parseStepNumber(levelText, levelNumber))
        m_level = level::LevelId(world, levelNumber);
    else
        m_level = level::LevelId();
}

void WorldLevelStep::setLevelIdWithNodeName()
{
    const std::string& name = getName();
    const std::size_t prefix = name.find(kNamePrefix);
    KV_ASSERT(prefix != std::string::npos, "invalid node name");
    if (prefix == std::string::npos)
    {
        m_level = level::LevelId();
        return;
    }
    const std::size_t worldStart = prefix + std::char_traits<char>::length(kNamePrefix);
    // In "level_3_12" the world starts at 6 and the separator is at 7, giving "3" and "12". In
    // "level_3_12_1" the level text is "12_1", which does not parse, so the id becomes null.
    const std::size_t separator = name.find('_', worldStart);
    KV_ASSERT(separator != std::string::npos, "node name should cointain world and level number");
    if (separator == std::string::npos)
    {
        m_level = level::LevelId();
        return;
    }
    setLevelId(name.substr(worldStart, separator - worldStart), name.substr(separator + 1));
}

} // namespace korvane::userinterface
