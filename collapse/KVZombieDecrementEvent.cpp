/*
 * Takes one from a piece's zombie counter and, when none is left, raises the model's tally of
 * cleared zombies. ZombieInfestEvent reads that tally, spreads only while it is zero and then
 * resets it, so a clear here holds off the next spread.
 */
#include "collapse/KVZombieDecrementEvent.h"

#include "collapse/DataModels/KVBoardDataModel.h"

namespace korvane::collapse {

BoardEvent::EventType ZombieDecrementEvent::s_type = 0;

ZombieDecrementEvent::ZombieDecrementEvent(const Point& location, int count) : BoardEvent(location), m_count(count) {}

void ZombieDecrementEvent::doEvent()
{
    std::shared_ptr<Piece> piece = m_model != nullptr ? m_model->getState()->pieceAt(m_location) : nullptr;
    if (!piece)
    {
        m_givesScore = false;
        return;
    }
    if (!piece->decrementCountForKey(Piece::kPieceAttributeZombie))
        m_givesScore = false;
    m_count = piece->getCountForKey(Piece::kPieceAttributeZombie);
    if (m_count == 0)
        m_model->setZombiesCleared(m_model->getZombiesCleared() + 1);
}

void ZombieDecrementEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* ZombieDecrementEvent::getEventType() const { return &s_type; }

std::string ZombieDecrementEvent::getDescription() { return describeAt("ZombieDecrementEvent at ", m_location); }

// Uses the count left after the run: 2 to 1 gives 120, 1 to 0 gives 60.
int ZombieDecrementEvent::getScore() const { return 60 * (m_count + 1); }

} // namespace korvane::collapse
