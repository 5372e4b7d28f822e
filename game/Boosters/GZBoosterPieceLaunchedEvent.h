// Tells the booster bar's cannons, during the replay, that a piece was launched, so that the
// cannon of its colour charges.
#pragma once

#include "collapse/KVBoardEvent.h"

namespace korvane::collapse {
class Piece;
}

namespace korvane::glazons {

class BoosterPieceLaunchedEvent : public collapse::BoardEvent
{
public:
    static EventType s_type;

    BoosterPieceLaunchedEvent(collapse::Piece* piece, const collapse::Point& location);

    void doEvent() override;
    void notifyDelegate(collapse::BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;

    collapse::Piece* getPiece() const { return m_piece; }

private:
    collapse::Piece* m_piece;
};

} // namespace korvane::glazons
