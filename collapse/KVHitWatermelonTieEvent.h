// The watermelon's events: a hit on a tie that holds it down, its launch once no tie holds it, and
// the clearing of the cells it covered and of its ties.
#pragma once

#include "collapse/KVCellEvent.h"

namespace korvane::collapse {

class HitWatermelonTieEvent : public CellEvent
{
public:
    static EventType s_type;

    explicit HitWatermelonTieEvent(Cell* cell);

    void doEvent() override;
    void notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    int getScore() const override;
};

class LaunchWatermelonEvent : public CellEvent
{
public:
    static EventType s_type;

    explicit LaunchWatermelonEvent(Cell* cell);

    void doEvent() override;
    void notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    int getScore() const override;
};

class RemoveWatermelonNeighborEvent : public CellEvent
{
public:
    static EventType s_type;

    explicit RemoveWatermelonNeighborEvent(Cell* cell);

    void doEvent() override;
    void notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
};

class RemoveWatermelonTieEvent : public CellEvent
{
public:
    static EventType s_type;

    explicit RemoveWatermelonTieEvent(Cell* cell);

    void doEvent() override;
    void notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
};

} // namespace korvane::collapse
