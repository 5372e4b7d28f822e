// At the end of a won level, fires one random piece that carries a powerup; the level flow repeats
// it while such pieces remain. Uses no move.
#pragma once

#include "collapse/KVPlay.h"

namespace korvane::glazons {

class WaggleTriggerPlay : public collapse::Play
{
public:
    static EventType s_type;

    WaggleTriggerPlay();

    // Also picks the piece to launch: a random one that carries a powerup.
    void setModel(collapse::BoardDataModel* model) override;
    void doEvent() override;
    void notifyDelegate(collapse::BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    bool canPlay() override;
};

} // namespace korvane::glazons
