// The hit on one board position, carrying the powerup kind that caused it.
#pragma once

#include "collapse/KVBoardEvent.h"
#include "collapse/KVPowerup.h"

namespace korvane::collapse {

class Piece;

class LaunchEvent : public BoardEvent
{
public:
    static EventType s_type;

    // The cause is the neutral Powerup::s_type.
    explicit LaunchEvent(const Point& location);

    void doEvent() override;
    void notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;

    const Powerup::Type* getLaunchCauseType() const { return m_launchCause; }
    void setLaunchCauseType(const Powerup::Type* cause) { m_launchCause = cause; }
    std::shared_ptr<Piece> getPiece() const { return m_piece; }

protected:
    std::shared_ptr<Piece> m_piece;
    const Powerup::Type* m_launchCause = &Powerup::s_type;
};

} // namespace korvane::collapse
