/*
 * Moves the moles on the board to randomly drawn holes. One pass over the used cells lifts out
 * each mole and gathers the holes, and a second loop places the moles again. The positions left
 * and entered are recorded along the way.
 */
#include "collapse/KVMoleShuffleEvent.h"

#include "collapse/DataModels/KVBoardDataModel.h"
#include "platform/system/Random.h"

namespace korvane::collapse {

BoardEvent::EventType MoleShuffleEvent::s_type = 0;

MoleShuffleEvent::MoleShuffleEvent() = default;

void MoleShuffleEvent::doEvent()
{
    if (m_model == nullptr)
        return;
    std::shared_ptr<BoardState> state = m_model->getState();
    std::vector<std::shared_ptr<Cell>> holes;
    int moles = 0;
    for (int y = 0; y < state->getHeight(); ++y)
    {
        for (int x = 0; x < state->getWidth(); ++x)
        {
            const Point p(x, y);
            if (!m_model->locationIsUsed(p))
                continue;
            std::shared_ptr<Cell> cell = state->cellAt(p);
            if (!cell)
                continue;
            if (cell->isMole())
            {
                cell->decrementCountForKey(Cell::kCellAttributeMole);
                m_molesLeft.push_back(p);
                ++moles;
            }
            // Checked after the mole left, so its own hole stays a candidate.
            if (cell->isMoleHole())
                holes.push_back(cell);
        }
    }
    // Each round shuffles the remaining holes, fills the first and drops it, so no hole is drawn
    // twice. With 2 moles and 3 holes, two different holes are filled and one stays empty; the
    // loop also ends if the holes run out.
    for (int i = 0; i < moles && !holes.empty(); ++i)
    {
        platform::random::shuffle(holes.begin(), holes.end());
        holes.front()->setCountForKey(Cell::kCellAttributeMole, 1);
        // Entered positions follow the order of the draw, while left positions follow the row
        // scan, so equal indexes do not describe one mole's path.
        m_molesEntered.push_back(holes.front()->getLocation());
        holes.erase(holes.begin());
    }
}

void MoleShuffleEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* MoleShuffleEvent::getEventType() const
{
    return &s_type;
}

std::string MoleShuffleEvent::getDescription()
{
    return describeAt("MoleShuffleEvent at ", m_location);
}

int MoleShuffleEvent::getScore() const
{
    return 0;
}

} // namespace korvane::collapse
