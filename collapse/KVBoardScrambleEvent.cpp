/*
 * Shuffles the pieces that may be scrambled and packs the accepted arrangement into a play.
 * scrambleBoard tries arrangements directly on the live state, asks the model whether each one is
 * a viable start, then restores the old positions before it hands the movements to
 * boardDeltaForPlay. The accepted shuffle therefore reaches the board through doEvent, which
 * applies the stored movements.
 */
#include "collapse/KVBoardScrambleEvent.h"

#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/KVBoardDelta.h"
#include "platform/system/Random.h"

#include <numeric>

namespace korvane::collapse {

BoardEvent::EventType BoardScrambleEvent::s_type = 0;

BoardScrambleEvent::BoardScrambleEvent(std::vector<PieceMovement> movements) : m_movements(std::move(movements)) {}

// All pieces are taken first, so that pieces trading places do not overwrite each other.
void BoardScrambleEvent::doEvent()
{
    if (m_model == nullptr)
        return;
    std::shared_ptr<BoardState> state = m_model->getState();
    std::vector<std::shared_ptr<Piece>> taken;
    taken.reserve(m_movements.size());
    for (const PieceMovement& movement : m_movements)
        taken.push_back(state->pieceAt(movement.from));
    for (size_t i = 0; i < m_movements.size(); ++i)
        state->setPieceAt(taken[i], m_movements[i].to);
}

void BoardScrambleEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* BoardScrambleEvent::getEventType() const { return &s_type; }

std::string BoardScrambleEvent::getDescription()
{
    return "BoardScramble  - size : " + std::to_string(m_movements.size());
}

bool BoardScrambleEvent::canPlay() { return true; }

std::shared_ptr<BoardDelta> scrambleBoard(BoardDataModel& model)
{
    std::shared_ptr<BoardState> state = model.getState();
    if (state == nullptr)
        return nullptr;
    std::vector<Point> points;
    std::vector<std::shared_ptr<Piece>> pieces;
    const int width = state->getWidth();
    const int count = width * state->getHeight();
    for (int i = 0; i < count; ++i)
    {
        // Row by row: with a width of 5, index 7 is the point (2, 1).
        Point p(i % width, i / width);
        std::shared_ptr<Piece> piece = state->pieceAt(p);
        std::shared_ptr<Cell> cell = state->cellAt(p);
        // A piece or cell that refuses is left out of both lists, so it stays put and no shuffled
        // piece can land on it.
        if (piece != nullptr && piece->canScramble() && cell != nullptr && cell->canScramble())
        {
            points.push_back(p);
            pieces.push_back(piece);
        }
    }
    std::vector<size_t> order(points.size());
    std::iota(order.begin(), order.end(), size_t(0));

    auto putBack = [&]() {
        for (size_t i = 0; i < pieces.size(); ++i)
            state->setPieceAt(pieces[i], points[i]);
    };
    for (int attempt = 0; attempt < kMaxScrambleTries; ++attempt)
    {
        platform::random::shuffle(order.begin(), order.end());
        // order is a permutation of the collected points, so each of them is written exactly once
        // per attempt and none keeps a stale piece. With order {2, 0, 1}, piece 0 goes to
        // points[2].
        for (size_t i = 0; i < pieces.size(); ++i)
            state->setPieceAt(pieces[i], points[order[i]]);
        if (!model.isViableStartState())
            continue;
        std::vector<PieceMovement> movements;
        movements.reserve(pieces.size());
        for (size_t i = 0; i < pieces.size(); ++i)
            movements.emplace_back(points[i], points[order[i]], false, std::vector<Point>(), std::vector<Point>(),
                                   Point::NULL_POINT);
        // doEvent reads each piece at its from point, so the old arrangement must be back before
        // the play is computed.
        putBack();
        return model.boardDeltaForPlay(std::make_shared<BoardScrambleEvent>(std::move(movements)));
    }
    // The screen still shows the old arrangement; the model must agree with it.
    putBack();
    return nullptr;
}

} // namespace korvane::collapse
