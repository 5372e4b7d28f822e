// A dinosaur walks to a neighbouring cell, eats what stood there and lays an egg where it was.
#pragma once

#include "collapse/KVBoardEvent.h"

#include <memory>

namespace korvane::collapse {
class Piece;
}

namespace korvane::glazons {

class DinoPiece;

class DinoMoveEvent : public collapse::BoardEvent
{
public:
    static EventType s_type;

    // A null dino is accepted and makes doEvent do nothing. The destination has to differ from the
    // location, or the egg would take the dinosaur's place.
    DinoMoveEvent(collapse::BoardDataModel* model, const collapse::Point& location, DinoPiece* dino,
                  const collapse::Point& destination);

    void doEvent() override;
    void notifyDelegate(collapse::BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    int getScore() const override;

    DinoPiece* getDino() const { return m_dino; }
    // Null until doEvent has carried out the move.
    std::shared_ptr<collapse::Piece> getNewEgg() const { return m_newEgg; }
    const collapse::Point& getDestination() const { return m_destination; }
    bool hasMoved() const { return m_moved; }

private:
    // Not owned, so the piece must stay alive until doEvent, which takes a shared pointer from it;
    // it must therefore already be held by one.
    DinoPiece* m_dino;
    std::shared_ptr<collapse::Piece> m_newEgg;
    collapse::Point m_destination;
    bool m_moved = false;
};

} // namespace korvane::glazons
