// A climber climbs one row after a move, exchanging places with what stood above it.
#pragma once

#include "collapse/KVBoardEvent.h"

namespace korvane::glazons {

class ClimberMoveEvent : public collapse::BoardEvent
{
public:
    static EventType s_type;

    // The location is the climber's top.
    ClimberMoveEvent(collapse::BoardDataModel* model, const collapse::Point& location);

    void doEvent() override;
    void notifyDelegate(collapse::BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    int getScore() const override;

    bool hasMoved() const { return m_moved; }

private:
    bool m_moved = false;
};

} // namespace korvane::glazons
