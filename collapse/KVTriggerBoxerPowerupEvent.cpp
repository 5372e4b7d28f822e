/*
 * Fires a boxer by spreading outward from its cell, one ring of neighbours per unit of radius, and
 * adding a launch for the cells that pass the tests on use and stoppers. The origin is handled
 * first and apart: it either receives the replacement powerup or is launched itself. Without a
 * model only the tracking and the goal report take place.
 */
#include "collapse/KVTriggerBoxerPowerupEvent.h"

#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/DataModels/Board/KVCell.h"
#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/KVAddPowerupEvent.h"
#include "collapse/KVBoxerPowerup.h"

namespace korvane::collapse {

BoardEvent::EventType TriggerBoxerPowerupEvent::s_type = 0;

TriggerBoxerPowerupEvent::TriggerBoxerPowerupEvent(const Point& location,
                                                   std::shared_ptr<Powerup> replacement, int radius)
    : PowerupEvent(location), m_replacement(std::move(replacement)), m_radius(radius)
{}

void TriggerBoxerPowerupEvent::doEvent()
{
    trackPowerupEvent();
    informGoalOfPowerupLaunched(BoxerPowerup::s_key);
    if (m_model == nullptr)
        return;
    std::shared_ptr<BoardState> state = m_model->getState();
    // Not released first: a piece whose powerup just fired is still flagged launched, so this
    // launch only hits its cell.
    if (m_replacement)
        addChild(
            std::make_shared<AddPowerupEvent>(state->pieceAt(m_location), m_location, m_replacement, true));
    else
        addLaunchAt(m_location);
    // Without a geometry there are no offsets, so the rings stay empty and only the origin is
    // affected.
    const std::vector<Point> offsets =
        m_model->getGeometry() != nullptr ? m_model->getGeometry()->getAdjacents() : std::vector<Point>();
    std::vector<Point> frontier{m_location};
    std::vector<Point> visited{m_location};
    // Each pass grows the blast by one step. If the offsets are the four sides, radius 2 reaches 4
    // cells and then 8; with eight offsets it reaches 8 and then 16. A radius of 0 adds no ring.
    for (int ring = 0; ring < m_radius; ++ring)
    {
        std::vector<Point> next;
        for (const Point& point : frontier)
        {
            for (const Point& offset : offsets)
            {
                const Point q = point + offset;
                // Checking all three lists keeps a cell reached from two neighbours from being
                // launched twice, and keeps the origin out of the rings.
                if (!contains(frontier, q) && !contains(next, q) && !contains(visited, q))
                    next.push_back(q);
            }
        }
        for (const Point& q : next)
        {
            // Points off the board, unused cells and stoppers still count as visited and stay in
            // the next frontier, so the blast carries on past them.
            visited.push_back(q);
            if (!state->getPieces().contains(q) || !m_model->locationIsUsed(q))
                continue;
            std::shared_ptr<Piece> piece = state->pieceAt(q);
            std::shared_ptr<Cell> cell = state->cellAt(q);
            // A stopping piece is spared unless its cell stops powerups too.
            if ((piece && !piece->isPowerupStopper()) || (cell && cell->isPowerupStopper()))
                addLaunchAt(q, &BoxerPowerup::s_type);
        }
        frontier = next;
    }
}

const BoardEvent::EventType* TriggerBoxerPowerupEvent::getEventType() const
{
    return &s_type;
}

std::string TriggerBoxerPowerupEvent::getDescription()
{
    return describeAt("TriggerBoxerPowerupEvent at ", m_location);
}

} // namespace korvane::collapse
