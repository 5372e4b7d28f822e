// The top of a climber; its lower half is the game piece right below it. Climbers rise through the
// board and leave it only at the top.
#pragma once

#include "game/DataModels/Board/GZPiece.h"

namespace korvane::glazons {

class BoardDataModel;

class ClimberPiece : public Piece
{
public:
    explicit ClimberPiece(const collapse::PieceDescription& description);

    bool isMatchable() override;
    bool isSwappable() override;
    bool canScramble() override;
    bool canFreeze() override;
    EventList eventsForNeighborMatch(collapse::Match* match) override;
    void derivedEventsForLaunch(const collapse::Point& at, const collapse::Powerup::Type* cause,
                                EventList& events) override;
    bool canRemovePieceWithBooster() override;

    void decreaseMovement() { --m_moveCounter; }
    // Draws the next move counter.
    void playFinished();
    // What the climber does after a move: at most one climb.
    EventList getPostPlayEvents(BoardDataModel* model);

    int getHealth() const { return m_health; }
    int getMoveCounter() const { return m_moveCounter; }

private:
    int m_health = 0;
    int m_moveCounter = 0;
};

} // namespace korvane::glazons
