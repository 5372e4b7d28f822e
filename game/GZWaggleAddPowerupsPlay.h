// At the end of a won level, one random eligible piece per remaining move gets a line powerup or a
// two-stage boxer, each scored higher than the one before. Uses no move.
#pragma once

#include "collapse/KVPlay.h"

namespace korvane::glazons {

class WaggleAddPowerupsPlay : public collapse::Play
{
public:
    static EventType s_type;

    explicit WaggleAddPowerupsPlay(const int& count);

    void doEvent() override;
    void notifyDelegate(collapse::BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    bool canPlay() override;

    // Above 0 after the play when there were fewer eligible pieces than moves.
    int getCount() const { return m_count; }

private:
    int m_count;
};

} // namespace korvane::glazons
