// Between moves every conveyor carries its piece one step in its direction, all at the same time.
#pragma once

#include "collapse/KVBoardEvent.h"

#include <memory>
#include <utility>
#include <vector>

namespace korvane::collapse {

class Cell;
class Piece;

class ConveyorsMovementEvent : public BoardEvent
{
public:
    static EventType s_type;
    using PieceMove = std::pair<std::shared_ptr<Piece>, Point>;

    explicit ConveyorsMovementEvent(std::vector<Cell*> conveyors);

    // The step of a conveyor code; up is +1 in y. Unknown codes do not move.
    virtual Point getConveyorDirection(int code);

    void doEvent() override;
    void notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    int getScore() const override;

    const std::vector<Cell*>& getConveyorCells() const { return m_conveyorCells; }
    const std::vector<Point>& getSources() const { return m_sources; }
    const std::vector<PieceMove>& getMoves() const { return m_moves; }

private:
    std::vector<Cell*> m_conveyorCells;
    std::vector<Point> m_sources;
    std::vector<PieceMove> m_moves;
};

} // namespace korvane::collapse
