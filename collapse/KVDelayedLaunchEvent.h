// A launch queued for a later wave: it finds its location through a carrier piece that may have
// fallen in between.
#pragma once

#include "collapse/KVLaunchEvent.h"

namespace korvane::collapse {

class DelayedLaunchEvent : public LaunchEvent
{
public:
    static EventType s_type;

    DelayedLaunchEvent(std::shared_ptr<Piece> carrier, const Point& location, const Point& offset);

    void prepareForUse() override;
    const EventType* getEventType() const override;

    std::shared_ptr<Piece> getCarrier() const { return m_carrier; }
    const Point& getOffset() const { return m_offset; }

private:
    std::shared_ptr<Piece> m_carrier;
    Point m_offset;
};

} // namespace korvane::collapse
