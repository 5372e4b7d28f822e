// Shields a piece from launches (release false) or lets the next launch destroy it (release true).
#pragma once

#include "collapse/KVBoardEvent.h"

#include <memory>

namespace korvane::collapse {

class Piece;

class ProtectPieceEvent : public BoardEvent
{
public:
    static EventType s_type;

    ProtectPieceEvent(std::shared_ptr<Piece> piece, const Point& location, bool release);

    void prepareForUse() override;
    void doEvent() override;
    void notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;

    std::shared_ptr<Piece> getPiece() const { return m_piece; }
    bool getRelease() const { return m_release; }

private:
    std::shared_ptr<Piece> m_piece;
    bool m_release;
};

} // namespace korvane::collapse
