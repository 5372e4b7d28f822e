// The common base of every powerup trigger event: the launch counter, the goal notification and
// the beam walk that every line-shaped effect uses.
#pragma once

#include "collapse/KVBoardEvent.h"
#include "collapse/KVPowerup.h"

#include <string>
#include <vector>

namespace korvane::collapse {

class Piece;

class PowerupEvent : public BoardEvent
{
public:
    using BoardEvent::BoardEvent;

    // Every trigger hands itself and the completion to the delegate, nothing else.
    void notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done) override;

    virtual void informGoalOfPowerupLaunched(const std::string& powerupKey);
    // Launches the cells from origin + direction outwards, at most count steps, up to and including
    // the first powerup stopper; answers the step number of the last cell launched (0 for none).
    virtual int propagateLaunchEvents(const Point& origin, const Point& direction, int count);

    // Counts the launch of this event's kind in the game history.
    void trackPowerupEvent();

    // The cause every beam launch carries: the line powerup's kind, whatever trigger walks it.
    static const Powerup::Type* beamLaunchCause();

protected:
    // The board model's geometry's full direction list and its first half (empty without a model).
    std::vector<Point> directions() const;
    std::vector<Point> halfDirections() const;
    // The piece standing at the point now (none outside the grid or without a model).
    std::shared_ptr<Piece> pieceAt(const Point& p) const;
    void addLaunchAt(const Point& p, const Powerup::Type* cause = &Powerup::s_type);
    // Files the event in the given group of the board model's delayed queue.
    void addDelayed(std::shared_ptr<BoardEvent> event, int group);
    // A combination of two swapped powerups spends both, so that neither fires on its own later.
    static void markPowerupsUsed(const std::shared_ptr<Piece>& first, const std::shared_ptr<Piece>& second);
    static Point locationOf(const std::shared_ptr<Piece>& piece);
};

// Whether the list holds an element equal to the value.
template <class T> bool contains(std::vector<T> values, T value)
{
    for (const T& element : values)
    {
        if (element == value)
            return true;
    }
    return false;
}

} // namespace korvane::collapse
