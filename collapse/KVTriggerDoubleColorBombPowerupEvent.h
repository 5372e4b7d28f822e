// Two swapped colour bombs: every piece on the board is launched.
#pragma once

#include "collapse/KVPowerupEvent.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace korvane::collapse {

class Piece;

class TriggerDoubleColorBombPowerupEvent : public PowerupEvent
{
public:
    static EventType s_type;

    // The two swapped pieces in swap order; the location is the cell the second one leaves.
    TriggerDoubleColorBombPowerupEvent(std::shared_ptr<Piece> first, std::shared_ptr<Piece> second);

    void doEvent() override;
    const EventType* getEventType() const override;
    std::string getDescription() override;

    const Point& getFirstLocation() const { return m_firstLocation; }

protected:
    Point m_firstLocation;
};

} // namespace korvane::collapse
