// A dinosaur egg (dino count 1) or a dinosaur (above 1). Neither falls; both stand until a launch.
#pragma once

#include "game/DataModels/Board/GZPiece.h"

#include <vector>

namespace korvane::glazons {

class BoardDataModel;

class DinoPiece : public Piece
{
public:
    static constexpr int kPieceAttributeEggValue = 1;
    static constexpr int kPieceAttributeDinoValue = 2;

    explicit DinoPiece(const collapse::PieceDescription& description);
    DinoPiece(int colour, ProtoPiece* colourDefinition, int dinoCount);

    bool isMatchable() override;
    bool isSwappable() override;
    bool canScramble() override;
    bool canFreeze() override;
    bool isPowerupStopper() override;
    EventList eventsForLaunch(const collapse::Point& at, const collapse::Powerup::Type* cause) override;
    EventList eventsForNeighborMatch(collapse::Match* match) override;
    void derivedEventsForLaunch(const collapse::Point& at, const collapse::Powerup::Type* cause,
                                EventList& events) override;
    bool isDino() override;
    bool canBePaused() override;

    void hatch();
    void takeDamage();
    bool isDead() const;
    int getDinoCounter() const;
    bool isInDinoState() const;
    bool isInEggState() const;
    // The neighbouring points it may walk to (or hatch towards), shuffled when there are several.
    std::vector<collapse::Point> findPlacesToMove(BoardDataModel* model);
};

} // namespace korvane::glazons
