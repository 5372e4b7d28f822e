// Shields its piece and fires one axis per collapse from wherever it stands.
#pragma once

#include "collapse/KVPowerupEvent.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace korvane::collapse {

class Piece;

class TriggerSecretAgentPowerupEvent : public PowerupEvent
{
public:
    static EventType s_type;

    TriggerSecretAgentPowerupEvent(const Point& location, int range, std::shared_ptr<Powerup> replacement);

    void doEvent() override;
    const EventType* getEventType() const override;
    std::string getDescription() override;

    int32_t getRange() const { return m_range; }
    std::shared_ptr<Powerup> getReplacement() const { return m_replacement; }

protected:
    int32_t m_range;
    std::shared_ptr<Powerup> m_replacement;
};

} // namespace korvane::collapse
