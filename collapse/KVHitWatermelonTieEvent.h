// A hit on a tie that holds a watermelon down.
#pragma once

#include "collapse/KVCellEvent.h"

namespace korvane::collapse {

class HitWatermelonTieEvent : public CellEvent
{
public:
    static EventType s_type;

    explicit HitWatermelonTieEvent(Cell* cell);

    void doEvent() override;
    void notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    int getScore() const override;
};

} // namespace korvane::collapse
