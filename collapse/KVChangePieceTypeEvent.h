// Recolours a piece.
#pragma once

#include "collapse/KVBoardEvent.h"

#include <memory>

namespace korvane::collapse {

class Piece;

class ChangePieceTypeEvent : public BoardEvent
{
public:
    static EventType s_type;

    // The piece is not looked up at the location, so the caller must pass two that belong
    // together.
    ChangePieceTypeEvent(std::shared_ptr<Piece> piece, const Point& location, int newType);

    void doEvent() override;
    void notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;

    std::shared_ptr<Piece> getPiece() const { return m_piece; }
    int getNewType() const { return m_newType; }

private:
    // Shared ownership keeps the piece alive even if it leaves the board before doEvent runs.
    std::shared_ptr<Piece> m_piece;
    int m_newType;
};

} // namespace korvane::collapse
