// An awake yeti freezes one freezable piece chosen at random.
#pragma once

#include "collapse/KVBoardEvent.h"

namespace korvane::collapse {

class YetiPostPlayEvent : public BoardEvent
{
public:
    static EventType s_type;

    explicit YetiPostPlayEvent(const Point& location);

    void doEvent() override;
    void notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    int getScore() const override;

    // The frozen piece's location, the null point when nothing could be frozen.
    const Point& getTarget() const { return m_target; }

private:
    Point m_target = Point(0, 0);
};

} // namespace korvane::collapse
