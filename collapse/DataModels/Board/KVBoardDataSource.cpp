#include "collapse/DataModels/Board/KVBoardDataSource.h"

#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/KVGameDefinition.h"
#include "utility/KVLog.h"

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <string>

namespace korvane::collapse {

namespace {

int widthOf(GameDefinition* definition) { return definition != nullptr ? std::max(0, definition->getWidth()) : 0; }
int heightOf(GameDefinition* definition) { return definition != nullptr ? std::max(0, definition->getHeight()) : 0; }

// The members of a map in the order of their key texts, so that reading does not depend on the
// map's own order (two texts may name one point; the first in this order wins).
std::vector<std::pair<std::string, const data::Value*>> sortedMembers(const data::Value& map)
{
    std::vector<std::pair<std::string, const data::Value*>> members;
    if (map.getType() != data::Value::kMap)
        return members;
    for (auto it = map.mapBegin(); it != map.mapEnd(); ++it)
        members.emplace_back(it->first, &it->second);
    std::sort(members.begin(), members.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return members;
}

} // namespace

BoardDataSource::BoardDataSource(const data::Value& board, GameDefinition* gameDefinition,
                                 std::shared_ptr<LevelGoal> goal, const int& typeCount, const float& allowBonus)
    : m_width(widthOf(gameDefinition)), m_height(heightOf(gameDefinition)), m_locations(m_width, m_height),
      m_typeCount(typeCount), m_allowBonus(allowBonus), m_gameDefinition(gameDefinition), m_minX(INT_MAX),
      m_minY(INT_MAX), m_maxX(INT_MIN), m_maxY(INT_MIN), m_goal(std::move(goal))
{
    if (gameDefinition == nullptr)
        utility::kverror("BoardDataSource: no game definition, the board is empty");
    if (m_typeCount < 1)
    {
        // Every random colour is drawn modulo this count.
        utility::kvwarn("BoardDataSource: type count %d is below 1; the board uses 1 type", m_typeCount);
        m_typeCount = 1;
    }

    for (auto it = m_locations.begin(); it != m_locations.end(); ++it)
    {
        m_ownedLocations.push_back(std::make_unique<Location>());
        m_locations.set(m_ownedLocations.back().get(), it.getPoint());
    }

    for (const auto& [key, value] : sortedMembers(board.at("board-cells")))
    {
        Point p(key);
        if (!m_locations.contains(p))
        {
            utility::kvwarn("BoardDataSource: board cell \"%s\" lies outside the %dx%d grid", key.c_str(), m_width,
                            m_height);
            continue;
        }
        m_ownedLocations.push_back(std::make_unique<LocationUsed>(*value));
        m_locations.set(m_ownedLocations.back().get(), p);
        m_minX = std::min(m_minX, p.x);
        m_minY = std::min(m_minY, p.y);
        m_maxX = std::max(m_maxX, p.x);
        m_maxY = std::max(m_maxY, p.y);
    }

    for (const auto& [key, value] : sortedMembers(board.at("cells")))
    {
        Point p(key);
        if (!m_locations.contains(p))
        {
            utility::kvwarn("BoardDataSource: cell \"%s\" lies outside the %dx%d grid", key.c_str(), m_width,
                            m_height);
            continue;
        }
        m_cells.emplace(p, CellDescription(*value));
    }

    for (const auto& [key, value] : sortedMembers(board.at("pieces")))
        m_pieces.emplace(Point(key), PieceDescription(*value));

    const data::Value& pollen = board.at("pollen-sources");
    if (pollen.getType() == data::Value::kVector)
    {
        for (auto it = pollen.vectorBegin(); it != pollen.vectorEnd(); ++it)
        {
            if (it->getType() == data::Value::kString)
                m_pollenSources.push_back(Point(it->asString()));
        }
    }

    breakGravityLoops();
    computeFillOrder();
}

BoardDataSource::~BoardDataSource() = default;

bool BoardDataSource::locationIsUsed(const Point& p) const
{
    Location* location = m_locations.at(p);
    return location != nullptr && location->isUsed();
}

bool BoardDataSource::locationIsPassthrough(const Point& p) const
{
    Location* location = m_locations.at(p);
    return location != nullptr && location->isPassthrough();
}

int BoardDataSource::initialHoneyCount() const
{
    long long total = 0;
    for (const auto& [point, description] : m_cells)
        total += description.getCountForKey("honey");
    return total > INT_MAX ? INT_MAX : (total < INT_MIN ? INT_MIN : static_cast<int>(total));
}

// Every used location takes its piece from one other point: the one above it, or the entry of the
// warp it is the exit of. A chain of those that comes back to where it started never reaches a
// point outside the board, so no new piece enters it and its holes refill from one another for
// ever. Each such loop is broken by ignoring the warp that closes it, the last one walked.
void BoardDataSource::breakGravityLoops()
{
    BoardGeometry* geometry = m_gameDefinition != nullptr ? m_gameDefinition->getGeometry() : nullptr;
    if (geometry == nullptr)
        return;
    auto counter = [this](const Point& p, const char* key) {
        auto it = m_cells.find(p);
        return it != m_cells.end() ? it->second.getCountForKey(key) : 0;
    };
    std::vector<Point> described;
    for (auto it = m_locations.begin(); it != m_locations.end(); ++it)
    {
        if (m_cells.count(it.getPoint()) != 0)
            described.push_back(it.getPoint());
    }

    for (;;)
    {
        // As the board model finds a warp's entry: the first cell in index order with its number.
        std::map<int, Point> entries;
        for (const Point& p : described)
        {
            const int entry = counter(p, "warpEntry");
            if (entry != 0)
                entries.emplace(entry, p);
        }
        auto warpSource = [&](const Point& p, Point& source) {
            const int exit = counter(p, "warpExit");
            if (exit <= 0)
                return false;
            auto entry = entries.find(exit);
            source = entry != entries.end() ? entry->second : Point::NULL_POINT;
            return true;
        };

        // 0: not seen, 1: on the chain being walked, 2: known to leave the board.
        std::map<Point, int> marks;
        bool broken = false;
        for (auto it = m_locations.begin(); it != m_locations.end() && !broken; ++it)
        {
            std::vector<Point> chain;
            Point at = it.getPoint();
            while (locationIsUsed(at) && marks[at] == 0)
            {
                marks[at] = 1;
                chain.push_back(at);
                Point next;
                at = warpSource(at, next) ? next : geometry->sourceAt(at);
            }
            if (locationIsUsed(at) && marks[at] == 1)
            {
                // The loop runs from at to the end of the chain and back to at.
                const size_t start = static_cast<size_t>(std::find(chain.begin(), chain.end(), at) - chain.begin());
                for (size_t i = chain.size(); i > start && !broken; --i)
                {
                    const Point exitAt = chain[i - 1];
                    Point entryAt;
                    if (!warpSource(exitAt, entryAt))
                        continue;
                    const int number = counter(exitAt, "warpExit");
                    utility::kverror("BoardDataSource: warp %d from (%d, %d) to (%d, %d) closes a gravity loop; "
                                     "it is ignored",
                                     number, entryAt.x, entryAt.y, exitAt.x, exitAt.y);
                    m_cells[exitAt].setCountForKey("warpExit", 0);
                    bool otherExit = false;
                    for (const Point& p : described)
                        otherExit = otherExit || counter(p, "warpExit") == number;
                    if (!otherExit && m_cells.count(entryAt) != 0)
                        m_cells[entryAt].setCountForKey("warpEntry", 0);
                    broken = true;
                }
                if (!broken)
                {
                    utility::kverror("BoardDataSource: a gravity loop through (%d, %d) has no warp to break", at.x,
                                     at.y);
                    return;
                }
            }
            for (const Point& p : chain)
                marks[p] = 2;
        }
        if (!broken)
            return;
    }
}

void BoardDataSource::computeFillOrder()
{
    std::vector<Point> used;
    for (auto it = m_locations.begin(); it != m_locations.end(); ++it)
    {
        if (*it != nullptr && (*it)->isUsed())
            used.push_back(it.getPoint());
    }

    bool hasWarps = false;
    for (const auto& [point, description] : m_cells)
    {
        if (description.getCountForKey("warpEntry") != 0 || description.getCountForKey("warpExit") != 0)
        {
            hasWarps = true;
            break;
        }
    }
    if (!hasWarps)
    {
        m_fillOrder = used;
        return;
    }

    // A location is filled after the one below it, and a warp entry only after its exit. An entry
    // without an exit would defer forever, so the passes are bounded and whatever is still deferred
    // then goes last, in index order.
    std::set<Point> placed;
    std::set<int> placedExits;
    const long long maxPasses = std::max(1LL, static_cast<long long>(m_width) * m_height);
    for (long long pass = 1;; ++pass)
    {
        std::set<Point> deferred;
        for (const Point& location : used)
        {
            if (placed.count(location) != 0)
                continue;
            CellDescription& description = m_cells[location];
            int entry = description.getCountForKey("warpEntry");
            int exit = description.getCountForKey("warpExit");
            bool defer;
            if (entry != 0)
                defer = placedExits.count(entry) == 0;
            else
                defer = deferred.count(location - Point(0, 1)) != 0;
            if (defer)
            {
                deferred.insert(location);
                continue;
            }
            m_fillOrder.push_back(location);
            placed.insert(location);
            if (entry == 0 && exit != 0)
                placedExits.insert(exit);
        }
        if (deferred.empty())
            return;
        if (pass >= maxPasses)
        {
            utility::kverror("BoardDataSource: %zu warp locations never found their exit; they fill last",
                             deferred.size());
            for (const Point& location : used)
            {
                if (placed.count(location) == 0)
                    m_fillOrder.push_back(location);
            }
            return;
        }
    }
}

} // namespace korvane::collapse
