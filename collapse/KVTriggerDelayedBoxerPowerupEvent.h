// A boxer blast filed for a later collapse; it centres on wherever its piece stands by then.
#pragma once

#include "collapse/KVTriggerBoxerPowerupEvent.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace korvane::collapse {

class Piece;

class TriggerDelayedBoxerPowerupEvent : public TriggerBoxerPowerupEvent
{
public:
    static EventType s_type;

    TriggerDelayedBoxerPowerupEvent(std::shared_ptr<Piece> piece, const Point& location, int radius);

    const EventType* getEventType() const override;
    void prepareForUse() override;

    std::shared_ptr<Piece> getPiece() const { return m_piece; }

protected:
    std::shared_ptr<Piece> m_piece;
};

} // namespace korvane::collapse
