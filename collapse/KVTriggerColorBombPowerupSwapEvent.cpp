/*
 * Plays a colour bomb swapped with another powerup, acting on the whole colour of the combination
 * piece. The constructor works out which piece is which, and doEvent moves the combination onto
 * the bomb's piece and scans the board: plain pieces of the colour get a new powerup from
 * getPowerup, and those that already have one are launched.
 */
#include "collapse/KVTriggerColorBombPowerupSwapEvent.h"

#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/KVAddPowerupEvent.h"
#include "collapse/KVColorBombPowerup.h"

namespace korvane::collapse {

TriggerColorBombPowerupSwapEvent::TriggerColorBombPowerupSwapEvent(std::shared_ptr<Piece> first,
                                                                   std::shared_ptr<Piece> second,
                                                                   const Powerup::Type* comboKind)
    : PowerupEvent(locationOf(second))
{
    // Either order of the pair may reach the table, so the kind tells which piece is which.
    const bool firstIsCombo =
        first && first->getPowerup() && first->getPowerup()->getPowerupType() == comboKind;
    m_comboPiece = firstIsCombo ? first : second;
    m_bombPiece = firstIsCombo ? second : first;
}

void TriggerColorBombPowerupSwapEvent::doEvent()
{
    trackPowerupEvent();
    informGoalOfPowerupLaunched(ColorBombPowerup::s_key);
    if (m_model == nullptr || !m_comboPiece || !m_bombPiece)
        return;
    // The combination's powerup and colour move onto the bomb's piece; the bomb itself is dropped.
    m_bombPiece->setPowerup(m_comboPiece->getPowerup());
    m_bombPiece->setType(m_comboPiece->getType());
    // Cleared only after the bomb's piece has taken the powerup over; the type stays, and the
    // colour is read from it next.
    m_comboPiece->setPowerup(nullptr);
    const int colour = m_comboPiece->getType();
    addLaunchAt(m_comboPiece->getLocation());
    std::shared_ptr<BoardState> state = m_model->getState();
    const BoardArray<std::shared_ptr<Piece>>& pieces = state->getPieces();
    for (int i = 0; i < pieces.size(); ++i)
    {
        std::shared_ptr<Piece> piece = pieces.atIndex(i);
        if (!piece || piece->getType() != colour)
            continue;
        // On a board 8 wide, index 19 becomes (3, 2).
        const Point at(i % pieces.getWidth(), i / pieces.getWidth());
        if (piece->getPowerup())
        {
            // The bomb's piece now has this colour and a powerup, so the scan meets it too; it is
            // left out of these launches.
            if (piece != m_bombPiece)
                addLaunchAt(at);
        }
        else
        {
            addChild(std::make_shared<AddPowerupEvent>(piece, at, getPowerup(), true));
        }
    }
}

} // namespace korvane::collapse
