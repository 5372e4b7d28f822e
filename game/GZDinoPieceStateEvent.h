// A change of a dinosaur's state for the presentation; nothing raises it yet.
#pragma once

#include "collapse/KVBoardEvent.h"

namespace korvane::glazons {

class DinoPieceStateEvent : public collapse::BoardEvent
{
public:
    static EventType s_type;

    using BoardEvent::BoardEvent;

    void doEvent() override;
    void notifyDelegate(collapse::BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    int getScore() const override;
};

} // namespace korvane::glazons
