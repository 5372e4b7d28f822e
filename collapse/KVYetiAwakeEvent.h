// Between moves a stunned yeti counts down; the step that reaches 0 wakes it and it acts at once.
#pragma once

#include "collapse/KVBoardEvent.h"

namespace korvane::collapse {

class YetiAwakeEvent : public BoardEvent
{
public:
    static EventType s_type;

    explicit YetiAwakeEvent(const Point& location);

    void doEvent() override;
    void notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    int getScore() const override;

    int getStunLeft() const { return m_stunLeft; }

private:
    int m_stunLeft = 0;
};

} // namespace korvane::collapse
