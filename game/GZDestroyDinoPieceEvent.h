// A launched dinosaur or egg leaves the board.
#pragma once

#include "collapse/KVDestroyPieceEvent.h"

namespace korvane::glazons {

class DestroyDinoPieceEvent : public collapse::DestroyPieceEvent
{
public:
    static EventType s_type;

    // The cause is kept as a bare pointer, so what it points to must outlive the event.
    DestroyDinoPieceEvent(const collapse::Point& location, const collapse::Powerup::Type* cause);

    void doEvent() override;
    void notifyDelegate(collapse::BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    int getScore() const override;

    // Returns the constructor's pointer unchanged, null included; test it before use.
    const collapse::Powerup::Type* getLaunchCause() const { return m_launchCause; }

private:
    // Not owned: the event neither copies nor frees it.
    const collapse::Powerup::Type* m_launchCause;
};

} // namespace korvane::glazons
