// Takes one layer from a mole hole that holds a mole.
#pragma once

#include "collapse/KVCellEvent.h"

namespace korvane::collapse {

class MoleHoleDecrementEvent : public CellEvent
{
public:
    static EventType s_type;

    explicit MoleHoleDecrementEvent(Cell* cell);

    void doEvent() override;
    void notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    int getScore() const override;
};

} // namespace korvane::collapse
