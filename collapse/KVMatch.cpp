#include "collapse/KVMatch.h"

#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVShape.h"
#include "platform/system/Random.h"

namespace korvane::collapse {

BoardEvent::EventType Match::s_type = 0;

Match::Match(MatchBoardModel* model, const Shape* shape, int orientation, const Point& root, int pieceType,
             bool overlapsEarlierMatch, int matchIndex)
    : BoardEvent(model), m_matchModel(model), m_shape(shape), m_orientation(orientation), m_root(root),
      m_pieceType(pieceType), m_overlapsEarlierMatch(overlapsEarlierMatch), m_matchIndex(matchIndex)
{
    setCausalPoint(getRandomLocationInMatch());
}

void Match::doEvent() {}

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
    if (m_shape == nullptr || m_orientation < 0 ||
        static_cast<size_t>(m_orientation) >= m_shape->getOrientations().size())
        return locations;
    for (const Point& offset : m_shape->getOrientations()[static_cast<size_t>(m_orientation)])
        locations.push_back(m_root + offset);
    return locations;
}

Point Match::getRandomLocationInMatch() const
{
    std::vector<Point> locations = getLocations();
    if (locations.empty())
        return m_root;
    return locations[static_cast<size_t>(platform::random::lrand48() % static_cast<long>(locations.size()))];
}

void Match::setCausalPoint(const Point& point)
{
    m_causalPoint = point;
    m_location = point;
}

int Match::scoreMultiplier() const
{
    long long target = 2LL * m_matchIndex;
    long long b = 0;
    while (b * (b - 1) < target)
        ++b;
    return static_cast<int>(b - 1);
}

} // namespace korvane::collapse
