// Two swapped staged boxers: two wide blasts, now and after the next collapse.
#pragma once

#include "collapse/KVPowerupEvent.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace korvane::collapse {

class Piece;

class TriggerDoubleStagedBoxerPowerupEvent : public PowerupEvent
{
public:
    static EventType s_type;

    // The two swapped pieces in swap order; the location is the cell the second one leaves.
    TriggerDoubleStagedBoxerPowerupEvent(std::shared_ptr<Piece> first, std::shared_ptr<Piece> second);

    void doEvent() override;
    const EventType* getEventType() const override;
    std::string getDescription() override;

    int32_t getStageCount() const { return m_stageCount; }

protected:
    int32_t m_stageCount = 2;
};

} // namespace korvane::collapse
