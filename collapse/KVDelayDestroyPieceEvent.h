// A destruction queued for a later wave; it follows its piece to wherever it stands then.
#pragma once

#include "collapse/KVDestroyPieceEvent.h"

#include <memory>

namespace korvane::collapse {

class Piece;

class DelayDestroyPieceEvent : public DestroyPieceEvent
{
public:
    static EventType s_type;

    DelayDestroyPieceEvent(std::shared_ptr<Piece> piece, const Point& location);

    void prepareForUse() override;
    const EventType* getEventType() const override;

    std::shared_ptr<Piece> getPiece() const { return m_piece; }

private:
    std::shared_ptr<Piece> m_piece;
};

} // namespace korvane::collapse
