// The colour splash: the player picks a piece of another colour and the shot turns every piece of
// that colour into the cannon's own.
#pragma once

#include "game/Boosters/GZBooster.h"
#include "game/Boosters/GZBoosterPowerupEvent.h"

namespace korvane::collapse {
class Cell;
}

namespace korvane::glazons {

class ColorSplashBooster : public Booster
{
public:
    ColorSplashBooster(ProtoBooster* definition, int barPosition);

    bool isPieceValid(const std::shared_ptr<collapse::Piece>& piece) const;
    bool isCellValid(const std::shared_ptr<collapse::Cell>& cell) const;
    bool isPieceSelectable(const std::shared_ptr<collapse::Piece>& piece) const;
    bool isPieceLaunchable(const std::shared_ptr<collapse::Piece>& piece) const;

    void selectingStarted() override;
    void selectingEnded() override;
    bool setUserSelectedLocations(const std::vector<collapse::Point>& points) override;
    std::shared_ptr<collapse::BoardEvent> triggerEvent() override;

    // The type every target takes: the cannon's colour.
    int getBoosterColour() const;
    int getChosenColour() const { return m_chosenColour; }

private:
    int m_chosenColour = -1;
};

class ColorSplashBoosterEvent : public BoosterPowerupEvent
{
public:
    static EventType s_type;
    using BoosterPowerupEvent::BoosterPowerupEvent;

    // Every target's piece takes the cannon's colour.
    void doEvent() override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
};

} // namespace korvane::glazons
