// The game's piece: a coloured piece that may be magic (inside a punk cube), a dinosaur or egg, or
// one half of a climber, and that special pieces can pause.
#pragma once

#include "collapse/DataModels/Board/KVPiece.h"

#include <string>
#include <typeinfo>

namespace korvane::glazons {

class ProtoClimber;
class ProtoPiece;

class Piece : public collapse::Piece
{
public:
    static const std::string kPieceAttributeMagic;
    static const std::string kPieceAttributeDino;
    static const std::string kPieceAttributeClimberNeighbor;

    explicit Piece(int colour);
    Piece(const collapse::PieceDescription& description, int colour);

    bool isSwappable() override;
    bool canScramble() override;
    bool canFreeze() override;
    bool canAcceptWagglePowerup() override;
    void derivedEventsForLaunch(const collapse::Point& at, const collapse::Powerup::Type* cause,
                                EventList& events) override;
    EventList eventsForParent(const collapse::BoardEvent* parent) override;
    bool isInsidePunk() override;
    bool canRemovePieceWithBooster() override;

    virtual bool isDino();
    virtual bool isClimber();
    virtual bool canBePaused();
    virtual void setPauseCounter(int count);
    virtual void decrementPauseCounter();
    // Note: 0 counts as paused, so a fresh piece stays still until its first post-move play.
    virtual bool isPaused();

    ProtoPiece* getColourDefinition() const { return m_colourDefinition; }
    ProtoClimber* getClimberDefinition() const { return m_climberDefinition; }
    int getClimberId() const { return m_climberId; }
    int getPauseCounter() const { return m_pauseCounter; }
    bool isMagic() const { return m_magic; }
    // Read once from the piece's description, the only place the counter is set: every move search
    // asks it of every piece, through isSwappable.
    bool isClimberNeighbor() const { return m_climberNeighbor; }

protected:
    void loadDefinitions();

    bool m_climberNeighbor = false;
    ProtoPiece* m_colourDefinition = nullptr;
    ProtoClimber* m_climberDefinition = nullptr;
    int m_climberId = kNoType;
    int m_pauseCounter = 0;
    bool m_magic = false;
};

// The game's piece behind a board piece, or null. Nearly every piece of a board is a plain game
// piece, told apart by its exact type; the scans of every cell in every wave would otherwise pay a
// full dynamic cast for each.
inline Piece* gamePiece(collapse::Piece* piece)
{
    if (piece == nullptr)
        return nullptr;
    if (typeid(*piece) == typeid(Piece))
        return static_cast<Piece*>(piece);
    return dynamic_cast<Piece*>(piece);
}

} // namespace korvane::glazons
