// Between moves one zombie turns a neighbouring piece into a zombie, unless the move cleared one.
#pragma once

#include "collapse/KVBoardEvent.h"

#include <vector>

namespace korvane::collapse {

class ZombieInfestEvent : public BoardEvent
{
public:
    static EventType s_type;

    ZombieInfestEvent();

    // The neighbours of the zombie at the point that it may spread to, in random order when
    // there are several; a free cell may be among them.
    std::vector<Point> findPiecesToInfect(const Point& zombie);

    void doEvent() override;
    void notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    int getScore() const override;

    const Point& getTarget() const { return m_target; }
    bool didInfect() const { return m_infected; }

private:
    Point m_target = Point(0, 0);
    bool m_infected = false;
};

} // namespace korvane::collapse
