// Takes one punk layer from a cell.
#pragma once

#include "collapse/KVCellEvent.h"

namespace korvane::collapse {

// The piece under the punk is destroyed only when the last layer goes; an event that finds no
// layer to take gives no score.
class PunkDecrementEvent : public CellEvent
{
public:
    static EventType s_type;

    explicit PunkDecrementEvent(Cell* cell);

    void doEvent() override;
    void notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    int getScore() const override;
};

} // namespace korvane::collapse
