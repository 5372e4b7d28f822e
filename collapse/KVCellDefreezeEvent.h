// Takes one ice layer from a cell.
#pragma once

#include "collapse/KVBoardEvent.h"

namespace korvane::collapse {

class Cell;

class CellDefreezeEvent : public BoardEvent
{
public:
    static EventType s_type;

    explicit CellDefreezeEvent(Cell* cell);

    void doEvent() override;
    void notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    int getScore() const override;

    Cell* getCell() const { return m_cell; }
    int getRemaining() const { return m_remaining; }

private:
    // Not owned: the cell must outlive the event. Null is allowed; the event then changes nothing
    // and gives no score.
    Cell* m_cell;
    // The freeze count left after doEvent; 0 until it runs, and for a null cell.
    int m_remaining = 0;
};

} // namespace korvane::collapse
