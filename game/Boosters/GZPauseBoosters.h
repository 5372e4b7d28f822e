// The cannons that act on the whole level with their level's "power": a pause of the board's
// moves, a pause of every pausable piece, and a multiplier of the next move's score.
#pragma once

#include "collapse/DataModels/Board/KVPoint.h"
#include "game/Boosters/GZBooster.h"
#include "game/Boosters/GZBoosterPowerupEvent.h"

#include <vector>

namespace korvane::glazons {

// Holds no power of its own; the event it creates works that out when it runs.
class PauseMovesBooster : public Booster
{
public:
    PauseMovesBooster(ProtoBooster* definition, int barPosition);
    std::shared_ptr<collapse::BoardEvent> triggerEvent() override;
};

class PausePiecesBooster : public Booster
{
public:
    PausePiecesBooster(ProtoBooster* definition, int barPosition);
    std::shared_ptr<collapse::BoardEvent> triggerEvent() override;
};

class PointMultiplierBooster : public Booster
{
public:
    PointMultiplierBooster(ProtoBooster* definition, int barPosition);
    std::shared_ptr<collapse::BoardEvent> triggerEvent() override;
};

// Applies the pause in doEvent, not on creation, so building the event leaves the board untouched.
class PauseMovesBoosterEvent : public BoosterPowerupEvent
{
public:
    static EventType s_type;
    using BoosterPowerupEvent::BoosterPowerupEvent;

    void doEvent() override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    int getPower() const { return m_power; }

private:
    // Stays 0 until doEvent has run, so read it through getPower only after that.
    int m_power = 0;
};

// Remembers where pieces were paused as well as the power, so a reader need not repeat the board
// scan.
class PausePiecesBoosterEvent : public BoosterPowerupEvent
{
public:
    static EventType s_type;
    using BoosterPowerupEvent::BoosterPowerupEvent;

    void doEvent() override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    int getPower() const { return m_power; }
    // Returns a reference into the event; copy the list if it must outlive the event.
    const std::vector<collapse::Point>& getPausedLocations() const { return m_pausedLocations; }

private:
    int m_power = 0;
    // Filled during doEvent, and left empty when there is no board state or no piece can be
    // paused.
    std::vector<collapse::Point> m_pausedLocations;
};

// Needs only a model, not a board state, to take effect.
class PointMultiplierBoosterEvent : public BoosterPowerupEvent
{
public:
    static EventType s_type;
    using BoosterPowerupEvent::BoosterPowerupEvent;

    void doEvent() override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    int getPower() const { return m_power; }

private:
    int m_power = 0;
};

} // namespace korvane::glazons
