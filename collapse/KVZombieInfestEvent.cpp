/*
 * Spreads the zombie state from one zombie to at most one neighbouring piece per run, and only if
 * the model's cleared tally is zero. doEvent gathers the zombies, shuffles them and asks
 * findPiecesToInfect for the neighbours of one after another until a piece can be turned. On
 * success m_location holds the spreading zombie and m_target its victim. The tally is reset at the
 * end.
 */
#include "collapse/KVZombieInfestEvent.h"

#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/DataModels/KVBoardDataModel.h"
#include "platform/system/Random.h"

namespace korvane::collapse {

BoardEvent::EventType ZombieInfestEvent::s_type = 0;

ZombieInfestEvent::ZombieInfestEvent() = default;

std::vector<Point> ZombieInfestEvent::findPiecesToInfect(const Point& zombie)
{
    std::vector<Point> candidates;
    if (m_model == nullptr || m_model->getGeometry() == nullptr)
        return candidates;
    std::shared_ptr<BoardState> state = m_model->getState();
    for (const Point& n : m_model->getGeometry()->neighborsAt(zombie))
    {
        std::shared_ptr<Cell> cell = state->cellAt(n);
        if (!cell || !m_model->locationIsUsed(n))
            continue;
        std::shared_ptr<Piece> piece = state->pieceAt(n);
        // An occupied neighbour must be swappable and not yet a zombie; an empty one passes if its
        // cell is swappable or no barrier.
        bool qualifies = piece ? (piece->isSwappable() && !piece->isZombie())
                               : (cell->isSwappable() || !cell->isBarrier());
        if (qualifies)
            candidates.push_back(n);
    }
    if (candidates.size() >= 2)
        platform::random::shuffle(candidates.begin(), candidates.end());
    return candidates;
}

void ZombieInfestEvent::doEvent()
{
    if (m_model == nullptr)
        return;
    if (m_model->getZombiesCleared() == 0)
    {
        std::shared_ptr<BoardState> state = m_model->getState();
        std::vector<Point> zombies;
        for (int y = 0; y < state->getHeight(); ++y)
        {
            for (int x = 0; x < state->getWidth(); ++x)
            {
                const Point p(x, y);
                if (!m_model->locationIsUsed(p))
                    continue;
                std::shared_ptr<Piece> piece = state->pieceAt(p);
                if (piece && piece->isZombie())
                    zombies.push_back(p);
            }
        }
        // The scan above runs row by row, so without the shuffle the zombies nearest the start of
        // the board would be tried first.
        if (zombies.size() >= 2)
            platform::random::shuffle(zombies.begin(), zombies.end());
        for (const Point& zombie : zombies)
        {
            // A free cell may qualify, but there is no piece to turn; it is passed over.
            for (const Point& candidate : findPiecesToInfect(zombie))
            {
                std::shared_ptr<Piece> victim = state->pieceAt(candidate);
                if (!victim)
                    continue;
                m_location = zombie;
                m_target = candidate;
                victim->setCountForKey(Piece::kPieceAttributeZombie, 1);
                m_infected = true;
                break;
            }
            // The inner break ends only the candidate loop; this one keeps the remaining zombies
            // from spreading too.
            if (m_infected)
                break;
        }
    }
    // Done whether or not anything spread, so clears counted before this run do not block the
    // next.
    m_model->setZombiesCleared(0);
}

void ZombieInfestEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* ZombieInfestEvent::getEventType() const
{
    return &s_type;
}

std::string ZombieInfestEvent::getDescription()
{
    return describeAt("ZombieInfestEvent at ", m_location) + " did infect: " + (m_infected ? "1" : "0");
}

int ZombieInfestEvent::getScore() const
{
    return 0;
}

} // namespace korvane::collapse
