// Places a new powerup on a piece; when the piece still carries an unused one, that one fires
// first and its trigger places the new one when it is done.
#pragma once

#include "collapse/KVBoardEvent.h"

#include <memory>

namespace korvane::collapse {

class Piece;
class Powerup;

class AddPowerupEvent : public BoardEvent
{
public:
    static EventType s_type;

    // Gives no score unless its maker turns givesScore on.
    AddPowerupEvent(std::shared_ptr<Piece> piece, const Point& location, std::shared_ptr<Powerup> powerup,
                    bool launchCell);

    void prepareForUse() override;
    void doEvent() override;
    void notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    int getScore() const override;

    std::shared_ptr<Piece> getPiece() const { return m_piece; }
    std::shared_ptr<Powerup> getPowerup() const { return m_powerup; }
    bool getLaunchCell() const { return m_launchCell; }

protected:
    std::shared_ptr<Piece> m_piece;
    std::shared_ptr<Powerup> m_powerup;
    bool m_launchCell;
};

} // namespace korvane::collapse
