/*
 * Builds the opening board by trial: fill at random, exchange pieces until no match is left, add
 * the pollen, then ask the match model whether the result is a viable start. If it isn't, the
 * whole round starts again with a new fill. Pieces described by the level data are treated apart
 * from random ones throughout, since repairs must not displace a colour that the level has set.
 * Without a match model there is nothing to check against, and a single random fill is the result.
 */
#include "collapse/KVBoardInitializer.h"

#include "collapse/DataModels/Board/KVBoardDataSource.h"
#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/Goals/KVLevelGoalPollen.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVMatch.h"
#include "collapse/KVNewPieceFiller.h"
#include "collapse/KVShape.h"
#include "platform/system/Random.h"
#include "utility/KVLog.h"

#include <algorithm>

namespace korvane::collapse {

BoardInitializer::BoardInitializer(std::shared_ptr<BoardDataModel> model) : m_model(std::move(model)) {}
BoardInitializer::~BoardInitializer() = default;

// The base class and this class share one model: the base is initialised first from a copy of the
// pointer, and only then is the pointer moved into the member.
RandomBoardInitializer::RandomBoardInitializer(std::shared_ptr<MatchBoardModel> model)
    : BoardInitializer(model), m_matchModel(std::move(model))
{
}

namespace {

PieceFactory* installedPieceFactory()
{
    // Null when no locator exists or no factory is installed; fillRandom then makes plain Piece
    // objects itself.
    CollapseServiceLocator* locator = CollapseServiceLocator::peekInstance();
    return locator != nullptr ? locator->getPieceFactory() : nullptr;
}

} // namespace

void RandomBoardInitializer::fillRandom()
{
    if (!m_model)
        return;
    BoardDataSource* source = m_model->getSource();
    std::shared_ptr<BoardState> state = m_model->getState();
    const std::map<Point, CellDescription> cells = source->getCells();
    const std::map<Point, PieceDescription> pieces = source->getPieces();
    const long types = drawableTypeCount(m_model.get());
    PieceFactory* factory = installedPieceFactory();
    const int width = source->getWidth();
    for (int index = 0; index < width * source->getHeight(); ++index)
    {
        // Walks the board row by row: with a width of 9, index 20 gives x = 20 % 9 = 2 and y = 20
        // / 9 = 2.
        const Point p(index % width, index / width);
        if (!source->locationIsUsed(p))
            continue;
        auto cell = cells.find(p);
        // Only a listed cell can refuse a piece; a used location with no cell description is
        // always filled.
        if (cell != cells.end() && !cell->second.requiresPiece())
            continue;
        auto description = pieces.find(p);
        std::shared_ptr<Piece> piece;
        if (description == pieces.end())
        {
            const int type = static_cast<int>(platform::random::lrand48() % types);
            piece = factory != nullptr ? factory->createPiece(type) : std::make_shared<Piece>(type);
        }
        else
        {
            piece = factory != nullptr ? factory->createPiece(description->second, Piece::kNoType)
                                       : std::make_shared<Piece>(description->second, Piece::kNoType);
        }
        state->setPieceAt(piece, p);
    }
}

void RandomBoardInitializer::addPollens()
{
    if (!m_model)
        return;
    BoardDataSource* source = m_model->getSource();
    std::shared_ptr<LevelGoal> goal = source->getGoal();
    if (!goal || goal->getType() != "pollen")
        return;
    auto* pollen = dynamic_cast<LevelGoalPollen*>(goal.get());
    BoardGeometry* geometry = m_model->getGeometry();
    if (pollen == nullptr || geometry == nullptr)
        return;
    // A local copy that shrinks as sources are picked, so no source is picked twice. With 3 pollen
    // pieces wanted and 2 sources, two are placed and the third round logs the warning and stops.
    std::vector<Point> sources = source->getPollenSources();
    for (int placed = 0; placed < pollen->pollenOnBoard; ++placed)
    {
        if (sources.empty())
        {
            utility::kvwarn("RandomBoardInitializer: %d pollen pieces asked for, only %d sources", pollen->pollenOnBoard,
                            placed);
            return;
        }
        const size_t pick = static_cast<size_t>(platform::random::lrand48() % static_cast<long>(sources.size()));
        m_model->getState()->setPieceAt(std::make_shared<PollenPiece>(), geometry->destinationAt(sources[pick]));
        sources.erase(sources.begin() + static_cast<long>(pick));
    }
}

// Tries each described piece as the root of every orientation of every shape and returns the first
// root that fits. It reads the colours from the board, so the board must have been filled before
// the call.
Point fixedMatchRoot(const MatchBoardModel& model)
{
    BoardDataSource* source = model.getSource();
    const std::shared_ptr<BoardState>& state = model.getState();
    if (source == nullptr || !state)
        return Point::NULL_POINT;
    const std::map<Point, PieceDescription> pieces = source->getPieces();
    // A location counts as fixed only if the level gives it a colour and the piece now standing
    // there is matchable; otherwise it has no type and can't be part of a fit.
    auto fixedType = [&](const Point& p) {
        auto description = pieces.find(p);
        const std::shared_ptr<Piece>& piece = state->pieceAt(p);
        if (description == pieces.end() || description->second.getType() == Piece::kNoType || !piece ||
            !piece->isMatchable())
            return Piece::kNoType;
        return piece->getType();
    };
    for (const auto& [root, description] : pieces)
    {
        const int type = fixedType(root);
        if (type < 0)
            continue;
        for (Shape* shape : model.getShapes())
        {
            if (shape == nullptr)
                continue;
            for (const Shape::Orientation& offsets : shape->getOrientations())
            {
                // An orientation without offsets must not count as a fit, or it would report a
                // match at the first fixed piece.
                bool fits = !offsets.empty();
                // For root (3, 4) and offsets (0, 0), (1, 0), (2, 0), the pieces at (3, 4), (4, 4)
                // and (5, 4) must all be fixed and share the root's type.
                for (const Point& offset : offsets)
                    fits = fits && fixedType(root + offset) == type;
                if (fits)
                    return root;
            }
        }
    }
    return Point::NULL_POINT;
}

void RandomBoardInitializer::initialize()
{
    if (!m_matchModel)
    {
        fillRandom();
        return;
    }
    BoardDataSource* source = m_model->getSource();
    std::shared_ptr<BoardState> state = m_model->getState();
    BoardGeometry* geometry = m_model->getGeometry();
    const std::map<Point, PieceDescription> pieces = source->getPieces();

    // A match made only of the level's own pieces cannot be repaired, and some boards admit no
    // move at all: both searches are bounded, and the last fill is then accepted as it is.
    for (int fill = 1; fill <= kMaxFills; ++fill)
    {
        fillRandom();
        // Once is enough: the level's own coloured pieces are the same after every fill, but they
        // must be on the board before they can be tested.
        if (fill == 1)
        {
            const Point fixed = fixedMatchRoot(*m_matchModel);
            if (fixed)
            {
                utility::kverror("RandomBoardInitializer: no fair start: the level's own pieces match at (%d, %d), "
                                 "which no fill changes; keeping the first fill",
                                 fixed.x, fixed.y);
                addPollens();
                return;
            }
        }
        int repairs = 0;
        // The board is searched again after each exchange, since moving a piece can complete a
        // match elsewhere. A round that finds nothing to exchange still counts, which ends the
        // loop on a match that can't be broken. In the worst case that is 200 fills of 1000
        // repairs, or 200,000 rounds.
        for (std::shared_ptr<Match> match = m_matchModel->anyMatch(); match && repairs < kMaxRepairs;
             match = m_matchModel->anyMatch(), ++repairs)
        {
            std::vector<Point> locations = match->getLocations();
            // Random order keeps the repairs from favouring one end of the match, and lets a
            // repeated round try other pairs.
            platform::random::shuffle(locations.begin(), locations.end());
            bool exchanged = false;
            for (const Point& location : locations)
            {
                // A piece whose colour the level sets stays put; one described without a colour
                // may still be moved from here.
                auto description = pieces.find(location);
                if (description != pieces.end() && description->second.getType() != Piece::kNoType)
                    continue;
                std::shared_ptr<Piece> here = state->pieceAt(location);
                if (!here || geometry == nullptr)
                    continue;
                std::vector<Point> neighbours = geometry->neighborsAt(location);
                platform::random::shuffle(neighbours.begin(), neighbours.end());
                for (const Point& neighbour : neighbours)
                {
                    // Exchanging two locations of the same match would only rearrange it.
                    if (std::find(locations.begin(), locations.end(), neighbour) != locations.end())
                        continue;
                    std::shared_ptr<Piece> other = state->pieceAt(neighbour);
                    // An equal type would leave the match standing. Unlike the matched piece, a
                    // neighbour is ruled out by any description from the level, with or without a
                    // colour.
                    if (!other || !other->isMatchable() || other->getType() == here->getType() ||
                        pieces.count(neighbour) != 0)
                        continue;
                    // If type 1 matches at (2, 3), (3, 3) and (4, 3), exchanging (3, 3) with a
                    // type 2 piece at (3, 4) puts type 2 in the middle and breaks the row.
                    state->exchangePieces(location, neighbour);
                    exchanged = true;
                    break;
                }
                if (exchanged)
                    break;
            }
        }
        // Pollen replaces pieces already on the board, so it has to be placed before the start is
        // judged: it can take away a move that the colours offered.
        addPollens();
        if (m_matchModel->isViableStartState())
            return;
        if (fill == kMaxFills)
            utility::kverror("RandomBoardInitializer: no fair start after %d fills; keeping the last one", kMaxFills);
    }
}

} // namespace korvane::collapse
