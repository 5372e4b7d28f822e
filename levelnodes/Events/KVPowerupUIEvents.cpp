/*
 * Presents destroyed pieces, new powerups and fired powerups. A destroyed piece is routed by its
 * own powerup and by what destroyed it to one animation hook, and the hooks here all end in
 * removing the piece, handing the children on and completing. A new powerup of a known kind
 * refreshes its piece, and its score is popped. A fired powerup hands its children on by their
 * distance from the origin, through waits run on the board view, and completes before those waits
 * end; the linear ones also send squares flying along the line to the edge of the board.
 */
#include "levelnodes/Events/KVPowerupUIEvents.h"

#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/KVAddPowerupEvent.h"
#include "collapse/KVBoxerPowerup.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVDestroyPieceEvent.h"
#include "collapse/KVDoubleColorBombPowerup.h"
#include "collapse/KVGameDefinition.h"
#include "collapse/KVLinearPowerup.h"
#include "collapse/KVManualAllDirectionsPowerup.h"
#include "collapse/KVManualFatLinearPowerup.h"
#include "collapse/KVManualLinearPowerup.h"
#include "collapse/KVManualMultipleLinearPowerup.h"
#include "collapse/KVMultipleLinearPowerup.h"
#include "collapse/KVSecretAgentPowerup.h"
#include "collapse/KVStagedBoxerPowerup.h"
#include "collapse/KVTriggerHalfLinearPowerupEvent.h"
#include "collapse/KVTriggerLinearPowerupEvent.h"
#include "levelnodes/Nodes/KVBoardTile.h"
#include "levelnodes/Nodes/KVPieceNode.h"
#include "levelnodes/Views/KVBoardView.h"
#include "platform/stage/Actions.h"
#include "platform/stage/ColorLayer.h"

