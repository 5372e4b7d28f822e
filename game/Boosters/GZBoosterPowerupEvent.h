// The common base of the cannons' fire events: it keeps the cannon's state at the moment of
// firing, so that the shot works with the level that fired even after the cannon moved on.
// Firing itself scores nothing; the events it adds score as usual.
#pragma once

#include "collapse/Boosters/KVBoosterPlay.h"
#include "game/Boosters/GZBoosterState.h"

#include <memory>

namespace korvane::glazons {

class Booster;
class ProtoBoosterLevel;

class BoosterPowerupEvent : public collapse::BoosterEvent
{
public:
    BoosterPowerupEvent(Booster* booster, std::shared_ptr<BoosterState> state);

    std::shared_ptr<BoosterState> getState() const { return m_state; }
    Booster* getGameBooster() const;

protected:
    // The level record of the state that fired; null when the definition lacks it.
    ProtoBoosterLevel* firedLevel() const;
    // Its "power", 0 without a record.
    int firedPower() const;

    std::shared_ptr<BoosterState> m_state;
};

} // namespace korvane::glazons
