/*
 * Clears a cross of three columns and three rows centred on m_location. doEvent launches the
 * centre itself and then sends twelve beams; a beam leaves out the cell it starts from, so the
 * cells around the centre are shared out between columns and rows.
 */
#include "collapse/KVTriggerFatLinearPowerupEvent.h"

#include "collapse/KVLinearPowerup.h"

namespace korvane::collapse {

BoardEvent::EventType TriggerFatLinearPowerupEvent::s_type = 0;

TriggerFatLinearPowerupEvent::TriggerFatLinearPowerupEvent(std::shared_ptr<Piece> first,
                                                           std::shared_ptr<Piece> second)
    : PowerupEvent(locationOf(second))
{
    markPowerupsUsed(first, second);
}

void TriggerFatLinearPowerupEvent::doEvent()
{
    trackPowerupEvent();
    addLaunchAt(m_location);
    const int range = LinearPowerup::kUnlimitedRange;
    const int x = m_location.x;
    const int y = m_location.y;
    const Point up(0, 1);
    const Point right(1, 0);
    for (int i = -1; i <= 1; ++i)
    {
        // The side columns start beyond the origin's row: the rows below cover the cells beside it.
        if (i == 0)
        {
            propagateLaunchEvents(Point(x, y), up, range);
            propagateLaunchEvents(Point(x, y), -up, range);
        }
        else
        {
            // With the centre at (4,4), the column at x = 5 launches from (5,6) upwards; the row
            // beams at y = 5 and y = 4 take (5,5) and (5,4).
            propagateLaunchEvents(Point(x + i, y + 1), up, range);
            propagateLaunchEvents(Point(x + i, y - 1), -up, range);
        }
    }
    for (int i = -1; i <= 1; ++i)
    {
        // For i = 1 the start cell (x, y + 1) is left out by the row and falls to the middle
        // column.
        propagateLaunchEvents(Point(x, y + i), right, range);
        propagateLaunchEvents(Point(x, y + i), -right, range);
    }
}

const BoardEvent::EventType* TriggerFatLinearPowerupEvent::getEventType() const
{
    return &s_type;
}

std::string TriggerFatLinearPowerupEvent::getDescription()
{
    return describeAt("TriggerFatLinearPowerupEvent at ", m_location);
}

} // namespace korvane::collapse