namespace korvane::levelnodes {

namespace c = korvane::collapse;

namespace {

PieceNode* pieceAt(BoardView* view, const c::Point& location)
{
    if (view == nullptr || !view->existsPieceAtLocation(location))
        return nullptr;
    return view->getPiece(location);
}

c::GameDefinition* gameDefinition()
{
    c::CollapseServiceLocator* locator = c::CollapseServiceLocator::peekInstance();
    return locator != nullptr ? locator->getGameDefinition() : nullptr;
}

// Kinds are compared by address, each being told by its own static s_type object. A null kind
// matches none, so an unknown cause needs no test of its own.
bool isKind(const c::Powerup::Type* kind, const c::Powerup::Type& a) { return kind == &a; }

} // namespace

// ---- destroyed pieces

void DestroyPieceEvent::fireEvent(Event event, LevelController* controller, Completion done) const
{
    BoardView* view = boardViewOf(controller);
    // The piece is read from the shown node, not from the event. With none on show there is no
    // score to pop, and the cause alone picks the hook.
    PieceNode* node = event ? pieceAt(view, event->getLocation()) : nullptr;
    std::shared_ptr<c::Piece> piece = node != nullptr ? node->getPiece() : nullptr;
    if (!piece)
    {
        launchNonPowerup(std::move(event), controller, std::move(done));
        return;
    }
    view->popScore(event, piece->getType());
    std::shared_ptr<c::Powerup> powerup = piece->getPowerup();
    // Only a powerup that is used and has a kind other than the base one counts; a piece with an
    // unused powerup goes the way of a plain piece.
    if (powerup && powerup->isUsed() && powerup->getPowerupType() != &c::Powerup::s_type)
        launchPowerup(powerup->getPowerupType(), std::move(event), controller, std::move(done));
    else
        launchNonPowerup(std::move(event), controller, std::move(done));
}

// The order of the tests decides. Linear and secret agent powerups go by their own kind whatever
// destroyed them; for the rest, a colour bomb as cause comes before the boxer kinds. So a boxer
// destroyed by a colour bomb gets animateColorBombPowerup, while one destroyed by a line gets
// animateBoxerPowerup.
void DestroyPieceEvent::launchPowerup(const c::Powerup::Type* kind, Event event, LevelController* controller,
                                      Completion done) const
{
    auto* destroy = dynamic_cast<c::DestroyPieceEvent*>(event.get());
    const c::Powerup::Type* cause = destroy != nullptr ? destroy->getCause() : nullptr;
    if (isKind(kind, c::LinearPowerup::s_type) || isKind(kind, c::MultipleLinearPowerup::s_type))
        animateLinearPowerup(std::move(event), controller, std::move(done));
    else if (isKind(kind, c::SecretAgentPowerup::s_type))
        animateSecretAgentPowerup(std::move(event), controller, std::move(done));
    else if (isKind(cause, c::ColorBombPowerup::s_type))
        animateColorBombPowerup(std::move(event), controller, std::move(done));
    else if (isKind(cause, c::DoubleColorBombPowerup::s_type))
        animateDoubleColorBombPowerup(std::move(event), controller, std::move(done));
    else if (isKind(kind, c::BoxerPowerup::s_type) || isKind(kind, c::StagedBoxerPowerup::s_type))
        animateBoxerPowerup(std::move(event), controller, std::move(done));
    else
        animateDefault(std::move(event), controller, std::move(done));
}

// Here only the cause matters. A null event, or one of another kind, has a null cause and ends in
// animateDefault.
void DestroyPieceEvent::launchNonPowerup(Event event, LevelController* controller, Completion done) const
{
    auto* destroy = dynamic_cast<c::DestroyPieceEvent*>(event.get());
    const c::Powerup::Type* cause = destroy != nullptr ? destroy->getCause() : nullptr;
    if (isKind(cause, c::LinearPowerup::s_type) || isKind(cause, c::MultipleLinearPowerup::s_type))
        animateLinearPiece(std::move(event), controller, std::move(done));
    else if (isKind(cause, c::ColorBombPowerup::s_type))
        animateColorBombPiece(std::move(event), controller, std::move(done));
    else if (isKind(cause, c::DoubleColorBombPowerup::s_type))
        animateDoubleColorBombPiece(std::move(event), controller, std::move(done));
    else if (isKind(cause, c::BoxerPowerup::s_type) || isKind(cause, c::StagedBoxerPowerup::s_type))
        animateBoxerPiece(std::move(event), controller, std::move(done));
    else
        animateDefault(std::move(event), controller, std::move(done));
}

void DestroyPieceEvent::handleEventDefault(Event event, LevelController* controller, Completion done) const
{
    // The cell is emptied before the children are handed on, so they meet the board without the
    // piece, and done comes last.
    if (BoardView* view = boardViewOf(controller); view != nullptr && event)
        view->removePieceAtLocation(event->getLocation());
    handOnChildren(event, controller);
    if (done)
        done();
}

// Defines a hook that takes the default way. A hook with an animation of its own has the same
// duties: remove the piece, hand the children on and call done once.
#define KV_DEFAULT_HOOK(name)                                                                  \
    void DestroyPieceEvent::name(Event event, LevelController* controller, Completion done) const \
    {                                                                                          \
        handleEventDefault(std::move(event), controller, std::move(done));                     \
    }
KV_DEFAULT_HOOK(animateDefault)
KV_DEFAULT_HOOK(animateLinearPowerup)
KV_DEFAULT_HOOK(animateColorBombPowerup)
KV_DEFAULT_HOOK(animateDoubleColorBombPowerup)
KV_DEFAULT_HOOK(animateSecretAgentPowerup)
KV_DEFAULT_HOOK(animateColorBombPiece)
KV_DEFAULT_HOOK(animateDoubleColorBombPiece)
KV_DEFAULT_HOOK(animateLinearPiece)
KV_DEFAULT_HOOK(animateBoxerPowerup)
KV_DEFAULT_HOOK(animateBoxerPiece)
#undef KV_DEFAULT_HOOK

// ---- new powerups

void AddPowerupEvent::fireEvent(std::shared_ptr<c::BoardEvent> event, LevelController* controller,
                                Completion done) const
{
    auto added = std::dynamic_pointer_cast<c::AddPowerupEvent>(event);
    BoardView* view = boardViewOf(controller);
    if (added && view != nullptr)
    {
        std::shared_ptr<c::Powerup> powerup = added->getPowerup();
        const c::Powerup::Type* kind = powerup ? powerup->getPowerupType() : nullptr;
        // The manual kinds share a handler with the kind they are grouped with. A kind without a
        // branch refreshes no node, but its score is still popped.
        if (isKind(kind, c::LinearPowerup::s_type) || isKind(kind, c::MultipleLinearPowerup::s_type) ||
            isKind(kind, c::ManualLinearPowerup::s_type) || isKind(kind, c::ManualMultipleLinearPowerup::s_type))
            handleLinearPowerup(powerup, added, view);
        else if (isKind(kind, c::SecretAgentPowerup::s_type) || isKind(kind, c::ManualAllDirectionsPowerup::s_type))
            handleSecretAgentPowerup(added, view);
        else if (isKind(kind, c::ColorBombPowerup::s_type) || isKind(kind, c::ManualFatLinearPowerup::s_type))
            handleColorBombPowerup(added, view);
        else if (isKind(kind, c::BoxerPowerup::s_type) || isKind(kind, c::StagedBoxerPowerup::s_type))
            handleBoxerPowerup(added, view);
        view->popScore(event, added->getPiece() ? added->getPiece()->getType() : c::Piece::kNoType);
    }
    handOnChildren(event, controller);
    if (done)
        done();
}

namespace {

// All four handlers below come down to this: update the node at the event's location, if the cell
// shows one.
void refreshPiece(const AddPowerupEvent::Event& event, BoardView* view)
{
    if (event)
    {
        if (PieceNode* node = pieceAt(view, event->getLocation()))
            node->updateNode();
    }
}

} // namespace

void AddPowerupEvent::handleLinearPowerup(std::shared_ptr<c::Powerup>, Event event, BoardView* boardView) const
{
    refreshPiece(event, boardView);
}
void AddPowerupEvent::handleSecretAgentPowerup(Event event, BoardView* boardView) const
{
    refreshPiece(event, boardView);
}
void AddPowerupEvent::handleColorBombPowerup(Event event, BoardView* boardView) const
{
    refreshPiece(event, boardView);
}
void AddPowerupEvent::handleBoxerPowerup(Event event, BoardView* boardView) const { refreshPiece(event, boardView); }

// ---- fired powerups

void fireStaggered(const std::shared_ptr<c::BoardEvent>& event, LevelController* controller, float leadIn,
                   float perCell, const UIEvent::Completion& done)
{
    // A child waits leadIn plus its distance times perCell: with 0.1 and 0.05, a child three cells
    // away is handed on after 0.25 seconds. done is called right after the waits are started, so
    // completing does not mean that the children have been handed on.
    BoardView* view = UIEvent::boardViewOf(controller);
    c::GameDefinition* definition = gameDefinition();
    c::BoardGeometry* geometry = definition != nullptr ? definition->getGeometry() : nullptr;
    if (event)
    {
        c::BoardEvent::EventList children = event->getChildren();
        for (const auto& child : children)
        {
            if (!child)
                continue;
            // Without a board view nothing could run the wait.
            if (view == nullptr)
            {
                UIEvent::handOnChild(child, controller);
                continue;
            }
            // Without geometry each child counts as lying on the origin, so all of them come after
            // the lead-in alone.
            const int distance =
                geometry != nullptr ? geometry->distance(event->getLocation(), child->getLocation()) : 0;
            // Also a child due at once waits for its sequence: the waits of no length end in the
            // first step, in the next frame, and the child is handed on there, after done.
            view->runAction(stage::Sequence::create(
                {stage::Delay::create(leadIn), stage::Delay::create(static_cast<float>(distance) * perCell),
                 stage::Call::create([child, controller]() { UIEvent::handOnChild(child, controller); })}));
        }
    }
    if (done)
        done();
}

// Without a lead-in, children at the same distance are due together, so the effect spreads
// outwards ring by ring: one cell away after kTimePerCell, two cells away after twice that.
void TriggerBoxerPowerupEvent::fireEvent(std::shared_ptr<c::BoardEvent> event, LevelController* controller,
                                         Completion done) const
{
    fireStaggered(event, controller, 0.0f, kTimePerCell, done);
}

void TriggerColorBombPowerupEvent::fireEvent(std::shared_ptr<c::BoardEvent> event, LevelController* controller,
                                             Completion done) const
{
    fireStaggered(event, controller, 0.0f, kTimePerCell, done);
}

void UITriggerDoubleColorBombPowerupEvent::fireEvent(std::shared_ptr<c::BoardEvent> event,
                                                     LevelController* controller, Completion done) const
{
    fireStaggered(event, controller, 0.0f, kTimePerCell, done);
}

// Gives the last cells on the board in both directions, for cells numbered from 0 to width - 1 and
// 0 to height - 1. '|' keeps x and '/' keeps y; for the backslash one coordinate rises as the
// other falls. A character that is none of these gives (0, 0) twice.
std::pair<c::Point, c::Point> TriggerLinearPowerupEvent::beamEnds(char orientation, const c::Point& origin, int width,
                                                                  int height)
{
    const int x = origin.x;
    const int y = origin.y;
    switch (orientation)
    {
    case '|':
        return {c::Point(x, height - 1), c::Point(x, 0)};
    case '/':
        return {c::Point(width - 1, y), c::Point(0, y)};
    case '\\':
    {
        c::Point end1 = origin;
        // On a 9 by 9 board from (3, 2) this steps over (2, 3) and (1, 4) to (0, 5), where x runs
        // out.
        while (end1.y < height - 1 && end1.x > 0)
            end1 = c::Point(end1.x - 1, end1.y + 1);
        c::Point end2 = origin;
        while (end2.y > 0 && end2.x < width - 1)
            end2 = c::Point(end2.x + 1, end2.y - 1);
        return {end1, end2};
    }
    default:
        return {c::Point(0, 0), c::Point(0, 0)};
    }
}

void sendBeamSquare(BoardView* view, const stage::Vector2& from, const c::Point& to)
{
    if (view == nullptr)
        return;
    stage::ColorLayer* square =
        stage::ColorLayer::create(stage::Rgba{222, 123, 222, 222}, TriggerLinearPowerupEvent::kSquareSide,
                                  TriggerLinearPowerupEvent::kSquareSide);
    if (square == nullptr)
        return;
    const float half = TriggerLinearPowerupEvent::kSquareSide / 2.0f;
    // The layer is placed by its lower left corner; the offset keeps its centre on the path.
    square->setPosition(from.x - half, from.y - half);
    view->addChild(square);
    // The target gets the same offset of half a side: with a side of 10, a tile position of (50,
    // 80) would put the lower left corner at (45, 75).
    stage::Vector2 target = view->boardTilePosition(to);
    // The travel time is the same for every distance, so a square with farther to go moves faster.
    // RemoveSelf at the end takes it off the view again, so nobody has to keep track of it.
    square->runAction(stage::Sequence::create(
        {stage::MoveTo::create(TriggerLinearPowerupEvent::kSquareTravelSeconds,
                               stage::Vector2(target.x - half, target.y - half)),
         stage::RemoveSelf::create()}));
}

void TriggerLinearPowerupEvent::fireEvent(std::shared_ptr<c::BoardEvent> event, LevelController* controller,
                                          Completion done) const
{
    auto* line = dynamic_cast<c::TriggerLinearPowerupEvent*>(event.get());
    c::GameDefinition* definition = gameDefinition();
    // The beam needs the board's size and a linear event; the children below are staggered even
    // when it cannot be drawn.
    if (line != nullptr && definition != nullptr)
    {
        const char orientation = c::LinearPowerup::getOrientationCharacter(line->getRotation());
        auto ends = beamEnds(orientation, line->getLocation(), definition->getWidth(), definition->getHeight());
        showAnimation(event, controller, orientation, ends.first, ends.second);
    }
    fireStaggered(event, controller, timeBeforeFirstDestroy(), timePerCell(), done);
}

void TriggerLinearPowerupEvent::showAnimation(std::shared_ptr<c::BoardEvent> event, LevelController* controller,
                                              char, const c::Point& end1, const c::Point& end2) const
{
    BoardView* view = boardViewOf(controller);
    if (view == nullptr || !event)
        return;
    PieceNode* node = pieceAt(view, event->getLocation());
    // The beam starts at the piece's actual position, which may differ from its tile while it
    // moves, and at the tile when no piece is shown.
    const stage::Vector2 from = node != nullptr ? node->getPosition() : view->boardTilePosition(event->getLocation());
    sendBeamSquare(view, from, end1);
    sendBeamSquare(view, from, end2);
}

// The one-sided form of beamEnds: only the six unit steps along the same three axes are known. Any
// other direction, (0, 2) for one, gives (0, 0).
c::Point TriggerHalfLinearPowerupEvent::beamEnd(const c::Point& direction, const c::Point& origin, int width,
                                                int height)
{
    const int x = origin.x;
    const int y = origin.y;
    if (direction == c::Point(0, 1))
        return c::Point(x, height - 1);
    if (direction == c::Point(0, -1))
        return c::Point(x, 0);
    if (direction == c::Point(1, 0))
        return c::Point(width - 1, y);
    if (direction == c::Point(-1, 0))
        return c::Point(0, y);
    c::Point end = origin;
    if (direction == c::Point(1, -1))
    {
        // On a 9 by 9 board from (6, 4) the steps are (7, 3) and (8, 2), where x reaches width -
        // 1.
        while (end.y > 0 && end.x < width - 1)
            end = c::Point(end.x + 1, end.y - 1);
        return end;
    }
    if (direction == c::Point(-1, 1))
    {
        while (end.y < height - 1 && end.x > 0)
            end = c::Point(end.x - 1, end.y + 1);
        return end;
    }
    return c::Point(0, 0);
}

void TriggerHalfLinearPowerupEvent::fireEvent(std::shared_ptr<c::BoardEvent> event, LevelController* controller,
                                              Completion done) const
{
    auto* half = dynamic_cast<c::TriggerHalfLinearPowerupEvent*>(event.get());
    c::GameDefinition* definition = gameDefinition();
    if (half != nullptr && definition != nullptr)
        showAnimation(event, controller,
                      beamEnd(half->getDirection(), half->getLocation(), definition->getWidth(), definition->getHeight()));
    // timeBeforeFirstDestroy is the lead-in shared by all children, timePerCell what each cell of
    // distance adds.
    fireStaggered(event, controller, timeBeforeFirstDestroy(), timePerCell(), done);
}

void TriggerHalfLinearPowerupEvent::showAnimation(std::shared_ptr<c::BoardEvent> event, LevelController* controller,
                                                  const c::Point& end) const
{
    BoardView* view = boardViewOf(controller);
    if (view == nullptr || !event)
        return;
    // One square, starting at the tile even if the piece is elsewhere, unlike the full beam, which
    // starts at the piece.
    sendBeamSquare(view, view->boardTilePosition(event->getLocation()), end);
}

} // namespace korvane::levelnodes
