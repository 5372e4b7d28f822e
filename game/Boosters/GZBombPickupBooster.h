// The bomb pickup: the player picks a piece of the cannon's colour and the shot blasts it and its
// neighbours.
#pragma once

#include "game/Boosters/GZBooster.h"
#include "game/Boosters/GZBoosterPowerupEvent.h"

namespace korvane::collapse {
class Cell;
}

namespace korvane::glazons {

class BombPickupBooster : public Booster
{
public:
    BombPickupBooster(ProtoBooster* definition, int barPosition);

    bool isPieceValid(const std::shared_ptr<collapse::Piece>& piece) const;
    bool isCellValid(const std::shared_ptr<collapse::Cell>& cell) const;
    bool isPieceSelectable(const std::shared_ptr<collapse::Piece>& piece) const;
    bool isCellSelectable(const std::shared_ptr<collapse::Cell>& cell) const;
    bool isPieceLaunchable(const std::shared_ptr<collapse::Piece>& piece) const;

    void selectingStarted() override;
    void selectingEnded() override;
    bool setUserSelectedLocations(const std::vector<collapse::Point>& points) override;
    std::shared_ptr<collapse::BoardEvent> triggerEvent() override;


private:
};

class BombPickupBoosterEvent : public BoosterPowerupEvent
{
public:
    static EventType s_type;
    using BoosterPowerupEvent::BoosterPowerupEvent;

    // A line-caused hit on every target, in order.
    void doEvent() override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
};

} // namespace korvane::glazons
