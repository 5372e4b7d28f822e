/*
 * Settles first what holds for any piece, the bonus moves and the created-powerup count, and then
 * takes one of two branches. A piece with no powerup, or a used one, gets the new powerup at once
 * through the board model. A piece with an unused powerup gets nothing yet: the new powerup is
 * passed to the old one's trigger event, which joins the tree as a child of this event.
 */
#include "collapse/KVAddPowerupEvent.h"

#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/KVAddMovesEvent.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/Utility/KVGameHistory.h"

namespace korvane::collapse {

BoardEvent::EventType AddPowerupEvent::s_type = 0;

AddPowerupEvent::AddPowerupEvent(std::shared_ptr<Piece> piece, const Point& location, std::shared_ptr<Powerup> powerup,
                                 bool launchCell)
    : BoardEvent(location), m_piece(std::move(piece)), m_powerup(std::move(powerup)), m_launchCell(launchCell)
{
    m_givesScore = false;
}

void AddPowerupEvent::prepareForUse()
{
    // The piece may have moved since this event was made, so its present location wins; without a
    // piece the constructor's location stands.
    if (m_piece)
        m_location = m_piece->getLocation();
}

void AddPowerupEvent::doEvent()
{
    if (!m_piece || !m_powerup)
        return;
    if (m_piece->hasBonusMoves())
    {
        addChild(std::make_shared<AddMovesEvent>(m_piece->getLocation(), 2));
        // Cleared as soon as the moves are granted, so a second powerup event on this piece
        // doesn't add another 2.
        m_piece->setBonusMoves(false);
    }
    CollapseServiceLocator* locator = CollapseServiceLocator::peekInstance();
    if (GameHistory* history = locator != nullptr ? locator->getGameHistory() : nullptr)
        history->incrementPowerupCreated(m_powerup->getPowerupType());

    std::shared_ptr<Powerup> current = m_piece->getPowerup();
    if (!current || current->isUsed())
    {
        if (m_model == nullptr)
            return;
        std::shared_ptr<BoardState> state = m_model->getState();
        std::shared_ptr<Piece> target = state->pieceAt(m_location);
        if (target && m_powerup->shouldRemovePieceType())
            m_model->removeTypeFromPiece(m_location);
        if (target)
            target->setMatchLaunched(false);
        m_model->addPowerup(m_location, m_powerup);
        if (m_launchCell)
        {
            // The cell's obstacles take the hit of the match that made the powerup.
            if (std::shared_ptr<Cell> cell = state->cellAt(m_location))
            {
                for (auto& event : cell->eventsForLaunch())
                    addChild(event);
            }
        }
        return;
    }
    // The old powerup fires first; its trigger places the new one on the origin when it is done.
    if (std::shared_ptr<BoardEvent> trigger = current->eventAt(m_location, m_powerup))
        addChild(trigger);
    m_piece->setLaunched(true);
    // Once the old powerup counts as used, a later event for this piece takes the placing branch
    // above instead of firing it again.
    current->setUsed(true);
}

void AddPowerupEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* AddPowerupEvent::getEventType() const { return &s_type; }

std::string AddPowerupEvent::getDescription() { return describeAt("AddPowerupEvent at ", m_location); }

int AddPowerupEvent::getScore() const { return 1000; }

} // namespace korvane::collapse
