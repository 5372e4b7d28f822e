/*
 * Runs one found match on the board. The constructor picks a random cell of the match as its
 * causal point; doEvent then asks the assigner for an event for each eligible matched piece and
 * queues one event for each neighbouring position. The cells are computed on demand from shape,
 * orientation and root, and the score grows with the match index.
 */
#include "collapse/KVMatch.h"

#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVMatchFactory.h"
#include "collapse/KVMatchNeighborEvent.h"
#include "collapse/KVMatchPieceAssigner.h"
#include "collapse/KVShape.h"
#include "platform/system/Random.h"

#include <set>

namespace korvane::collapse {

BoardEvent::EventType Match::s_type = 0;

Match::Match(MatchBoardModel* model, const Shape* shape, int orientation, const Point& root, int pieceType,
             bool overlapsEarlierMatch, int matchIndex)
    : BoardEvent(model), m_matchModel(model), m_shape(shape), m_orientation(orientation), m_root(root),
      m_pieceType(pieceType), m_overlapsEarlierMatch(overlapsEarlierMatch), m_matchIndex(matchIndex)
{
    // Runs in the body because the random pick reads the shape, orientation and root set by the
    // initialiser list. A caller may replace the point later.
    setCausalPoint(getRandomLocationInMatch());
}

void Match::doEvent()
{
    if (m_model == nullptr)
        return;
    std::shared_ptr<BoardState> state = m_model->getState();
    CollapseServiceLocator* locator = CollapseServiceLocator::peekInstance();
    MatchFactory* factory = locator != nullptr ? locator->getMatchFactory() : nullptr;
    MatchPieceAssigner* assigner = factory != nullptr ? factory->getAssigner() : nullptr;
    BoardGeometry* geometry = m_model->getGeometry();

    // A set, so a position that borders several matched cells is told once. Matched cells are not
    // filtered out, so one that neighbours another is told as well.
    std::set<Point> neighbours;
    for (const Point& location : getLocations())
    {
        std::shared_ptr<Piece> piece = state->pieceAt(location);
        if (!piece)
            continue;
        // A piece already launched or awaiting its powerup gets no second event from the assigner,
        // yet its neighbours are still collected below.
        if (!piece->isMatchLaunched() && !piece->isPowerupPending() && assigner != nullptr)
        {
            if (std::shared_ptr<BoardEvent> event = assigner->event(this, m_model, location))
                addChild(event);
        }
        if (geometry != nullptr)
        {
            for (const Point& p : geometry->neighborsAt(location))
                neighbours.insert(p);
        }
    }
    // Added after the loop, so the assigner's events come before the neighbour events among the
    // children.
    for (const Point& p : neighbours)
        addChild(std::make_shared<MatchNeighborEvent>(p, this));
}

void Match::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* Match::getEventType() const { return &s_type; }

std::string Match::getDescription() { return describeAt("Match at ", m_root); }

int Match::getScore() const { return 90 * scoreMultiplier(); }

std::vector<Point> Match::getLocations() const
{
    std::vector<Point> locations;
    // A missing shape or an orientation out of range gives an empty list, which leaves doEvent
    // with nothing to do.
    if (m_shape == nullptr || m_orientation < 0 ||
        static_cast<size_t>(m_orientation) >= m_shape->getOrientations().size())
        return locations;
    const Shape::Orientation& offsets = m_shape->getOrientations()[static_cast<size_t>(m_orientation)];
    locations.reserve(offsets.size());
    for (const Point& offset : offsets)
        locations.push_back(m_root + offset);
    return locations;
}

Point Match::getRandomLocationInMatch() const
{
    // Every match of a move search is built with one: picked without listing the locations.
    if (m_shape == nullptr || m_orientation < 0 ||
        static_cast<size_t>(m_orientation) >= m_shape->getOrientations().size())
        return m_root;
    const Shape::Orientation& offsets = m_shape->getOrientations()[static_cast<size_t>(m_orientation)];
    // The modulo below needs a non-empty list.
    if (offsets.empty())
        return m_root;
    return m_root + offsets[static_cast<size_t>(platform::random::lrand48() % static_cast<long>(offsets.size()))];
}

void Match::setCausalPoint(const Point& point)
{
    m_causalPoint = point;
    // The event's own location follows the causal point and can differ from the root.
    m_location = point;
}

// Finds the smallest b with b * (b - 1) of at least twice the index, then returns b - 1. For index
// 4 the target is 8: b = 3 gives 6, b = 4 gives 12, so the multiplier is 3 and the score 270.
// Index 3 has target 6, stops at b = 3 and gives 2.
int Match::scoreMultiplier() const
{
    long long target = 2LL * m_matchIndex;
    long long b = 0;
    while (b * (b - 1) < target)
        ++b;
    return static_cast<int>(b - 1);
}

} // namespace korvane::collapse
