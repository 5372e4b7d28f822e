/*
 * Moves a dinosaur to its destination and fills the cell it left with a new egg. The results,
 * m_moved and m_newEgg, are set only when the move happens, so they are meaningful to a delegate
 * after doEvent.
 */
#include "game/GZDinoMoveEvent.h"

#include "collapse/DataModels/KVBoardDataModel.h"
#include "game/DataModels/Board/GZDinoPiece.h"

namespace korvane::glazons {

using collapse::Point;

collapse::BoardEvent::EventType DinoMoveEvent::s_type = 0;

DinoMoveEvent::DinoMoveEvent(collapse::BoardDataModel* model, const Point& location, DinoPiece* dino,
                             const Point& destination)
    : BoardEvent(model, location), m_dino(dino), m_destination(destination)
{
}

void DinoMoveEvent::doEvent()
{
    if (m_model == nullptr || m_dino == nullptr)
        return;
    auto state = m_model->getState();
    // Both cells are checked before either is written, so a move is done whole or not at all.
    if (!state->getPieces().contains(m_destination) || !state->getPieces().contains(m_location))
        return;
    // The piece at the destination is eaten: it goes without a destroy notice.
    state->setPieceAt(m_dino->shared_from_this(), m_destination);
    m_moved = true;
    // The egg takes the dinosaur's type and colour and differs by the egg value.
    m_newEgg = std::make_shared<DinoPiece>(m_dino->getType(), m_dino->getColourDefinition(),
                                           DinoPiece::kPieceAttributeEggValue);
    // Written last, so the egg replaces the dinosaur in its old cell.
    state->setPieceAt(m_newEgg, m_location);
}

void DinoMoveEvent::notifyDelegate(collapse::BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const collapse::BoardEvent::EventType* DinoMoveEvent::getEventType() const { return &s_type; }
std::string DinoMoveEvent::getDescription() { return collapse::describeAt("DinoMoveEvent at ", m_location); }
int DinoMoveEvent::getScore() const { return 0; }

} // namespace korvane::glazons
