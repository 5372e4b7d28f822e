/*
 * Takes one from a piece's water counter and adds a launch at its location once the piece no
 * longer counts as water. doEvent overwrites the count given at construction with what is left,
 * and getScore reads that same field, so the score can differ before and after the run.
 */
#include "collapse/KVWaterDecrementEvent.h"

#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/KVLaunchEvent.h"

namespace korvane::collapse {

BoardEvent::EventType WaterDecrementEvent::s_type = 0;

WaterDecrementEvent::WaterDecrementEvent(const Point& location, int count) : BoardEvent(location), m_count(count) {}

void WaterDecrementEvent::doEvent()
{
    std::shared_ptr<Piece> piece = m_model != nullptr ? m_model->getState()->pieceAt(m_location) : nullptr;
    if (!piece)
    {
        m_givesScore = false;
        return;
    }
    // A counter that could not be lowered earns nothing, though the count below is still
    // refreshed.
    if (!piece->decrementCountForKey(Piece::kPieceAttributeWater))
        m_givesScore = false;
    m_count = piece->getCountForKey(Piece::kPieceAttributeWater);
    // The drained piece is launched like any other and so leaves the board.
    if (!piece->isWater())
        addChild(std::make_shared<LaunchEvent>(m_location));
}

void WaterDecrementEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* WaterDecrementEvent::getEventType() const { return &s_type; }

std::string WaterDecrementEvent::getDescription() { return describeAt("Water Decrement at ", m_location); }

// Deeper counters pay more: going from 3 to 2 gives 300, and the last layer 100.
int WaterDecrementEvent::getScore() const { return 100 * (m_count + 1); }

} // namespace korvane::collapse
