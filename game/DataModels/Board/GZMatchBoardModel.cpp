/*
 * Scans the board row by row from y = 0 and returns one DestroyClimberPieceEvent, bound to this
 * model, for each climber with no used location directly above it.
 */
#include "game/DataModels/Board/GZMatchBoardModel.h"

#include "game/DataModels/Board/GZPiece.h"
#include "game/GZDestroyClimberPieceEvent.h"

namespace korvane::glazons {

using collapse::Point;

MatchBoardModel::EventList MatchBoardModel::specialPiecesEvents()
{
    EventList events;
    for (int y = 0; y < m_state->getHeight(); ++y)
    {
        for (int x = 0; x < m_state->getWidth(); ++x)
        {
            const Point p(x, y);
            Piece* piece = gamePiece(m_state->pieceAt(p).get());
            if (piece == nullptr || !piece->isClimber())
                continue;
            // Up is y + 1: on a board of height 9, a climber at (3, 8) looks at (3, 9), which is
            // off the board, so it leaves.
            const Point above = p + Point(0, 1);
            if (isOnBoard(above) && locationIsUsed(above))
                continue;
            auto event = std::make_shared<DestroyClimberPieceEvent>(p);
            event->setModel(this);
            events.push_back(event);
        }
    }
    return events;
}

} // namespace korvane::glazons
