// The shuffle of a board that offers no move: a play whose event carries the piece movements, so
// that the presentation can animate it. It costs no move.
#pragma once

#include "collapse/KVPieceMovement.h"
#include "collapse/KVPlay.h"

#include <memory>
#include <vector>

namespace korvane::collapse {

class BoardDataModel;
class BoardDelta;

class BoardScrambleEvent : public Play
{
public:
    static EventType s_type;

    explicit BoardScrambleEvent(std::vector<PieceMovement> movements);

    void doEvent() override;
    void notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    bool canPlay() override;

    const std::vector<PieceMovement>& getMovements() const { return m_movements; }

private:
    std::vector<PieceMovement> m_movements;
};

// How many arrangements a scramble tries before it gives up.
constexpr int kMaxScrambleTries = 100;

// The board model's scramble: shuffles the pieces that may be scrambled until the model accepts
// the arrangement as a start state, and computes it as a play. Empty when no arrangement was
// viable; the pieces are then where they were before.
std::shared_ptr<BoardDelta> scrambleBoard(BoardDataModel& model);

} // namespace korvane::collapse
