// A hit on a yeti, which stuns it.
#pragma once

#include "collapse/KVCellEvent.h"

namespace korvane::collapse {

class HitYetiEvent : public CellEvent
{
public:
    static EventType s_type;

    explicit HitYetiEvent(Cell* cell);

    void doEvent() override;
    void notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    int getScore() const override;
};

} // namespace korvane::collapse
