// Removes the piece at the location from the board.
#pragma once

#include "collapse/KVBoardEvent.h"
#include "collapse/KVPowerup.h"

namespace korvane::collapse {

// doEvent reads m_location when it runs, so a subclass can move the target in prepareForUse and
// inherit the removal unchanged.
class DestroyPieceEvent : public BoardEvent
{
public:
    static EventType s_type;

    explicit DestroyPieceEvent(const Point& location);
    DestroyPieceEvent(const Point& location, const Powerup::Type* cause);

    void doEvent() override;
    void notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    int getScore() const override;

    const Powerup::Type* getCause() const { return m_cause; }

protected:
    // Stays null with the one-argument constructor; doEvent then leaves m_givesScore as it is.
    const Powerup::Type* m_cause = nullptr;
};

} // namespace korvane::collapse
