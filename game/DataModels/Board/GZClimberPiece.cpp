/*
 * Implements a piece that matches, swaps, scrambles, freezing and boosters leave alone and that
 * moves by a counter. The counter comes from the climber definition, is lowered by the board
 * model, and is drawn anew after each play.
 */
#include "game/DataModels/Board/GZClimberPiece.h"

#include "game/DataModels/Board/GZBoardDataModel.h"
#include "game/GZClimberMoveEvent.h"
#include "game/GZProtoClimber.h"

namespace korvane::glazons {

using collapse::Point;

ClimberPiece::ClimberPiece(const collapse::PieceDescription& description) : Piece(description, kNoType)
{
    if (m_climberDefinition != nullptr)
    {
        m_health = m_climberDefinition->health;
        m_moveCounter = m_climberDefinition->getMoveCounter();
    }
    m_held = false;
}

bool ClimberPiece::isMatchable() { return false; }
bool ClimberPiece::isSwappable() { return false; }
bool ClimberPiece::canScramble() { return false; }
bool ClimberPiece::canFreeze() { return false; }
ClimberPiece::EventList ClimberPiece::eventsForNeighborMatch(collapse::Match*) { return {}; }

// Drops the events already gathered by the caller as well, so a launch leaves nothing behind in
// the list.
void ClimberPiece::derivedEventsForLaunch(const Point&, const collapse::Powerup::Type*, EventList& events)
{
    events.clear();
}

bool ClimberPiece::canRemovePieceWithBooster() { return false; }

void ClimberPiece::playFinished()
{
    if (m_climberDefinition != nullptr)
        m_moveCounter = m_climberDefinition->getMoveCounter();
}

ClimberPiece::EventList ClimberPiece::getPostPlayEvents(BoardDataModel* model)
{
    EventList events;
    if (m_moveCounter > 0 && model != nullptr)
    {
        const Point above = m_location + Point(0, 1);
        auto state = model->getState();
        auto cell = state->cellAt(above);
        // Climbing needs a cell without a barrier, either empty or holding a swappable piece.
        if (cell && !cell->isBarrier())
        {
            auto piece = state->pieceAt(above);
            if (!piece || piece->isSwappable())
                events.push_back(std::make_shared<ClimberMoveEvent>(model, m_location));
        }
    }
    // Must follow the test above, which needs the counter left from this play, not the new one. It
    // also runs when no climb is possible.
    playFinished();
    return events;
}

} // namespace korvane::glazons
