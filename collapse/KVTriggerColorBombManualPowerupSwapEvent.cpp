/*
 * Plays a colour bomb swapped with a manual powerup. The constructor sorts the pair into
 * combination and bomb, and doEvent strips the bomb, renews the combination's powerup, launches
 * it, converts and launches up to three random pieces, and launches the bomb's cell last.
 * Subclasses choose the kind through getPowerup.
 */
#include "collapse/KVTriggerColorBombManualPowerupSwapEvent.h"

#include "collapse/DataModels/Board/KVCell.h"
#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/DataModels/Board/KVRandomizedBoardIterator.h"
#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/KVAddPowerupEvent.h"
#include "collapse/KVColorBombPowerup.h"

namespace korvane::collapse {

TriggerColorBombManualPowerupSwapEvent::TriggerColorBombManualPowerupSwapEvent(std::shared_ptr<Piece> first,
                                                                               std::shared_ptr<Piece> second,
                                                                               const Powerup::Type* comboKind)
    : PowerupEvent(locationOf(second))
{
    // Either order of the pair may reach the table, so the kind tells which piece is which.
    const bool firstIsCombo =
        first && first->getPowerup() && first->getPowerup()->getPowerupType() == comboKind;
    // When first does not carry comboKind, second is taken as the combination without a check of
    // its own.
    m_comboPiece = firstIsCombo ? first : second;
    m_bombPiece = firstIsCombo ? second : first;
}

void TriggerColorBombManualPowerupSwapEvent::doEvent()
{
    trackPowerupEvent();
    informGoalOfPowerupLaunched(ColorBombPowerup::s_key);
    if (m_model == nullptr || !m_comboPiece || !m_bombPiece)
        return;
    m_bombPiece->setPowerup(nullptr);
    m_comboPiece->setPowerup(getPowerup());
    addLaunchAt(m_comboPiece->getLocation());
    std::shared_ptr<BoardState> state = m_model->getState();
    const BoardArray<std::shared_ptr<Piece>>& pieces = state->getPieces();
    int converted = 0;
    // Only converted pieces count towards the three, so skipped ones do not use up the limit. With
    // two eligible pieces both are converted and the loop ends when the iterator has covered the
    // board.
    for (RandomizedBoardIterator<std::shared_ptr<Piece>> it(&pieces, false);
         it.getPosition() < pieces.size() && converted < 3; ++it)
    {
        std::shared_ptr<Piece> piece = it.getElement();
        if (!piece || piece == m_comboPiece || piece->getPowerup())
            continue;
        std::shared_ptr<Cell> cell = state->cellAt(it.getPoint());
        // Pieces in frozen cells are passed over and keep their state.
        if (!cell || cell->isFrozen())
            continue;
        addChild(std::make_shared<AddPowerupEvent>(piece, it.getPoint(), getPowerup(), true));
        addLaunchAt(it.getPoint());
        ++converted;
    }
    addLaunchAt(m_bombPiece->getLocation());
}

} // namespace korvane::collapse
