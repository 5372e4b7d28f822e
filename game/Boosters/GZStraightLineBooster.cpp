/*
 * Lets the player aim at one highlighted piece and hands that point to the shot's event.
 * selectingStarted highlights the pieces that may be picked, setUserSelectedLocations accepts a
 * tap only on one of them, and triggerEvent builds the event and forgets the choice. The beams are
 * worked out entirely in the event, which reads the point from the booster's targets.
 */
#include "game/Boosters/GZStraightLineBooster.h"

#include "collapse/DataModels/Board/KVBoardState.h"
#include "collapse/DataModels/Board/KVCell.h"
#include "collapse/DataModels/Board/KVPiece.h"
#include "game/Boosters/GZStraightLineBoosterEvent.h"
#include "game/Nodes/GZPieceNode.h"
#include "levelnodes/Views/KVBoardView.h"
#include "utility/KVAssertHandler.h"

namespace korvane::glazons {

using collapse::Point;

StraighLineBooster::StraighLineBooster(ProtoBooster* definition, int barPosition)
    : Booster(false, definition, barPosition)
{
    setNeedsUserSelectPieces(true);
}

bool StraighLineBooster::isPieceValid(const std::shared_ptr<collapse::Piece>& piece) const
{
    return piece != nullptr && piece->isSwappable();
}

bool StraighLineBooster::isCellValid(const std::shared_ptr<collapse::Cell>& cell) const { return cell != nullptr; }

bool StraighLineBooster::isPieceSelectable(const std::shared_ptr<collapse::Piece>& piece) const
{
    // Only the piece the player picks must have the cannon's colour; isPieceLaunchable leaves
    // colour out.
    return isPieceValid(piece) && hasBoosterColour(*piece);
}

bool StraighLineBooster::isCellSelectable(const std::shared_ptr<collapse::Cell>& cell) const
{
    // Stricter than isCellValid, which accepts frozen cells too.
    return cell != nullptr && !cell->isFrozen();
}

bool StraighLineBooster::isPieceLaunchable(const std::shared_ptr<collapse::Piece>& piece) const
{
    return isPieceValid(piece);
}

void StraighLineBooster::selectingStarted()
{
    Booster::selectingStarted();
    const char* text = "Select a piece to blast all pieces in the direction of the arrows!";
    showAimingTutorial("line_blast_tutorial", {text, text});
    highlightPieces([this](const Point& at) { return isPieceSelectable(pieceAt(at)) && isCellSelectable(cellAt(at)); },
                    Highlight::Diagonals);
}

void StraighLineBooster::selectingEnded()
{
    Booster::selectingEnded();
    hideAimingTutorial();
    unhighlightPieces(Highlight::Diagonals);
}

bool StraighLineBooster::setUserSelectedLocations(const std::vector<Point>& points)
{
    KV_ASSERT(m_targets.empty(), "we already have pieces targeted");
    KV_ASSERT(points.size() <= 1, "only one point can be selected");
    if (points.empty())
        return false;
    const Point p = points.front();
    for (size_t i = 0; i < m_highlightedPieces.size(); ++i)
    {
        // The tap is matched by piece object against m_highlightedPieces, so that list must still
        // be filled when this is called. Tapping the second highlighted piece stores its point and
        // index 1; a piece not in the list leaves the targets empty and gives false.
        if (m_boardState == nullptr || pieceAt(p) != m_highlightedPieces[i])
            continue;
        m_targets.push_back(p);
        m_chosenIndex = static_cast<int>(i);
        break;
    }
    return !m_targets.empty();
}

std::shared_ptr<collapse::BoardEvent> StraighLineBooster::triggerEvent()
{
    KV_ASSERT(m_chosenIndex >= 0, "no direction seleted");
    auto event = std::make_shared<StraighLineBoosterEvent>(this, m_state);
    // Cleared once the event exists, so the next shot needs a new choice; the event does not
    // receive the index.
    m_chosenIndex = -1;
    return event;
}

} // namespace korvane::glazons
