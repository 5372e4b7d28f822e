// Takes one layer from the water counter of a piece.
#pragma once

#include "collapse/KVBoardEvent.h"

namespace korvane::collapse {

// Takes one layer from a counter of the piece at the location; count is the piece's counter when
// the event was made and, once it has run, the counter left.
class WaterDecrementEvent : public BoardEvent
{
public:
    static EventType s_type;

    WaterDecrementEvent(const Point& location, int count);

    void doEvent() override;
    void notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    int getScore() const override;

    int getCount() const { return m_count; }

private:
    int m_count;
};

} // namespace korvane::collapse
