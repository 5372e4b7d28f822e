#include "collapse/KVPowerupEvent.h"

#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVLaunchEvent.h"
#include "collapse/Utility/KVGameHistory.h"

namespace korvane::collapse {

namespace {
// Until the line powerup's own tag is available, beams carry this non-neutral stand-in, so that
// what they destroy scores as a powerup's destruction.
Powerup::Type s_beamCause;
} // namespace

const Powerup::Type* PowerupEvent::beamLaunchCause() { return &s_beamCause; }

void PowerupEvent::informGoalOfPowerupLaunched(const std::string& powerupKey)
{
    if (m_model != nullptr)
        m_model->notifyPowerupLaunched(powerupKey);
}

int PowerupEvent::propagateLaunchEvents(const Point& origin, const Point& direction, int count)
{
    if (m_model == nullptr)
        return 0;
    std::shared_ptr<BoardState> state = m_model->getState();
    Point p = origin + direction;
    bool stopped = false;
    int reach = 0;
    for (int i = 1; i <= count; ++i)
    {
        if (!state->getPieces().contains(p))
            break;
        if (!stopped && m_model->locationIsUsed(p))
        {
            auto launch = std::make_shared<LaunchEvent>(p);
            launch->setLaunchCauseType(beamLaunchCause());
            addChild(launch);
            reach = i;
        }
        std::shared_ptr<Piece> piece = state->pieceAt(p);
        std::shared_ptr<Cell> cell = state->cellAt(p);
        bool stopper = (piece && piece->isPowerupStopper()) || (cell && cell->isPowerupStopper());
        if (!stopped)
            stopped = stopper;
        p = p + direction;
    }
    return reach;
}

void PowerupEvent::trackPowerupEvent()
{
    CollapseServiceLocator* locator = CollapseServiceLocator::peekInstance();
    GameHistory* history = locator != nullptr ? locator->getGameHistory() : nullptr;
    if (history != nullptr)
        history->incrementPowerupLaunched(getEventType());
}

} // namespace korvane::collapse
