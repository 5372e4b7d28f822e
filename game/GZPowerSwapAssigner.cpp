/*
 * Decides what a swap involving powerups triggers, or returns null when it triggers nothing. Two
 * powerups go to the swap table held by the service locator; a single colour bomb gets a trigger
 * event aimed at the plain piece's type.
 */
#include "game/GZPowerSwapAssigner.h"

#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVPowerupSwapConfigurator.h"
#include "collapse/KVTriggerColorBombPowerupEvent.h"

namespace korvane::glazons {

std::shared_ptr<collapse::BoardEvent> PowerSwapAssigner::getEvent(std::shared_ptr<collapse::Piece> first,
                                                                  std::shared_ptr<collapse::Piece> second)
{
    if (!first || !second)
        return nullptr;
    std::shared_ptr<collapse::Powerup> a = first->getPowerup();
    std::shared_ptr<collapse::Powerup> b = second->getPowerup();
    if (a && b)
    {
        collapse::CollapseServiceLocator* locator = collapse::CollapseServiceLocator::peekInstance();
        collapse::PowerupSwapConfigurator* table =
            locator != nullptr ? locator->getPowerupSwapConfigurator() : nullptr;
        return table != nullptr ? table->getEventType(first, second) : nullptr;
    }
    std::shared_ptr<collapse::Piece> bombPiece = a ? first : second;
    std::shared_ptr<collapse::Piece> plain = a ? second : first;
    std::shared_ptr<collapse::Powerup> bomb = a ? a : b;
    // The null test covers two plain pieces; any other single powerup, such as a linear one, also
    // triggers nothing here. Types are compared by the address of their s_type.
    if (!bomb || bomb->getPowerupType() != &collapse::ColorBombPowerup::s_type)
        return nullptr;
    // The swap asks before exchanging the pieces: the plain piece's cell is where the bomb lands.
    auto trigger = std::make_shared<collapse::TriggerColorBombPowerupEvent>(plain->getLocation());
    // The powerup object is changed here, so merely asking for the event already marks the bomb as
    // used.
    bomb->setUsed(true);
    trigger->setPieceType(plain->getType());
    return trigger;
}

} // namespace korvane::glazons
