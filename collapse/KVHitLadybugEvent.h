// A hit on a ladybug's own cell.
#pragma once

#include "collapse/KVCellEvent.h"

namespace korvane::collapse {

class HitLadybugEvent : public CellEvent
{
public:
    static EventType s_type;

    explicit HitLadybugEvent(Cell* cell);

    void doEvent() override;
    void notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    int getScore() const override;
    int getRemaining() const { return m_remaining; }

private:
    // The ladybug count left after doEvent. It is also 0 before the event runs and when the cell
    // is null, so 0 alone does not show that a ladybug was removed.
    int m_remaining = 0;
};

} // namespace korvane::collapse
