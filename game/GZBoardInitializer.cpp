/*
 * Builds the board a level starts with. initialize fills the board at random, breaks up the
 * matches it finds by swapping pieces with their neighbours, adds the pollens and asks the model
 * whether the result is a viable start; if not, it begins again with a fresh fill. Each of these
 * loops has an upper bound, so the work ends even for a level that can never start well. The moves
 * are calculated once, on whichever board was kept.
 */
#include "game/GZBoardInitializer.h"

#include "collapse/DataModels/Board/KVBoardDataSource.h"
#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/DataModels/Board/KVBoardState.h"
#include "collapse/DataModels/Board/KVCellDescription.h"
#include "collapse/DataModels/Board/KVPieceDescription.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/Goals/KVLevelGoalPollen.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVMatch.h"
#include "game/DataModels/Board/GZBoardDataModel.h"
#include "game/DataModels/Board/GZPiece.h"
#include "platform/system/Random.h"
#include "utility/KVLog.h"

#include <algorithm>

namespace korvane::glazons {

// The cast gives null when the model is not the game's own BoardDataModel; fillRandom then has no
// allowed colours to ask for and uses colour 0.
BoardInitializer::BoardInitializer(std::shared_ptr<collapse::MatchBoardModel> model)
    : collapse::BoardInitializer(model), m_matchModel(model),
      m_gameModel(std::dynamic_pointer_cast<BoardDataModel>(model))
{
}

void BoardInitializer::fillRandom()
{
    if (!m_model)
        return;
    collapse::BoardDataSource* source = m_model->getSource();
    std::shared_ptr<collapse::BoardState> state = m_model->getState();
    if (source == nullptr || !state)
        return;
    std::vector<int> colours;
    if (m_gameModel)
        colours = m_gameModel->getAllowedColours();
    // A level whose colours were never configured still fills: with colour 0.
    if (colours.empty())
        colours.push_back(0);
    const std::map<collapse::Point, collapse::CellDescription> cells = source->getCells();
    const std::map<collapse::Point, collapse::PieceDescription> pieces = source->getPieces();
    collapse::CollapseServiceLocator* locator = collapse::CollapseServiceLocator::peekInstance();
    collapse::PieceFactory* factory = locator != nullptr ? locator->getPieceFactory() : nullptr;
    // Without a locator, or without a factory in it, described pieces are made directly as the
    // game's own Piece.
    auto make = [&](const collapse::PieceDescription& description, int colour) -> std::shared_ptr<collapse::Piece> {
        return factory != nullptr ? factory->createPiece(description, colour)
                                  : std::make_shared<Piece>(description, colour);
    };
    const int width = source->getWidth();
    for (int index = 0; index < width * source->getHeight(); ++index)
    {
        // The index runs row by row: with a width of 9, index 21 is x = 3, y = 2.
        const collapse::Point p(index % width, index / width);
        if (!source->locationIsUsed(p) || source->locationIsPassthrough(p))
            continue;
        auto cell = cells.find(p);
        auto description = pieces.find(p);
        // A cell that needs no piece keeps what the state holds there. The exception is a punk
        // cell with a magic piece described for it: that piece is set without a colour, as
        // kNoType.
        if (cell != cells.end() && !cell->second.requiresPiece())
        {
            if (cell->second.getCountForKey("punk") > 0 && description != pieces.end() &&
                description->second.getCountForKey("magic") > 0)
                state->setPieceAt(make(description->second, collapse::Piece::kNoType), p);
            continue;
        }
        // Shuffling the whole list and taking its front draws one colour at random for each cell.
        // A single colour leaves nothing to choose, so no shuffle is made.
        if (colours.size() >= 2)
            platform::random::shuffle(colours.begin(), colours.end());
        if (description != pieces.end())
            state->setPieceAt(make(description->second, colours.front()), p);
        else
            state->setPieceAt(std::make_shared<Piece>(colours.front()), p);
    }
}

void BoardInitializer::addPollens()
{
    if (!m_model)
        return;
    collapse::BoardDataSource* source = m_model->getSource();
    std::shared_ptr<collapse::LevelGoal> goal = source != nullptr ? source->getGoal() : nullptr;
    // The cast also gives null for a null goal, so levels without a goal and levels with another
    // kind of goal both leave here.
    auto* pollen = dynamic_cast<collapse::LevelGoalPollen*>(goal.get());
    collapse::BoardGeometry* geometry = m_model->getGeometry();
    if (pollen == nullptr || geometry == nullptr)
        return;
    std::vector<collapse::Point> sources = source->getPollenSources();
    // The loop ends when the wanted number is placed or the sources run out: with pollenOnBoard 3
    // and two sources, two pollens are placed.
    for (int placed = 0; placed < pollen->pollenOnBoard && !sources.empty(); ++placed)
    {
        const size_t pick = static_cast<size_t>(platform::random::lrand48() % static_cast<long>(sources.size()));
        m_model->getState()->setPieceAt(std::make_shared<collapse::PollenPiece>(),
                                        geometry->destinationAt(sources[pick]));
        // A used source leaves the list so that no entry is picked twice.
        sources.erase(sources.begin() + static_cast<long>(pick));
    }
}

void BoardInitializer::initialize()
{
    // Matches and viable starts can only be asked of a match model; without one the board gets a
    // plain random fill, with no repairs and no calculation of moves.
    if (!m_matchModel)
    {
        fillRandom();
        return;
    }
    collapse::BoardDataSource* source = m_model->getSource();
    std::shared_ptr<collapse::BoardState> state = m_model->getState();
    collapse::BoardGeometry* geometry = m_model->getGeometry();
    const std::map<collapse::Point, collapse::PieceDescription> pieces = source->getPieces();

    for (int fill = 1; fill <= kMaxFills; ++fill)
    {
        fillRandom();
        // One look is enough, because the level's own pieces are the same in every fill. Such a
        // match would otherwise use up all the repairs of all the fills.
        if (fill == 1)
        {
            const collapse::Point fixed = collapse::fixedMatchRoot(*m_matchModel);
            if (fixed)
            {
                utility::kverror("BoardInitializer: no viable start: the level's own pieces match at (%d, %d), "
                                 "which no fill changes; keeping the first fill",
                                 fixed.x, fixed.y);
                addPollens();
                break;
            }
        }
        // attempts counts the passes since the last refill and goes back to 0 with each one;
        // repairs counts all passes of this fill and ends the loop.
        int attempts = 0;
        int repairs = 0;
        // A match made only of the level's own pieces cannot be repaired: the repairs are bounded too.
        for (std::shared_ptr<collapse::Match> match = m_matchModel->anyMatch(); match && repairs < kMaxRepairs;
             match = m_matchModel->anyMatch(), ++repairs)
        {
            std::vector<collapse::Point> locations = match->getLocations();
            platform::random::shuffle(locations.begin(), locations.end());
            bool exchanged = false;
            for (const collapse::Point& location : locations)
            {
                // A piece to which the level gives a type must stay where it is. One without a
                // description, or described with kNoType, may move.
                auto description = pieces.find(location);
                if (description != pieces.end() && description->second.getType() != collapse::Piece::kNoType)
                    continue;
                std::shared_ptr<collapse::Piece> here = state->pieceAt(location);
                if (!here || geometry == nullptr)
                    continue;
                std::vector<collapse::Point> neighbours = geometry->neighborsAt(location);
                platform::random::shuffle(neighbours.begin(), neighbours.end());
                for (const collapse::Point& neighbour : neighbours)
                {
                    // Swapping two cells of the same match could leave it standing, so the partner
                    // must lie outside.
                    if (std::find(locations.begin(), locations.end(), neighbour) != locations.end())
                        continue;
                    std::shared_ptr<collapse::Piece> other = state->pieceAt(neighbour);
                    // The partner must differ in type, or the swap would change nothing: in a row
                    // 1 1 1, a 2 from beside it breaks the run, another 1 does not. The rule for
                    // described pieces is stricter here than for the match's own cells, as any
                    // description, even one without a type, rules the neighbour out.
                    if (!other || !other->isMatchable() || other->getType() == here->getType() ||
                        pieces.count(neighbour) != 0)
                        continue;
                    // The swap may form a new match elsewhere; the next anyMatch call finds it and
                    // the loop goes on.
                    state->exchangePieces(location, neighbour);
                    exchanged = true;
                    break;
                }
                if (exchanged)
                    break;
            }
            // Passes count whether or not a swap was found. With the limit at 9, every tenth pass
            // refills the board, so the 1000 repairs of one fill hold at most 100 refills.
            if (++attempts > kRefillAfterAttempts)
            {
                fillRandom();
                attempts = 0;
            }
        }
        // The pollens go in after the repairs and before the check, so the board is judged as it
        // will be played.
        addPollens();
        if (m_matchModel->isViableStartState())
            break;
        if (fill == kMaxFills)
            utility::kverror("BoardInitializer: no viable start after %d fills; keeping the last one", kMaxFills);
    }
    // This must follow the last change to the pieces, since the moves depend on where they lie.
    m_model->calculateAllMoves();
}

} // namespace korvane::glazons
