/*
 * Turns one chosen point into a set of launch events, all added as children of this event. doEvent
 * hits the point itself, then asks getDiagonals for the directions and sends propagateLaunchEvents
 * along each, storing how far each beam reached. Every hit names LinearPowerup as its cause.
 */
#include "game/Boosters/GZStraightLineBoosterEvent.h"

#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/DataModels/Board/KVBoardState.h"
#include "collapse/DataModels/Board/KVCell.h"
#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/KVLaunchEvent.h"
#include "collapse/KVLinearPowerup.h"
#include "game/Boosters/GZBooster.h"
#include "utility/KVAssertHandler.h"

#include <algorithm>
#include <iterator>

namespace korvane::glazons {

using collapse::Point;

collapse::BoardEvent::EventType StraighLineBoosterEvent::s_type = 0;

std::vector<Point> StraighLineBoosterEvent::getDiagonals(const collapse::BoardGeometry& geometry)
{
    std::vector<Point> adjacents = geometry.getAdjacents();
    std::vector<Point> directions = geometry.getDirections();
    // Both lists must be sorted, because set_difference works only on sorted ranges. With eight
    // neighbour offsets and the four horizontal and vertical directions, the four diagonal offsets
    // remain.
    std::sort(adjacents.begin(), adjacents.end());
    std::sort(directions.begin(), directions.end());
    std::vector<Point> diagonals;
    std::set_difference(adjacents.begin(), adjacents.end(), directions.begin(), directions.end(),
                        std::back_inserter(diagonals));
    return diagonals;
}

void StraighLineBoosterEvent::doEvent()
{
    Booster* booster = getGameBooster();
    if (booster == nullptr || m_model == nullptr)
        return;
    const std::vector<Point>& targets = booster->getTargets();
    KV_ASSERT(targets.size() <= 1, "only one piece can be selected");
    if (targets.empty())
        return;
    const Point p = targets.front();
    auto launch = std::make_shared<collapse::LaunchEvent>(p);
    launch->setLaunchCauseType(&collapse::LinearPowerup::s_type);
    // Added before the geometry is checked, so the chosen point is hit even when no beams can be
    // sent.
    addChild(launch);
    if (m_model->getGeometry() == nullptr)
        return;
    for (const Point& direction : getDiagonals(*m_model->getGeometry()))
        m_shootLengths.push_back(propagateLaunchEvents(p, direction));
}

// Holes are skipped without stopping the beam; the stopper itself is hit.
int StraighLineBoosterEvent::propagateLaunchEvents(const Point& from, const Point& direction)
{
    // A zero direction would never leave the board, and the loop below would not end.
    const std::shared_ptr<collapse::BoardState> state = m_model->getState();
    if (state == nullptr || direction == Point(0, 0))
        return 0;
    // The beam starts one step out, so the chosen point is not hit a second time.
    Point q = from + direction;
    int step = 1;
    bool stopped = false;
    int length = 0;
    while (q.x >= 0 && q.y >= 0 && q.x < state->getWidth() && q.y < state->getHeight())
    {
        if (!stopped && m_model->locationIsUsed(q))
        {
            auto launch = std::make_shared<collapse::LaunchEvent>(q);
            launch->setLaunchCauseType(&collapse::LinearPowerup::s_type);
            addChild(launch);
            // Keeps the step of the last hit, not the number of hits. On a 6 by 6 board from (2,2)
            // along (1,1), with a hole at (4,4), hits at (3,3) and (5,5) give 3; a stopper at
            // (3,3) gives 1.
            length = step;
        }
        if (!stopped)
        {
            const std::shared_ptr<collapse::Piece>& piece = state->pieceAt(q);
            const std::shared_ptr<collapse::Cell>& cell = state->cellAt(q);
            stopped = (piece != nullptr && piece->isPowerupStopper()) || (cell != nullptr && cell->isPowerupStopper());
        }
        // Goes on to the edge even after a stop, but then without further hits.
        q = q + direction;
        ++step;
    }
    return length;
}

const collapse::BoardEvent::EventType* StraighLineBoosterEvent::getEventType() const { return &s_type; }
std::string StraighLineBoosterEvent::getDescription() { return "StraightLineBoosterEvents "; }

} // namespace korvane::glazons
