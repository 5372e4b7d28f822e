// One shot of the start-of-level cannon: one random eligible piece gets a line powerup or a
// two-stage boxer. Uses no move.
#pragma once

#include "collapse/KVPlay.h"

namespace korvane::glazons {

class StartupBoosterPlay : public collapse::Play
{
public:
    static EventType s_type;

    StartupBoosterPlay();

    void doEvent() override;
    void notifyDelegate(collapse::BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    bool canPlay() override;
};

} // namespace korvane::glazons
