// The common base of every powerup trigger event: the launch counter, the goal notification and
// the beam walk that every line-shaped effect uses.
#pragma once

#include "collapse/KVBoardEvent.h"
#include "collapse/KVPowerup.h"

#include <string>
#include <vector>

namespace korvane::collapse {

class PowerupEvent : public BoardEvent
{
public:
    using BoardEvent::BoardEvent;

    virtual void informGoalOfPowerupLaunched(const std::string& powerupKey);
    // Launches the cells from origin + direction outwards, at most count steps, up to and including
    // the first powerup stopper; answers the step number of the last cell launched (0 for none).
    virtual int propagateLaunchEvents(const Point& origin, const Point& direction, int count);

    // Counts the launch of this event's kind in the game history.
    void trackPowerupEvent();

    // The cause every beam launch carries: the line powerup's kind, whatever trigger walks it.
    static const Powerup::Type* beamLaunchCause();
};

// Whether the list holds an element equal to the value.
template <class T>
bool contains(std::vector<T> values, T value)
{
    for (const T& element : values)
    {
        if (element == value)
            return true;
    }
    return false;
}

} // namespace korvane::collapse
