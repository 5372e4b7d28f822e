// A hit on a cell that a ladybug covers; it reaches the ladybug through a launch.
#pragma once

#include "collapse/KVCellEvent.h"

namespace korvane::collapse {

class HitNeighborLadybugEvent : public CellEvent
{
public:
    static EventType s_type;

    explicit HitNeighborLadybugEvent(Cell* cell);

    void doEvent() override;
    void notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    int getScore() const override;
};

} // namespace korvane::collapse
