/*
 * Keeps the one set of services the board engine works with, from init until destroy. init stores
 * the given pointers and has the collapse factory make the game definition; destroy deletes the
 * instance, whose destructor frees the services it owns. After that, init can install a new set.
 */
#include "collapse/KVCollapseServiceLocator.h"

#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/KVCollapseFactory.h"
#include "collapse/KVGameDefinition.h"
#include "collapse/KVMatchFactory.h"
#include "collapse/KVPowerupSwapConfigurator.h"
#include "collapse/KVResources.h"
#include "collapse/Utility/KVCellUtility.h"
#include "utility/KVAssertHandler.h"
#include "utility/KVLog.h"

namespace korvane::collapse {

CollapseServiceLocator* CollapseServiceLocator::s_instance = nullptr;

void CollapseServiceLocator::init(CollapseFactory* collapseFactory, MatchFactory* matchFactory,
                                  PowerupSwapConfigurator* powerupSwapConfigurator, PieceFactory* pieceFactory,
                                  CellUtility* cellUtility, LevelResultInterpreter* levelResultInterpreter,
                                  GameHistory* gameHistory)
{
    // A repeated call returns before anything is stored, so the services passed to it are not
    // taken over.
    if (s_instance != nullptr)
        return;
    Resources::init();
    s_instance = new CollapseServiceLocator();
    s_instance->m_collapseFactory = collapseFactory;
    s_instance->m_matchFactory = matchFactory;
    s_instance->m_powerupSwapConfigurator = powerupSwapConfigurator;
    s_instance->m_pieceFactory = pieceFactory;
    s_instance->m_cellUtility = cellUtility;
    s_instance->m_levelResultInterpreter = levelResultInterpreter;
    s_instance->m_gameHistory = gameHistory;
    // Made last, when the other services can already be reached through the locator; during this
    // call getGameDefinition still gives null. Without a collapse factory it stays null.
    s_instance->m_gameDefinition = collapseFactory != nullptr ? collapseFactory->createGameDefinition() : nullptr;
}

CollapseServiceLocator* CollapseServiceLocator::getInstance()
{
    if (s_instance == nullptr)
    {
        utility::kverror("Must call init() before getInstance()");
        KV_ASSERT(false, "Must call init() before getInstance()");
    }
    return s_instance;
}

void CollapseServiceLocator::destroy()
{
    if (s_instance == nullptr)
    {
        utility::kverror("Cannot destroy an uninitialized instance");
        KV_ASSERT(false, "Cannot destroy an uninitialized instance");
        return;
    }
    delete s_instance;
    // Lets peekInstance report null and a later init succeed.
    s_instance = nullptr;
}

CollapseServiceLocator::~CollapseServiceLocator()
{
    // Services may be null, since delete ignores null.
    delete m_collapseFactory;
    delete m_matchFactory;
    delete m_gameDefinition;
    delete m_powerupSwapConfigurator;
    delete m_pieceFactory;
    delete m_cellUtility;
}

} // namespace korvane::collapse
