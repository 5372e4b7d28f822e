// Takes one honey layer from a cell.
#pragma once

#include "collapse/KVCellEvent.h"

namespace korvane::collapse {

// The layer is taken when doEvent runs, not on construction, so getRemaining has no result to
// report before that.
class HoneyDecrementEvent : public CellEvent
{
public:
    static EventType s_type;

    explicit HoneyDecrementEvent(Cell* cell);

    void doEvent() override;
    void notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    int getScore() const override;
    int getRemaining() const { return m_remaining; }

private:
    // Also stays 0 when the cell is null, so 0 alone does not prove that a last layer was removed.
    int m_remaining = 0;
};

} // namespace korvane::collapse
