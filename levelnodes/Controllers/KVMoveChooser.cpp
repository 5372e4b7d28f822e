/*
 * Draws a random possible move from the board model for the hint, and separately counts the
 * powerups that a given swap would bring into its match. Both read the board through the view and
 * change nothing on it. The count works before the swap is played, so it translates the match's
 * cells back to where its pieces stand now.
 */
#include "levelnodes/Controllers/KVMoveChooser.h"

#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVMatch.h"
#include "collapse/KVShape.h"
#include "collapse/KVSwap.h"
#include "levelnodes/Controllers/KVBoardController.h"
#include "levelnodes/Nodes/KVPieceNode.h"
#include "levelnodes/Views/KVBoardView.h"
#include "platform/system/Random.h"
#include "utility/KVAssertHandler.h"

#include <algorithm>
#include <vector>

namespace korvane::levelnodes {

std::shared_ptr<collapse::Move> MoveChooser::chooseMove()
{
    if (m_boardView == nullptr || m_boardView->getController() == nullptr)
        return nullptr;
    std::shared_ptr<collapse::MatchBoardModel> model = m_boardView->getController()->getBoardModel();
    if (!model)
        return nullptr;
    const collapse::BoardDataModel::MoveList& moves = model->getAllMovesCache();
    if (moves.empty())
        return nullptr;
    // The empty check above keeps the modulo from dividing by zero. A draw of 17 over 5 moves
    // picks index 2.
    return moves[static_cast<size_t>(platform::random::lrand48()) % moves.size()];
}

MoveChooser::PowerupCounts MoveChooser::getPowerupsOnSwap(const std::shared_ptr<collapse::Swap>& swap) const
{
    PowerupCounts counts;
    if (!swap || !swap->getMatch() || m_boardView == nullptr)
        return counts;
    std::shared_ptr<collapse::Match> match = swap->getMatch();
    std::vector<collapse::Point> locations = match->getLocations();
    // The pair is recognised by its shape's name, so renaming that shape would send it into the
    // one-cell rule below. A pair needs no translation, since exchanging two pieces leaves the
    // same two on the same cells.
    const bool powerupPair = match->getShape() != nullptr && match->getShape()->getName() == "2-in-a-row";
    if (!powerupPair)
    {
        // The match is laid on the board after the swap: the pieces that form it come from the
        // other swap cell for the one moved into it.
        auto from = std::find(locations.begin(), locations.end(), swap->getFrom());
        auto to = std::find(locations.begin(), locations.end(), swap->getTo());
        const bool fromIn = from != locations.end();
        const bool toIn = to != locations.end();
        if (fromIn && toIn)
        {
            KV_ASSERT(false, "both start and end are on match locations");
        }
        else if (!fromIn && !toIn)
        {
            KV_ASSERT(false, "neither start or end are match locations");
        }
        else if (fromIn)
        {
            locations.erase(from);
            locations.push_back(swap->getTo());
        }
        else
        {
            // For a match on (1,0), (2,0), (3,0) made by swapping from (3,1) to (3,0), the third
            // piece still stands on (3,1), so that cell replaces (3,0).
            locations.erase(to);
            locations.push_back(swap->getFrom());
        }
    }
    for (const collapse::Point& location : locations)
    {
        if (!m_boardView->existsPieceAtLocation(location))
            continue;
        PieceNode* node = m_boardView->getPiece(location);
        std::shared_ptr<collapse::Piece> piece = node != nullptr ? node->getPiece() : nullptr;
        // Kinds are told apart by the address of their type, and a kind that is not found has no
        // entry rather than a zero.
        if (piece && piece->getPowerup())
            ++counts[piece->getPowerup()->getPowerupType()];
    }
    return counts;
}

} // namespace korvane::levelnodes
