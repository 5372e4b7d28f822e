/*
 * Lets the player aim at one piece and blasts it together with its neighbours. While aiming, the
 * selectable pieces are raised and pulse. The pick must pass the same two tests that chose those
 * pieces, and then it and its usable neighbours go into m_targets. The fire event reads that list
 * back from the booster when it runs, so the points must be set before the shot and stay until
 * then.
 */
#include "game/Boosters/GZBombPickupBooster.h"

#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/DataModels/Board/KVBoardState.h"
#include "collapse/DataModels/Board/KVCell.h"
#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVGameDefinition.h"
#include "collapse/KVLaunchEvent.h"
#include "collapse/KVLinearPowerup.h"
#include "game/Nodes/GZPieceNode.h"
#include "levelnodes/Views/KVBoardView.h"
#include "utility/KVAssertHandler.h"

namespace korvane::glazons {

using collapse::Point;

namespace {

// The offsets come from the current game definition's geometry, so the blast follows the shape of
// its grid. Without a service locator, definition or geometry, the square grid's offsets are used.
std::vector<Point> adjacentOffsets()
{
    collapse::CollapseServiceLocator* services = collapse::CollapseServiceLocator::peekInstance();
    collapse::GameDefinition* definition = services != nullptr ? services->getGameDefinition() : nullptr;
    if (definition != nullptr && definition->getGeometry() != nullptr)
        return definition->getGeometry()->getAdjacents();
    return collapse::BoardGeometrySquare().getAdjacents();
}

} // namespace

BombPickupBooster::BombPickupBooster(ProtoBooster* definition, int barPosition)
    : Booster(false, definition, barPosition)
{
    setNeedsUserSelectPieces(true);
}

bool BombPickupBooster::isPieceValid(const std::shared_ptr<collapse::Piece>& piece) const { return piece != nullptr; }

// A cell counts only when the board view reports its location as existing. Before there is a view
// no cell is valid, so nothing can be picked.
bool BombPickupBooster::isCellValid(const std::shared_ptr<collapse::Cell>& cell) const
{
    if (cell == nullptr)
        return false;
    levelnodes::BoardView* view = getBoardView();
    return view != nullptr && view->existsCell(cell->getLocation());
}

bool BombPickupBooster::isPieceSelectable(const std::shared_ptr<collapse::Piece>& piece) const
{
    return isPieceValid(piece) && piece->isSwappable() && hasBoosterColour(*piece);
}

bool BombPickupBooster::isCellSelectable(const std::shared_ptr<collapse::Cell>& cell) const
{
    return isCellValid(cell) && !cell->isFrozen();
}

// Weaker than isPieceSelectable(): a neighbour is hit whatever its colour and even when it cannot
// be swapped.
bool BombPickupBooster::isPieceLaunchable(const std::shared_ptr<collapse::Piece>& piece) const
{
    return isPieceValid(piece);
}

void BombPickupBooster::selectingStarted()
{
    Booster::selectingStarted();
    showAimingTutorial("bomb_tutorial", {"Select the bottom red glazon to clear the frosting around it!",
                                         "Now blast that frosting!"});
    highlightPieces([this](const Point& at) { return isPieceSelectable(pieceAt(at)) && isCellSelectable(cellAt(at)); },
                    Highlight::Pulse);
}

void BombPickupBooster::selectingEnded()
{
    Booster::selectingEnded();
    hideAimingTutorial();
    // Must name the same look as selectingStarted(), or the pulses would not be stopped.
    unhighlightPieces(Highlight::Pulse);
}

bool BombPickupBooster::setUserSelectedLocations(const std::vector<Point>& points)
{
    // The list must be empty here because the code below only appends: the pick first, then its
    // neighbours.
    KV_ASSERT(m_targets.empty(), "we already have pieces targeted");
    KV_ASSERT(points.size() <= 1, "only one point can be selected");
    if (points.empty())
        return false;
    const Point p = points.front();
    if (!isPieceSelectable(pieceAt(p)) || !isCellSelectable(cellAt(p)))
        return false;
    m_targets.push_back(p);
    for (const Point& offset : adjacentOffsets())
    {
        const Point at = p + offset;
        // Either a piece or a valid cell is enough, so a cell without a piece is still hit. From a
        // pick at (0, 0), an offset of (-1, 0) leads off the grid, where both lookups give null,
        // and the point is dropped.
        if (isPieceLaunchable(pieceAt(at)) || isCellValid(cellAt(at)))
            m_targets.push_back(at);
    }
    return true;
}

std::shared_ptr<collapse::BoardEvent> BombPickupBooster::triggerEvent()
{
    return std::make_shared<BombPickupBoosterEvent>(this, m_state);
}

collapse::BoardEvent::EventType BombPickupBoosterEvent::s_type = 0;

void BombPickupBoosterEvent::doEvent()
{
    Booster* booster = getGameBooster();
    if (booster == nullptr)
        return;
    for (const Point& at : booster->getTargets())
    {
        auto launch = std::make_shared<collapse::LaunchEvent>(at);
        launch->setLaunchCauseType(&collapse::LinearPowerup::s_type);
        addChild(launch);
    }
}

const collapse::BoardEvent::EventType* BombPickupBoosterEvent::getEventType() const { return &s_type; }
std::string BombPickupBoosterEvent::getDescription() { return "BombPickupBoosterEvents "; }

} // namespace korvane::glazons
