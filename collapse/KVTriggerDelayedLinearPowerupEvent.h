// A line filed for a later collapse; it fires from wherever its piece stands by then.
#pragma once

#include "collapse/KVTriggerLinearPowerupEvent.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace korvane::collapse {

class Piece;

class TriggerDelayedLinearPowerupEvent : public TriggerLinearPowerupEvent
{
public:
    static EventType s_type;

    TriggerDelayedLinearPowerupEvent(std::shared_ptr<Piece> piece, const Point& location, int rotation,
                                     int range);

    const EventType* getEventType() const override;
    void prepareForUse() override;

    std::shared_ptr<Piece> getPiece() const { return m_piece; }

protected:
    std::shared_ptr<Piece> m_piece;
};

} // namespace korvane::collapse
