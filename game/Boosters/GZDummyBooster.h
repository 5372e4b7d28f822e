// A bare engine booster whose shot only writes a line to standard output; no booster type
// creates it. Useful to try the bar's plumbing by hand.
#pragma once

#include "collapse/Boosters/KVBooster.h"
#include "collapse/Boosters/KVBoosterPlay.h"

namespace korvane::glazons {

class DummyBooster : public collapse::Booster
{
public:
    DummyBooster();
    std::shared_ptr<collapse::BoardEvent> triggerEvent() override;
    void notifyPieceDestroyed(const collapse::Piece* piece) override;
};

class DummyBoosterEvent : public collapse::BoosterEvent
{
public:
    static EventType s_type;
    using BoosterEvent::BoosterEvent;

    void doEvent() override;
    const EventType* getEventType() const override;
};

} // namespace korvane::glazons
