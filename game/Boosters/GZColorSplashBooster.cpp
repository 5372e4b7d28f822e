/*
 * Recolours board pieces in two steps, first fixing the targets when the player taps and later
 * changing them when the shot runs. While aiming, selectable pieces pulse; the tapped point passes
 * through setUserSelectedLocations, which stores the tapped type in m_chosenColour and gathers the
 * matching points in m_targets. triggerEvent then only builds an event, and its doEvent reads
 * those targets back from the booster and adds one type change per point. The targets must
 * therefore still be in the booster when the event runs.
 */
#include "game/Boosters/GZColorSplashBooster.h"

#include "collapse/DataModels/Board/KVBoardState.h"
#include "collapse/DataModels/Board/KVCell.h"
#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/KVChangePieceTypeEvent.h"
#include "game/GZProtoBooster.h"
#include "game/GZProtoPiece.h"
#include "game/Nodes/GZPieceNode.h"
#include "levelnodes/Views/KVBoardView.h"
#include "utility/KVAssertHandler.h"

namespace korvane::glazons {

using collapse::Point;

ColorSplashBooster::ColorSplashBooster(ProtoBooster* definition, int barPosition)
    : Booster(false, definition, barPosition)
{
    setNeedsUserSelectPieces(true);
}

bool ColorSplashBooster::isPieceValid(const std::shared_ptr<collapse::Piece>& piece) const
{
    // Pieces that already carry a powerup are left out, both as the tapped piece and as targets.
    return piece != nullptr && piece->getPowerup() == nullptr && piece->isSwappable();
}

bool ColorSplashBooster::isCellValid(const std::shared_ptr<collapse::Cell>& cell) const
{
    return cell != nullptr && !cell->isFrozen();
}

bool ColorSplashBooster::isPieceSelectable(const std::shared_ptr<collapse::Piece>& piece) const
{
    return isPieceValid(piece) && !hasBoosterColour(*piece);
}

bool ColorSplashBooster::isPieceLaunchable(const std::shared_ptr<collapse::Piece>& piece) const
{
    // Compares with m_chosenColour, so it gives a useful answer only after a tap has been
    // accepted; before the first one that field is -1.
    return isPieceValid(piece) && piece->getType() == m_chosenColour;
}

int ColorSplashBooster::getBoosterColour() const
{
    // The colour definition comes first; without one the cannon's raw piece number is used, and -1
    // when there is no definition at all.
    if (const ProtoPiece* colour = colourDefinition())
        return colour->proto_id;
    return m_definition != nullptr ? m_definition->piece : -1;
}

void ColorSplashBooster::selectingStarted()
{
    Booster::selectingStarted();
    showAimingTutorial("color_splash_tutorial", {"Tap a red glazon to splash that color and clear the frosting!"});
    // These are the same two tests that setUserSelectedLocations applies to the tap. Change them
    // together, or a pulsing piece could be refused.
    highlightPieces([this](const Point& at) { return isPieceSelectable(pieceAt(at)) && isCellValid(cellAt(at)); },
                    Highlight::Pulse);
}

void ColorSplashBooster::selectingEnded()
{
    Booster::selectingEnded();
    hideAimingTutorial();
    unhighlightPieces(Highlight::Pulse);
}

bool ColorSplashBooster::setUserSelectedLocations(const std::vector<Point>& points)
{
    KV_ASSERT(m_targets.empty(), "we already have pieces targeted");
    KV_ASSERT(points.size() <= 1, "only one point can be selected");
    if (points.empty() || m_boardState == nullptr)
        return false;
    const Point p = points.front();
    const std::shared_ptr<collapse::Piece> chosen = pieceAt(p);
    if (!isPieceSelectable(chosen) || !isCellValid(cellAt(p)))
        return false;
    // Has to be set before the scan, because isPieceLaunchable compares each piece with it.
    m_chosenColour = chosen->getType();
    for (int y = 0; y < m_boardState->getHeight(); ++y)
    {
        for (int x = 0; x < m_boardState->getWidth(); ++x)
        {
            const Point at(x, y);
            // The tapped point passes too and becomes a target. If type 3 is tapped and three
            // pieces of type 3 stand on the board, one of them in a frozen cell, two points are
            // stored.
            if (isPieceLaunchable(m_boardState->pieceAt(at)) && isCellValid(m_boardState->cellAt(at)))
                m_targets.push_back(at);
        }
    }
    return true;
}

std::shared_ptr<collapse::BoardEvent> ColorSplashBooster::triggerEvent()
{
    return std::make_shared<ColorSplashBoosterEvent>(this, m_state);
}

collapse::BoardEvent::EventType ColorSplashBoosterEvent::s_type = 0;

void ColorSplashBoosterEvent::doEvent()
{
    auto* booster = dynamic_cast<ColorSplashBooster*>(getGameBooster());
    if (booster == nullptr || m_model == nullptr || m_model->getState() == nullptr)
        return;
    const std::shared_ptr<collapse::BoardState> state = m_model->getState();
    const int colour = booster->getBoosterColour();
    for (const Point& at : booster->getTargets())
    {
        // Targets are stored as points, so the piece is looked up again in the state the model has
        // now.
        std::shared_ptr<collapse::Piece> piece;
        if (at.x >= 0 && at.y >= 0 && at.x < state->getWidth() && at.y < state->getHeight())
            piece = state->pieceAt(at);
        addChild(std::make_shared<collapse::ChangePieceTypeEvent>(piece, at, colour));
    }
}

const collapse::BoardEvent::EventType* ColorSplashBoosterEvent::getEventType() const { return &s_type; }
std::string ColorSplashBoosterEvent::getDescription() { return "ColorSplashBoosterEvents "; }

} // namespace korvane::glazons
