// Launches every piece of one type; without a type set, the most common one on the board.
#pragma once

#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/KVPowerupEvent.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace korvane::collapse {

class Piece;

class TriggerColorBombPowerupEvent : public PowerupEvent
{
public:
    static EventType s_type;

    explicit TriggerColorBombPowerupEvent(const Point& location);

    void doEvent() override;
    const EventType* getEventType() const override;
    std::string getDescription() override;

    int32_t getPieceType() const { return m_pieceType; }
    // A swap with a plain piece targets that piece's type.
    void setPieceType(int32_t type) { m_pieceType = type; }

protected:
    int32_t m_pieceType = Piece::kNoType;
};

} // namespace korvane::collapse
