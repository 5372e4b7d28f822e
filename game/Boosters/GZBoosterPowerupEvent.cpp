/*
 * Pairs a cannon with the state it was fired in and looks up the level record and power from that
 * state, not from the cannon's current one.
 */
#include "game/Boosters/GZBoosterPowerupEvent.h"

#include "game/Boosters/GZBooster.h"
#include "game/GZProtoBooster.h"
#include "game/GZProtoBoosterLevel.h"

namespace korvane::glazons {

BoosterPowerupEvent::BoosterPowerupEvent(Booster* booster, std::shared_ptr<BoosterState> state)
    : BoosterEvent(booster), m_state(std::move(state))
{
}

// The downcast holds because the constructor accepts only this game's Booster.
Booster* BoosterPowerupEvent::getGameBooster() const { return static_cast<Booster*>(m_booster.get()); }

ProtoBoosterLevel* BoosterPowerupEvent::firedLevel() const
{
    if (m_state == nullptr || m_state->getDefinition() == nullptr)
        return nullptr;
    return m_state->getDefinition()->getBoosterLevel(m_state->getLevel());
}

int BoosterPowerupEvent::firedPower() const
{
    ProtoBoosterLevel* level = firedLevel();
    return level != nullptr ? level->power : 0;
}

} // namespace korvane::glazons
