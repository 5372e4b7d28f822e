// A climber that reached the top of the board leaves it with both halves.
#pragma once

#include "collapse/KVDestroyPieceEvent.h"

namespace korvane::glazons {

class DestroyClimberPieceEvent : public collapse::DestroyPieceEvent
{
public:
    static EventType s_type;

    // The location is the climber's top.
    explicit DestroyClimberPieceEvent(const collapse::Point& location);

    void doEvent() override;
    void notifyDelegate(collapse::BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    int getScore() const override;
};

} // namespace korvane::glazons
