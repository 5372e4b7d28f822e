/*
 * Plays the exchange of two pieces and collects what follows from it. canPlay tests the pair
 * against the board, doEvent exchanges the pieces and adds as children either a powerup
 * combination or the model's root events, and addChild tells each match among them which end and
 * direction of the swap caused it. The model has to be set first: without it canPlay refuses and
 * doEvent leaves the board alone. undo builds a second event that exchanges the same two cells
 * again.
 */
#include "collapse/KVSwap.h"

#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVGameDefinition.h"
#include "collapse/KVMatch.h"
#include "collapse/KVMatchFactory.h"
#include "collapse/KVPowerSwapAssigner.h"

#include <algorithm>

namespace korvane::collapse {

BoardEvent::EventType Swap::s_type = 0;
BoardEvent::EventType InvalidSwapReturnEvent::s_type = 0;

namespace {

BoardGeometry* installedGeometry()
{
    CollapseServiceLocator* locator = CollapseServiceLocator::getInstance();
    GameDefinition* definition = locator != nullptr ? locator->getGameDefinition() : nullptr;
    return definition != nullptr ? definition->getGeometry() : nullptr;
}

} // namespace

Swap::Swap(const Point& from, const Point& to) : m_from(from), m_to(to) {}

Swap::Swap(const Point& from, const Point& to, std::shared_ptr<Match> match)
    : m_from(from), m_to(to), m_match(std::move(match))
{
}

void Swap::setModel(BoardDataModel* model)
{
    BoardEvent::setModel(model);
    // The cast gives null for a model that is not a MatchBoardModel, and canPlay then refuses the
    // swap.
    m_matchModel = dynamic_cast<MatchBoardModel*>(model);
}

void Swap::addChild(std::shared_ptr<BoardEvent> child)
{
    BoardEvent::addChild(child);
    auto match = std::dynamic_pointer_cast<Match>(child);
    if (!match)
        return;
    std::vector<Point> locations = match->getLocations();
    // The causal point is the end of the swap that lies in the match, with m_from tried first. For
    // a swap from (2, 3) to (3, 3) and a match over (3, 3), (4, 3) and (5, 3), m_from is not
    // found, so (3, 3) is set. A match holding neither end gets no causal point here.
    if (std::find(locations.begin(), locations.end(), m_from) != locations.end())
        match->setCausalPoint(m_from);
    else if (std::find(locations.begin(), locations.end(), m_to) != locations.end())
        match->setCausalPoint(m_to);
    // The model's own geometry comes first and the installed definition's is the fallback; with
    // neither, no direction is set.
    BoardGeometry* geometry = m_model != nullptr && m_model->getGeometry() != nullptr ? m_model->getGeometry()
                                                                                       : installedGeometry();
    if (geometry != nullptr)
        match->setCausalDirection(geometry->halfDirectionForPoints(m_from, m_to));
}

bool Swap::canPlay()
{
    // Adjacency is measured in the installed geometry, not the model's, so no swap can be played
    // until a game definition is installed.
    if (!cellLocationsAreAdjacent(m_from, m_to))
        return false;
    if (m_matchModel == nullptr)
        return false;
    std::shared_ptr<BoardState> state = m_matchModel->getState();
    std::shared_ptr<Cell> cellFrom = state->cellAt(m_from);
    std::shared_ptr<Cell> cellTo = state->cellAt(m_to);
    if (!cellFrom || !cellTo)
        return false;
    std::shared_ptr<Piece> pieceFrom = state->pieceAt(m_from);
    std::shared_ptr<Piece> pieceTo = state->pieceAt(m_to);
    if (!pieceFrom || !pieceTo)
        return false;
    if (!cellFrom->isSwappable() || !cellTo->isSwappable() || !pieceFrom->isSwappable() || !pieceTo->isSwappable())
        return false;
    // Both cells and both pieces had to be swappable above, but one coswappable piece is enough
    // for the pair.
    return pieceFrom->isCoswappable() || pieceTo->isCoswappable();
}

void Swap::doEvent()
{
    m_matchModel = dynamic_cast<MatchBoardModel*>(m_model);
    if (m_model == nullptr)
        return;
    std::shared_ptr<BoardState> state = m_model->getState();

    std::shared_ptr<BoardEvent> combination;
    CollapseServiceLocator* locator = CollapseServiceLocator::getInstance();
    MatchFactory* factory = locator != nullptr ? locator->getMatchFactory() : nullptr;
    PowerSwapAssigner* assigner = factory != nullptr ? factory->getPowerSwapAssigner() : nullptr;
    // The lookup has to come before the exchange: the first argument is the piece that starts at
    // m_from, the second the one that starts at m_to.
    if (assigner != nullptr)
        combination = assigner->getEvent(state->pieceAt(m_from), state->pieceAt(m_to));

    state->exchangePieces(m_from, m_to);

    // A combination takes the place of ordinary matches, so the root events are asked for only
    // when there is none, and only after the exchange.
    if (combination)
    {
        addChild(combination);
        return;
    }
    for (const auto& event : m_model->rootEvents())
        addChild(event);
}

void Swap::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* Swap::getEventType() const { return &s_type; }

std::string Swap::getDescription() { return describeAt("Swap ", m_from) + describeAt(" -> ", m_to); }

std::shared_ptr<BoardEvent> Swap::undo()
{
    // shared_from_this needs the swap to be owned by a shared_ptr already.
    return std::make_shared<InvalidSwapReturnEvent>(std::static_pointer_cast<Swap>(shared_from_this()));
}

// The ends are stored reversed, so a swap from (2, 3) to (3, 3) returns from (3, 3) to (2, 3). The
// swap is dereferenced here and must not be null.
InvalidSwapReturnEvent::InvalidSwapReturnEvent(const std::shared_ptr<Swap>& swap)
    : BoardEvent(Point::NULL_POINT), m_from(swap->getTo()), m_to(swap->getFrom())
{
    m_parent = swap;
}

void InvalidSwapReturnEvent::doEvent()
{
    if (m_model != nullptr)
        m_model->getState()->exchangePieces(m_from, m_to);
}

void InvalidSwapReturnEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* InvalidSwapReturnEvent::getEventType() const { return &s_type; }

std::string InvalidSwapReturnEvent::getDescription() { return "Invalid Swap"; }

} // namespace korvane::collapse

bool cellLocationsAreAdjacent(korvane::collapse::Point a, korvane::collapse::Point b)
{
    using namespace korvane::collapse;
    CollapseServiceLocator* locator = CollapseServiceLocator::getInstance();
    GameDefinition* definition = locator != nullptr ? locator->getGameDefinition() : nullptr;
    BoardGeometry* geometry = definition != nullptr ? definition->getGeometry() : nullptr;
    return geometry != nullptr && geometry->distance(a, b) == 1;
}

std::ostream& operator<<(std::ostream& out, const korvane::collapse::Swap& swap)
{
    return out << swap.getFrom() << " <-->  " << swap.getTo() << "\n";
}
