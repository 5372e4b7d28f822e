#include "collapse/DataModels/KVMatchBoardModel.h"

#include "collapse/DataModels/Board/KVBoardDataSource.h"
#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/DataModels/Board/KVRandomizedBoardIterator.h"
#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVManualAllDirectionsPowerup.h"
#include "collapse/KVManualFatLinearPowerup.h"
#include "collapse/KVManualLinearPowerup.h"
#include "collapse/KVManualMultipleLinearPowerup.h"
#include "collapse/KVMatch.h"
#include "collapse/KVMatchGameDefinition.h"
#include "collapse/KVShape.h"
#include "collapse/KVSwap.h"
#include "platform/system/Random.h"
#include "utility/KVLog.h"

#include <algorithm>
#include <set>

namespace korvane::collapse {

template <class T>
std::vector<T> shuffledVector(T n)
{
    std::vector<T> values;
    for (T i = 0; i < n; ++i)
        values.push_back(i);
    for (T i = n - 1; i >= 1; --i)
        std::swap(values[static_cast<size_t>(i)],
                  values[static_cast<size_t>(platform::random::lrand48() % static_cast<long>(i))]);
    platform::random::shuffle(values.begin(), values.end());
    return values;
}

template std::vector<int> shuffledVector<int>(int n);

namespace {

// The kinds a lone powerup may be swapped as, besides the colour bomb: the manual kinds, which
// swap alone just as the bomb does.
bool isLoneSwapPowerup(const Powerup& powerup)
{
    const Powerup::Type* type = powerup.getPowerupType();
    return type == &ColorBombPowerup::s_type || type == &ManualLinearPowerup::s_type ||
           type == &ManualFatLinearPowerup::s_type || type == &ManualMultipleLinearPowerup::s_type ||
           type == &ManualAllDirectionsPowerup::s_type;
}

} // namespace

MatchBoardModel::MatchBoardModel(BoardDataSource* source, MatchGameDefinition* matchDefinition,
                                 GameDefinition* definition)
    : BoardDataModel(source, definition), m_matchDefinition(matchDefinition)
{
    if (matchDefinition != nullptr)
    {
        m_shapes = matchDefinition->shapes;
        m_rootShapes = matchDefinition->rootShapes;
    }
}

MatchBoardModel::~MatchBoardModel() = default;

std::shared_ptr<Match> MatchBoardModel::orientedShapeAt(Shape* shape, int orientation, const Point& root) const
{
    if (shape == nullptr || orientation < 0 || static_cast<size_t>(orientation) >= shape->getOrientations().size())
        return nullptr;
    std::shared_ptr<Piece> rootPiece = m_state->pieceAt(root);
    if (!rootPiece || rootPiece->getType() < 0)
        return nullptr;
    const int type = rootPiece->getType();
    for (const Point& offset : shape->getOrientations()[static_cast<size_t>(orientation)])
    {
        std::shared_ptr<Piece> piece = m_state->pieceAt(root + offset);
        if (!piece || piece->getType() != type || !piece->isMatchable())
            return nullptr;
    }
    return std::make_shared<Match>(nullptr, shape, orientation, root, type, false, 1);
}

bool MatchBoardModel::isOrientedShape(Shape* shape, int orientation, const Point& root) const
{
    return orientedShapeAt(shape, orientation, root) != nullptr;
}

std::vector<Point> MatchBoardModel::rootsForMatchFinding() const
{
    std::vector<Point> roots;
    if (m_geometry == nullptr)
        return roots;
    const int width = m_source->getWidth();
    const int height = m_source->getHeight();
    const std::vector<Point> directions = m_geometry->getDirections();
    for (Shape* shape : m_rootShapes)
    {
        if (shape == nullptr)
            continue;
        if (shape->isLinear())
        {
            std::vector<std::vector<Point>> origins = m_geometry->lineOrigins(width, height);
            for (size_t j = 0; j < origins.size() && j < directions.size(); ++j)
            {
                const Point d = directions[j];
                for (const Point& origin : origins[j])
                {
                    int currentType = Piece::kNoType;
                    int run = 0;
                    for (Point c = origin; isOnBoard(c); c = c + d)
                    {
                        std::shared_ptr<Piece> piece = m_state->pieceAt(c);
                        if (!piece)
                            continue;
                        if (piece->getType() != currentType)
                        {
                            run = 1;
                            currentType = piece->getType();
                        }
                        else if (++run > 2)
                        {
                            roots.push_back(c);
                            roots.push_back(c - 2 * d);
                        }
                    }
                }
            }
        }
        else
        {
            for (size_t i = 0; i < shape->getOrientations().size(); ++i)
            {
                for (int index = 0; index < width * height; ++index)
                {
                    Point cell(index % width, index / width);
                    if (isOrientedShape(shape, static_cast<int>(i), cell))
                        roots.push_back(cell);
                }
            }
        }
    }
    return roots;
}

BoardDataModel::EventList MatchBoardModel::derivedRootEvents()
{
    EventList events;
    const std::vector<Point> roots = rootsForMatchFinding();
    for (Shape* shape : m_shapes)
    {
        if (shape == nullptr)
            continue;
        for (size_t i = 0; i < shape->getOrientations().size(); ++i)
        {
            const int orientation = static_cast<int>(i);
            for (const Point& root : roots)
            {
                if (!m_state->pieceAt(root) || !isOrientedShape(shape, orientation, root))
                    continue;
                int matchType = Piece::kNoType;
                bool allFlagged = true;
                bool overlaps = false;
                for (const Point& offset : shape->getOrientations()[i])
                {
                    std::shared_ptr<Piece> piece = m_state->pieceAt(root + offset);
                    piece->setPowerupPending(false);
                    const bool wasInMatch = piece->isInMatch();
                    allFlagged = allFlagged && wasInMatch;
                    overlaps = overlaps || wasInMatch;
                    if (piece->getType() >= 0)
                    {
                        matchType = piece->getType();
                        piece->setInMatch(true);
                    }
                }
                if (allFlagged)
                    continue;
                ++m_matchCount;
                events.push_back(
                    std::make_shared<Match>(this, shape, orientation, root, matchType, overlaps, m_matchCount));
            }
        }
    }
    for (auto& event : specialPiecesEvents())
        events.push_back(std::move(event));
    return events;
}

BoardDataModel::EventList MatchBoardModel::specialPiecesEvents() { return {}; }

std::shared_ptr<Match> MatchBoardModel::matchForSwap(const Point& a, const Point& b) const
{
    std::shared_ptr<Piece> pieceA = m_state->pieceAt(a);
    std::shared_ptr<Piece> pieceB = m_state->pieceAt(b);
    std::shared_ptr<Cell> cellB = m_state->cellAt(b);
    if (!pieceA || !pieceB || !pieceB->isSwappable() || !cellB || !cellB->isSwappable())
        return nullptr;
    auto isColorBomb = [](const std::shared_ptr<Piece>& piece) {
        return piece->getPowerup() && piece->getPowerup()->getPowerupType() == &ColorBombPowerup::s_type;
    };
    if (isColorBomb(pieceA) || isColorBomb(pieceB))
        return nullptr;

    m_state->exchangePieces(a, b);
    std::shared_ptr<Match> found;
    for (Shape* shape : m_shapes)
    {
        if (shape == nullptr)
            continue;
        for (size_t i = 0; i < shape->getOrientations().size() && !found; ++i)
        {
            std::set<Point> tried;
            for (const Point& offset : shape->getOrientations()[i])
            {
                for (const Point& q : {a, b})
                {
                    const Point root = q - offset;
                    if (!tried.insert(root).second)
                        continue;
                    if ((found = orientedShapeAt(shape, static_cast<int>(i), root)))
                    {
                        found->setCausalPoint(q);
                        break;
                    }
                }
                if (found)
                    break;
            }
        }
        if (found)
            break;
    }
    m_state->exchangePieces(a, b);
    return found;
}

std::shared_ptr<Match> MatchBoardModel::matchForSwap(const std::shared_ptr<Swap>& swap) const
{
    return swap ? matchForSwap(swap->getFrom(), swap->getTo()) : nullptr;
}

std::shared_ptr<Swap> MatchBoardModel::getPowerupSwap(const Point& a, const Point& b, int direction) const
{
    std::shared_ptr<Piece> pieceA = m_state->pieceAt(a);
    std::shared_ptr<Piece> pieceB = m_state->pieceAt(b);
    std::shared_ptr<Cell> cellA = m_state->cellAt(a);
    std::shared_ptr<Cell> cellB = m_state->cellAt(b);
    if (!pieceA || !pieceB || !cellA || !cellB || !pieceA->isSwappable() || !pieceB->isSwappable() ||
        !cellA->isSwappable() || !cellB->isSwappable())
        return nullptr;
    int type = Piece::kNoType;
    if (pieceA->getPowerup() && pieceB->getPowerup())
        type = pieceA->getType();
    else if (pieceA->getPowerup() && isLoneSwapPowerup(*pieceA->getPowerup()))
        type = pieceA->getType();
    else if (pieceB->getPowerup() && isLoneSwapPowerup(*pieceB->getPowerup()))
        type = pieceB->getType();
    else
        return nullptr;
    Shape* shape = m_matchDefinition != nullptr ? m_matchDefinition->powerupSwapShape : nullptr;
    if (shape == nullptr)
    {
        utility::kvwarn("powerup swap shape not configured, ignoring powerups swaps");
        return nullptr;
    }
    return std::make_shared<Swap>(a, b, std::make_shared<Match>(nullptr, shape, direction, a, type, false, 1));
}

std::shared_ptr<Match> MatchBoardModel::anyMatch() const
{
    const BoardArray<std::shared_ptr<Piece>>& pieces = m_state->getPieces();
    for (RandomizedBoardIterator<std::shared_ptr<Piece>> it(&pieces, false); it.getPosition() < pieces.size(); ++it)
    {
        std::shared_ptr<Piece> piece = it.getElement();
        if (!piece || !piece->isMatchable())
            continue;
        const Point cell = it.getPoint();
        for (Shape* shape : m_shapes)
        {
            if (shape == nullptr)
                continue;
            for (size_t i = 0; i < shape->getOrientations().size(); ++i)
            {
                for (const Point& offset : shape->getOrientations()[i])
                {
                    if (std::shared_ptr<Match> match = orientedShapeAt(shape, static_cast<int>(i), cell - offset))
                        return match;
                }
            }
        }
    }
    return nullptr;
}

std::shared_ptr<Swap> MatchBoardModel::anySwap() const
{
    if (m_geometry == nullptr)
        return nullptr;
    const std::vector<Point> half = m_geometry->getHalfDirections();
    const BoardArray<std::shared_ptr<Piece>>& pieces = m_state->getPieces();
    for (RandomizedBoardIterator<std::shared_ptr<Piece>> it(&pieces, false); it.getPosition() < pieces.size(); ++it)
    {
        const Point cell = it.getPoint();
        std::shared_ptr<Piece> piece = it.getElement();
        std::shared_ptr<Cell> boardCell = m_state->cellAt(cell);
        if (!piece || !piece->isSwappable() || !boardCell || !boardCell->isSwappable())
            continue;
        for (int k : shuffledVector<int>(static_cast<int>(half.size())))
        {
            const Point other = cell + half[static_cast<size_t>(k)];
            if (std::shared_ptr<Match> match = matchForSwap(cell, other))
                return std::make_shared<Swap>(cell, other, match);
            if (std::shared_ptr<Swap> swap = getPowerupSwap(cell, other, k))
                return swap;
        }
    }
    return nullptr;
}

BoardDataModel::MoveList MatchBoardModel::allMoves() const
{
    MoveList moves;
    if (m_geometry == nullptr)
        return moves;
    const std::vector<Point> half = m_geometry->getHalfDirections();
    const BoardArray<std::shared_ptr<Piece>>& pieces = m_state->getPieces();
    for (RandomizedBoardIterator<std::shared_ptr<Piece>> it(&pieces, false); it.getPosition() < pieces.size(); ++it)
    {
        const Point cell = it.getPoint();
        std::shared_ptr<Piece> piece = it.getElement();
        std::shared_ptr<Cell> boardCell = m_state->cellAt(cell);
        if (!piece || !piece->isSwappable() || !boardCell || !boardCell->isSwappable())
            continue;
        for (int k : shuffledVector<int>(static_cast<int>(half.size())))
        {
            const Point other = cell + half[static_cast<size_t>(k)];
            if (std::shared_ptr<Match> match = matchForSwap(cell, other))
                moves.push_back(std::make_shared<Swap>(cell, other, match));
            if (std::shared_ptr<Swap> swap = getPowerupSwap(cell, other, k))
                moves.push_back(swap);
        }
    }
    return moves;
}

bool MatchBoardModel::isViableStartState()
{
    if (anyMatch())
        return false;
    return anySwap() != nullptr;
}

} // namespace korvane::collapse
