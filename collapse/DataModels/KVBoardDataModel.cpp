/*
 * Runs one play on the board and records it, wave by wave, for replay. boardDeltaForPlay
 * alternates between running events, children after parents, and calling collapse, which moves
 * pieces into empty cells and asks the filler for new ones; while gravity still moves something,
 * no events run. Once the board rests, rootEvents supplies the next wave from the delayed and
 * derived events. Limits on waves, events and chain length, and a watch for repeated arrangements,
 * stop plays that do not settle.
 */
#include "collapse/DataModels/KVBoardDataModel.h"

#include "collapse/DataModels/Board/KVBoardDataSource.h"
#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/KVAddMovesEvent.h"
#include "collapse/KVBoardDelta.h"
#include "collapse/KVCollapseFactory.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVGameDefinition.h"
#include "collapse/KVNewPiece.h"
#include "collapse/KVNewPieceFiller.h"
#include "collapse/KVPlay.h"
#include "collapse/Utility/KVCellUtility.h"
#include "utility/KVAssertHandler.h"
#include "utility/KVLog.h"

#include <algorithm>
#include <climits>
#include <map>
#include <set>

namespace korvane::collapse {

namespace {

// Gravity passes with no event between them and no new piece only rearrange the pieces already on
// the board. When an arrangement comes back, the passes go round it for ever: a warp loop the level
// check could not see (warps changed in play, say).
class GravityCycleWatch
{
public:
    // After each pass that moved something; true when it only moved pieces round a cycle.
    bool cameBack(const BoardDataModel& model, bool eventsRan, const std::vector<PieceMovement*>& movements)
    {
        // A start point that is off the board or unused means a new piece has come in. Earlier
        // arrangements can no longer return, so the watch starts over.
        for (const PieceMovement* movement : movements)
        {
            if (!model.isOnBoard(movement->from) || !model.locationIsUsed(movement->from))
            {
                m_seen.clear();
                return false;
            }
        }
        // Events may have changed the board, so the memory is dropped, but the present arrangement
        // is still stored as the first of a new run.
        if (eventsRan)
            m_seen.clear();
        const BoardArray<std::shared_ptr<Piece>>& pieces = model.getState()->getPieces();
        // Arrangements are compared by piece identity, not by type, so two pieces of one type
        // changing places count as a difference. Empty cells are null.
        std::vector<const Piece*> arrangement(static_cast<size_t>(pieces.size()));
        for (int i = 0; i < pieces.size(); ++i)
            arrangement[static_cast<size_t>(i)] = pieces.atIndex(i).get();
        // insert reports false when the arrangement was already stored: after passes that give A,
        // B and A again, the third call returns true.
        return !m_seen.insert(std::move(arrangement)).second;
    }

private:
    std::set<std::vector<const Piece*>> m_seen;
};

size_t eventCount(const CollapseDelta& step) { return step.getEvents().size(); }

} // namespace

// source is read at once and must not be null. definition may be, and then collapse does no
// gravity. The filler is fetched only here, so without a factory installed by now the spawn cells
// stay empty.
BoardDataModel::BoardDataModel(BoardDataSource* source, GameDefinition* definition)
    : m_geometry(definition != nullptr ? definition->getGeometry() : nullptr),
      m_state(std::make_shared<BoardState>(*source)), m_source(source)
{
    CollapseServiceLocator* locator = CollapseServiceLocator::peekInstance();
    if (CollapseFactory* factory = locator != nullptr ? locator->getCollapseFactory() : nullptr)
        m_newPieceFiller = factory->createNewPieceFiller(this);
}

BoardDataModel::~BoardDataModel() = default;

// Returns null for a null play, else a delta with one step for each wave run. A first wave without
// children whose play offers an undo returns early: no move is spent, no goal is checked and
// playComplete is not called.
std::shared_ptr<BoardDelta> BoardDataModel::boardDeltaForPlay(std::shared_ptr<Play> play)
{
    if (!play)
        return nullptr;
    play->setModel(this);
    auto delta = std::make_shared<BoardDelta>(play.get());
    EventList roots{play};
    int childCount = 0;
    bool moved = false;
    int waves = 0;
    // The events of the steps already in the delta; the limit binds on every event as it runs, so
    // a wave that never drains is cut as surely as a board that never settles.
    size_t events = 0;
    GravityCycleWatch cycles;

    // Delayed events keep the loop going even without roots: the front slot may have been empty,
    // and another wave must pass before the next slot comes up.
    while (!roots.empty() || !m_delayedEvents.empty() || moved)
    {
        if (++waves > kMaxWavesPerPlay)
        {
            utility::kverror("BoardDataModel: play stopped after %d waves; the board did not settle", kMaxWavesPerPlay);
            break;
        }
        // A wave that follows a movement only continues gravity; events wait until nothing falls
        // any more.
        const bool eventsRun = !moved;
        // Each event with the length of the chain of causes that led to it (a root's is 0); the
        // queue runs them breadth first, so no event runs before a shorter chain's.
        std::deque<std::pair<std::shared_ptr<BoardEvent>, int>> queue;
        for (const auto& root : roots)
            queue.emplace_back(root, 0);
        auto* step = new CollapseDelta();
        const char* cut = nullptr;
        if (!moved)
        {
            while (!queue.empty())
            {
                // Tested before each event and counting this unfinished step too, so the queue
                // stops at the limit and not somewhere after it.
                if (events + eventCount(*step) >= static_cast<size_t>(kMaxEventsPerPlay))
                {
                    cut = "the last wave did not drain";
                    break;
                }
                // The queue runs breadth first, so the front has the shortest chain in it. Once
                // that is too long, all the others are as well.
                if (queue.front().second > kMaxEventChain)
                {
                    cut = "its events caused one another too deep";
                    break;
                }
                std::shared_ptr<BoardEvent> event = std::move(queue.front().first);
                const int chain = queue.front().second;
                queue.pop_front();
                step->addEvent(event);
                event->prepareForUse();
                event->doEvent();
                if (event->canGiveScore() && m_delegate != nullptr)
                    m_delegate->addScore(event->getScore() * m_scoreMultiplier);
                // Children are collected once, straight after doEvent, so an event must have added
                // them by then to get them run in this wave.
                for (const auto& child : event->getChildren())
                    queue.emplace_back(child, chain + 1);
                childCount += static_cast<int>(event->getChildren().size());
            }
        }
        if (cut != nullptr)
        {
            // What never ran leaves the tree, so the replay shows only what the board went through.
            for (const auto& unrun : queue)
            {
                if (std::shared_ptr<BoardEvent> parent = unrun.first->getParent())
                    parent->removeChild(unrun.first.get());
            }
            queue.clear();
        }

        // Only the first wave decides whether the move was valid. No children means that the play
        // had no effect, so its undo is tried; with children, a move is charged if the play uses
        // one.
        if (delta->getCollapseCount() == 0)
        {
            if (childCount == 0)
            {
                if (std::shared_ptr<BoardEvent> undo = play->undo())
                {
                    play->setInvalidMove(true);
                    play->addChild(undo);
                    undo->doEvent();
                    step->addEvent(undo);
                    delta->addCollapse(step);
                    return delta;
                }
            }
            else if (play->shouldUseMove())
            {
                play->setInvalidMove(false);
                if (m_delegate != nullptr)
                    m_delegate->decrementRemainingMoves();
            }
        }

        // Gravity runs after the events and also after a cut, so the last step still records the
        // falls its events led to.
        std::vector<PieceMovement*> movements = collapse();
        moved = !movements.empty();
        const bool cycling = moved && cycles.cameBack(*this, eventsRun, movements);
        // Never done: it gives every step a root event to replay.
        step->addEvent(std::make_shared<AddMovesEvent>(Point(0, 0), 0));
        step->setMovements(std::move(movements));
        delta->addCollapse(step);
        // The event added above is counted too, so a step of pure gravity also brings the play
        // closer to the limit.
        events += eventCount(*step);

        if (cut != nullptr)
        {
            utility::kverror("BoardDataModel: play stopped after %zu events in %d waves; %s, the board did not settle",
                             events, waves, cut);
            break;
        }
        if (cycling)
        {
            utility::kverror("BoardDataModel: play stopped after %d waves; gravity only moves pieces round a cycle",
                             waves);
            break;
        }
        // Asking for roots while pieces still fall would use up a delayed slot too early. Delays
        // therefore count only waves that end with the board at rest.
        roots = moved ? EventList() : rootEvents();
        if (events >= static_cast<size_t>(kMaxEventsPerPlay) && (!roots.empty() || !m_delayedEvents.empty() || moved))
        {
            utility::kverror("BoardDataModel: play stopped after %zu events in %d waves; the board did not settle",
                             events, waves);
            break;
        }
    }
    // A play cut short leaves nothing for the next one: its delayed events belong to it.
    m_delayedEvents.clear();

    if (m_delegate != nullptr)
        m_delegate->checkGoal();
    playComplete();
    return delta;
}

bool BoardDataModel::isViableStartState() { return true; }

// Each call uses up one delayed slot, even an empty one, so asking twice would bring later events
// forward. Delayed events come before the derived ones.
BoardDataModel::EventList BoardDataModel::rootEvents()
{
    EventList result;
    if (!m_delayedEvents.empty())
    {
        result = std::move(m_delayedEvents.front());
        m_delayedEvents.pop_front();
    }
    for (auto& event : derivedRootEvents())
        result.push_back(std::move(event));
    return result;
}

std::vector<PieceMovement*> BoardDataModel::preCollapseMoves() { return {}; }

void BoardDataModel::notifyPieceFallen(const Piece*) {}

// Returning false makes collapse leave the piece at this source where it is and look further along
// the path.
bool BoardDataModel::shouldFallSourcePiece(const Point&) { return true; }

// Called last, after the goal check, also for a play that was cut short.
void BoardDataModel::playComplete() {}

// Goes one step back along the path by which a piece would arrive. At a warp exit that is the
// matching entry, and both ends are noted for the movement; elsewhere the geometry decides.
Point BoardDataModel::stepSource(const Point& from, std::vector<Point>& warpEntries, std::vector<Point>& warpExits)
{
    std::shared_ptr<Cell> cell = m_state->cellAt(from);
    if (cell && cell->getWarpExitIdentifier() > 0)
    {
        Point entry = getWarpEntry(cell->getWarpExitIdentifier());
        warpEntries.push_back(entry);
        warpExits.push_back(from);
        return entry;
    }
    return m_geometry->sourceAt(from);
}

// Does one gravity pass: each empty target, in fill order, gets the first usable piece along its
// source path, or a spawn point where the path leaves the board. The state changes as the pass
// goes on, so a cell emptied by one move can be filled again if the order still comes to it. The
// returned movements are raw pointers that pass to the caller.
std::vector<PieceMovement*> BoardDataModel::collapse()
{
    std::vector<PieceMovement*> result = preCollapseMoves();
    if (m_geometry == nullptr)
        return result;
    std::vector<PieceMovement*> spawned;
    // Outside points already used in this pass, so that two new pieces do not start from the same
    // place.
    std::set<Point> spawnPoints;
    // Cells filled in this pass. getSideFillMove takes no piece out of them, so one that has just
    // arrived is not moved sideways as well.
    std::vector<Point> filledTargets;
    const std::vector<Point> order = m_source->getFillOrder();
    const int width = m_source->getWidth();

    for (const Point& target : order)
    {
        if (m_source->getLocations().at(target) == nullptr || locationIsPassthrough(target))
            continue;
        std::shared_ptr<Cell> targetCell = m_state->cellAt(target);
        if (!targetCell || !targetCell->isCollapseFillable() || m_state->pieceAt(target))
            continue;

        Point source = m_geometry->sourceAt(target);
        Point spawnEntry = Point::NULL_POINT;
        std::vector<Point> warpEntries;
        std::vector<Point> warpExits;
        // A target that is itself a warp exit is fed from the warp's entry instead of from the
        // neighbour the geometry names.
        if (targetCell->getWarpExitIdentifier() != 0)
        {
            source = getWarpEntry(targetCell->getWarpExitIdentifier());
            warpEntries.push_back(source);
            warpExits.push_back(target);
        }

        // Level data may chain passthrough and warp cells into a loop; a target whose walk does not
        // end is left empty.
        int steps = 0;
        bool settled = false;
        while (!settled)
        {
            // Passthrough hops and ordinary steps share one count, so a loop made of either kind,
            // or of both, comes to an end.
            while (locationIsPassthrough(source) && steps <= kMaxSourceStepsPerTarget)
            {
                ++steps;
                source = stepSource(source, warpEntries, warpExits);
            }
            if (++steps > kMaxSourceStepsPerTarget)
            {
                utility::kverror("BoardDataModel: no source found for (%d, %d); the cell stays empty", target.x,
                                 target.y);
                break;
            }
            const bool outside = !isOnBoard(source) || !locationIsUsed(source);
            const bool taken = spawnPoints.count(source) != 0;
            // A free point outside the board ends the walk. The movement made here is only a
            // request to the filler, so it goes into spawned and not into the result.
            if (outside && !taken)
            {
                spawnPoints.insert(source);
                spawned.push_back(new PieceMovement(source, target, false, warpEntries, warpExits, spawnEntry));
                settled = true;
                continue;
            }
            // Keeps the first taken point, and the walk then goes further out. On a board of 8
            // rows where sources lie one row up, the first new piece of column 3 starts at (3, 8).
            // The next finds that taken, keeps it as spawnEntry and starts at (3, 9).
            if (outside && taken && !spawnEntry)
                spawnEntry = source;

            if (shouldFallSourcePiece(source) && !spawnEntry)
            {
                std::shared_ptr<Cell> sourceCell = m_state->cellAt(source);
                // A barrier closes the straight path, so the target can only be filled from the
                // side, right first and then left. The edge columns skip the side that lies off
                // the board. Found or not, this target is finished for the pass.
                if (sourceCell && sourceCell->isBarrier())
                {
                    PieceMovement* movement = nullptr;
                    CellUtility* utility = CollapseServiceLocator::peekInstance() != nullptr
                                               ? CollapseServiceLocator::peekInstance()->getCellUtility()
                                               : nullptr;
                    Point right = utility != nullptr ? utility->getSideFillRightOffset() : Point(1, 0);
                    Point left = utility != nullptr ? utility->getSideFillLeftOffset() : Point(-1, 0);
                    if (target.x != width - 1)
                        movement = getSideFillMove(target + right, target, filledTargets);
                    if (movement == nullptr && target.x != 0)
                        movement = getSideFillMove(target + left, target, filledTargets);
                    if (movement != nullptr)
                    {
                        // getSideFillMove has already changed the state, so the move only needs
                        // recording here.
                        filledTargets.push_back(movement->to);
                        result.push_back(movement);
                    }
                    settled = true;
                    continue;
                }
                std::shared_ptr<Piece> piece = m_state->pieceAt(source);
                // An empty source or a held piece does not end the walk. The search goes on beyond
                // it, so a piece can fall several cells in one movement.
                if (!piece || piece->isHeld())
                {
                    source = stepSource(source, warpEntries, warpExits);
                    continue;
                }
                filledTargets.push_back(target);
                result.push_back(new PieceMovement(source, target, false, warpEntries, warpExits, Point::NULL_POINT));
                notifyPieceFallen(piece.get());
                m_state->setPieceAt(piece, target);
                // Clearing the source at once keeps a later target from taking the same piece.
                m_state->setPieceAt(nullptr, source);
                settled = true;
                continue;
            }
            source = m_geometry->sourceAt(source);
        }
    }

    if (!spawned.empty())
    {
        if (m_newPieceFiller)
        {
            // The spawn movements are only input and are deleted below, so a filler must not keep
            // pointers to them. The new pieces go into the result and count as movement, which
            // brings on another pass.
            for (NewPiece* newPiece : m_newPieceFiller->fill(spawned))
            {
                result.push_back(newPiece);
                m_state->setPieceAt(newPiece->piece, newPiece->to);
            }
        }
        else
        {
            utility::kverror("BoardDataModel: no new-piece filler; %zu cells stay empty", spawned.size());
        }
        for (PieceMovement* movement : spawned)
            delete movement;
    }
    return result;
}

// Takes the piece at the neighbour's source, not the neighbour's own, and puts it into target. On
// success the state is already changed and the caller gets the new movement; null means that
// nothing was touched.
PieceMovement* BoardDataModel::getSideFillMove(const Point& neighbor, const Point& target,
                                               const std::vector<Point>& filledTargets)
{
    // An occupied neighbour needs no permission. For an empty one the cell utility decides, or the
    // barrier test when there is none.
    if (!m_state->pieceAt(neighbor))
    {
        CollapseServiceLocator* locator = CollapseServiceLocator::peekInstance();
        CellUtility* utility = locator != nullptr ? locator->getCellUtility() : nullptr;
        std::shared_ptr<Cell> above = m_state->cellAt(target + Point(0, 1));
        std::shared_ptr<Cell> beside = m_state->cellAt(neighbor);
        bool allowed = utility != nullptr ? utility->canSideFill(above.get(), beside.get())
                                          : (above && !above->isBarrier() && beside && beside->isBarrier());
        if (!allowed)
            return nullptr;
    }
    const Point source = m_geometry->sourceAt(neighbor);
    std::shared_ptr<Piece> piece = m_state->pieceAt(source);
    std::shared_ptr<Cell> cell = m_state->cellAt(source);
    if (!piece || piece->isHeld() || piece->isInsidePunk() || !piece->isSwappable() || !cell || cell->isBarrier() ||
        std::find(filledTargets.begin(), filledTargets.end(), source) != filledTargets.end())
        return nullptr;
    m_state->setPieceAt(piece, target);
    m_state->setPieceAt(nullptr, source);
    return new PieceMovement(source, target, true, {}, {}, Point::NULL_POINT);
}

// Slot 0 is taken by the next rootEvents call and slot 1 by the one after. With no slots yet and
// wavesLater 2, three are made and the event goes into the last. Negative delays count as 0, and a
// null event is ignored.
void BoardDataModel::addCollapseDelayedEvent(std::shared_ptr<BoardEvent> event, int wavesLater)
{
    if (!event)
        return;
    const size_t position = static_cast<size_t>(std::max(0, wavesLater));
    event->setModel(this);
    while (m_delayedEvents.size() <= position)
        m_delayedEvents.emplace_back();
    m_delayedEvents[position].push_back(std::move(event));
}

void BoardDataModel::calculateAllMoves() { m_allMovesCache = allMoves(); }

// Answers for the board as it was at the last calculateAllMoves, so call that again after the
// pieces have changed.
bool BoardDataModel::needsScramble() const { return m_allMovesCache.empty(); }

bool BoardDataModel::isOnBoard(const Point& p) const
{
    return p.x >= 0 && p.x < m_source->getWidth() && p.y >= 0 && p.y < m_source->getHeight();
}

bool BoardDataModel::locationIsUsed(const Point& p) const { return m_source->locationIsUsed(p); }

bool BoardDataModel::locationIsPassthrough(const Point& p) const { return m_source->locationIsPassthrough(p); }

// The first matching cell in index order wins. If none matches, the error is logged and NULL_POINT
// comes back, which isOnBoard rejects.
Point BoardDataModel::getWarpEntry(int warpId)
{
    const BoardArray<std::shared_ptr<Cell>>& cells = m_state->getCells();
    for (int i = 0; i < cells.size(); ++i)
    {
        std::shared_ptr<Cell> cell = cells.atIndex(i);
        if (cell && cell->getWarpEntryIdentifier() == warpId)
            return cell->getLocation();
    }
    utility::kverror("There's no WarpEntry defined for this Warp (%d)", warpId);
    KV_ASSERT(false, "There's no WarpEntry defined for this Warp");
    return Point::NULL_POINT;
}

int BoardDataModel::getMostPopulousType() const
{
    std::map<int, int> counts;
    const int typeCount = m_source->getTypeCount();
    const BoardArray<std::shared_ptr<Piece>>& pieces = m_state->getPieces();
    for (int i = 0; i < pieces.size(); ++i)
    {
        std::shared_ptr<Piece> piece = pieces.atIndex(i);
        // Typeless pieces and types outside the source's range are left out of the count.
        if (piece && piece->getType() >= 0 && piece->getType() < typeCount)
            ++counts[piece->getType()];
    }
    int best = Piece::kNoType;
    int bestCount = 0;
    for (const auto& [type, count] : counts)
    {
        // The map runs from the lowest type up and the test is strict, so a tie goes to the lower
        // type: counts of 3 for type 0 and 5 for types 2 and 4 give 2. If nothing was counted,
        // kNoType is returned.
        if (count > bestCount)
        {
            best = type;
            bestCount = count;
        }
    }
    return best;
}

int BoardDataModel::getHoneyCount()
{
    // Summed in 64 bits and clamped at the end, so large counts cannot overflow the int result.
    long long total = 0;
    const BoardArray<std::shared_ptr<Cell>>& cells = m_state->getCells();
    for (int i = 0; i < cells.size(); ++i)
    {
        if (std::shared_ptr<Cell> cell = cells.atIndex(i))
            total += cell->getCountForKey(Cell::kCellAttributeHoney);
    }
    return static_cast<int>(std::clamp<long long>(total, INT_MIN, INT_MAX));
}

int BoardDataModel::getMaxAttributeForCell(std::string key)
{
    // Starting from 0 means that a board without cells, or with negative counts only, gives 0.
    int highest = 0;
    const BoardArray<std::shared_ptr<Cell>>& cells = m_state->getCells();
    for (int i = 0; i < cells.size(); ++i)
    {
        if (std::shared_ptr<Cell> cell = cells.atIndex(i))
            highest = std::max(highest, cell->getCountForKey(key));
    }
    return highest;
}

void BoardDataModel::removeTypeFromPiece(const Point& p)
{
    if (std::shared_ptr<Piece> piece = m_state->pieceAt(p))
        piece->removeType();
}

void BoardDataModel::addPowerup(const Point& p, std::shared_ptr<Powerup> powerup)
{
    // A powerup already on the piece is replaced; with no piece at p, nothing happens.
    if (std::shared_ptr<Piece> piece = m_state->pieceAt(p))
        piece->setPowerup(std::move(powerup));
}

void BoardDataModel::notifyPieceDestroyed(const Piece* piece)
{
    // The delegate is optional here as in the play itself, so a model without one drops the
    // notice.
    if (m_delegate != nullptr)
        m_delegate->notifyPieceDestroyed(piece);
}

void BoardDataModel::notifyCellDestroyed(const Cell* cell)
{
    if (m_delegate != nullptr)
        m_delegate->notifyCellDestroyed(cell);
}

void BoardDataModel::notifyPowerupLaunched(const std::string& key)
{
    if (m_delegate != nullptr)
        m_delegate->notifyPowerupLaunched(key);
}

} // namespace korvane::collapse
