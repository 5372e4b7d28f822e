/*
 * Shared tools for trigger events: they read the board through the model, turn cells into launch
 * events added as children, and file later work in the model's delayed queue. Without a model the
 * board helpers do nothing or answer with an empty result, so an event can be built before it has
 * one.
 */
#include "collapse/KVPowerupEvent.h"

#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVLaunchEvent.h"
#include "collapse/KVLinearPowerup.h"
#include "collapse/Utility/KVGameHistory.h"

namespace korvane::collapse {

const Powerup::Type* PowerupEvent::beamLaunchCause()
{
    return &LinearPowerup::s_type;
}

void PowerupEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

std::vector<Point> PowerupEvent::directions() const
{
    BoardGeometry* geometry = m_model != nullptr ? m_model->getGeometry() : nullptr;
    return geometry != nullptr ? geometry->getDirections() : std::vector<Point>();
}

std::vector<Point> PowerupEvent::halfDirections() const
{
    BoardGeometry* geometry = m_model != nullptr ? m_model->getGeometry() : nullptr;
    return geometry != nullptr ? geometry->getHalfDirections() : std::vector<Point>();
}

std::shared_ptr<Piece> PowerupEvent::pieceAt(const Point& p) const
{
    return m_model != nullptr ? m_model->getState()->pieceAt(p) : nullptr;
}

void PowerupEvent::addLaunchAt(const Point& p, const Powerup::Type* cause)
{
    auto launch = std::make_shared<LaunchEvent>(p);
    launch->setLaunchCauseType(cause);
    addChild(launch);
}

void PowerupEvent::informGoalOfPowerupLaunched(const std::string& powerupKey)
{
    if (m_model != nullptr)
        m_model->notifyPowerupLaunched(powerupKey);
}

// Walks the beam one cell at a time and adds a launch child for each used cell until a stopper is
// met. With count 4, all cells used and a stopper at step 2, steps 1 and 2 are launched and the
// result is 2.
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
        // Leaving the grid ends the walk, since no cell further along the line is looked at.
        if (!state->getPieces().contains(p))
            break;
        // An unused cell is passed over without ending the beam, so the result can exceed the
        // number of launches: if only steps 1 and 3 are used, two launches are added and 3 is
        // returned.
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
        // Tested after the launch above, so the stopper's own cell is still hit and only the cells
        // behind it are spared.
        if (!stopped)
            stopped = stopper;
        p = p + direction;
    }
    return reach;
}

void PowerupEvent::addDelayed(std::shared_ptr<BoardEvent> event, int group)
{
    if (m_model != nullptr)
        m_model->addCollapseDelayedEvent(std::move(event), group);
}

void PowerupEvent::markPowerupsUsed(const std::shared_ptr<Piece>& first, const std::shared_ptr<Piece>& second)
{
    for (const std::shared_ptr<Piece>* piece : {&first, &second})
    {
        if (*piece && (*piece)->getPowerup())
            (*piece)->getPowerup()->setUsed(true);
    }
}

// An empty piece gives NULL_POINT, so callers can pass a piece pointer without testing it first.
Point PowerupEvent::locationOf(const std::shared_ptr<Piece>& piece)
{
    return piece ? piece->getLocation() : Point::NULL_POINT;
}

void PowerupEvent::trackPowerupEvent()
{
    CollapseServiceLocator* locator = CollapseServiceLocator::peekInstance();
    GameHistory* history = locator != nullptr ? locator->getGameHistory() : nullptr;
    if (history != nullptr)
        history->incrementPowerupLaunched(getEventType());
}

} // namespace korvane::collapse
