// Shields its piece and blasts around it once per stage, one collapse after another.
#pragma once

#include "collapse/KVPowerupEvent.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace korvane::collapse {

class Piece;

class TriggerStagedBoxerPowerupEvent : public PowerupEvent
{
public:
    static EventType s_type;

    TriggerStagedBoxerPowerupEvent(const Point& location, int stageCount,
                                   std::shared_ptr<Powerup> replacement);

    void doEvent() override;
    const EventType* getEventType() const override;
    std::string getDescription() override;

    std::shared_ptr<Powerup> getReplacement() const { return m_replacement; }
    int32_t getStageCount() const { return m_stageCount; }

protected:
    std::shared_ptr<Powerup> m_replacement;
    int32_t m_stageCount;
};

} // namespace korvane::collapse
