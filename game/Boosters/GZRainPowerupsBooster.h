// The cannon that rains powerups: when it fires, as many pieces of its own piece type as its
// level's "power" get the powerup of its "type". It picks its targets itself, at random, and keeps
// them while they stay valid.
#pragma once

#include "collapse/DataModels/Board/KVBoardArray.h"
#include "game/Boosters/GZBooster.h"
#include "game/Boosters/GZBoosterPowerupEvent.h"

namespace korvane::collapse {
class Cell;
class Powerup;
} // namespace korvane::collapse

namespace korvane::glazons {

class ProtoPiece;

class RainPowerupsBooster : public Booster
{
public:
    RainPowerupsBooster(ProtoBooster* definition, int barPosition);

    static bool isPieceTargetable(const std::shared_ptr<collapse::Piece>& piece, const ProtoPiece* colour);
    static bool isCellTargetable(const std::shared_ptr<collapse::Cell>& cell);
    // That very object, not an equal one: a refilled piece of the same type is another target.
    static bool isPieceOnBoard(const std::shared_ptr<collapse::Piece>& piece,
                               const collapse::BoardArray<std::shared_ptr<collapse::Piece>>& pieces);

    bool recalculateTargets(const std::shared_ptr<collapse::BoardState>& state) override;
    std::shared_ptr<collapse::BoardEvent> triggerEvent() override;

    // The powerup that this cannon's "type" rains; null for another type.
    std::shared_ptr<collapse::Powerup> createPowerup() const;

private:
    bool removeInvalidTargets(const std::shared_ptr<collapse::BoardState>& state);
    bool addTargets(const std::shared_ptr<collapse::BoardState>& state, size_t count);
};

class RainPowerupsBoosterEvents : public BoosterPowerupEvent
{
public:
    static EventType s_type;
    using BoosterPowerupEvent::BoosterPowerupEvent;

    // Brings the cannon's targets up to date on the board being played before raining on them.
    void doEvent() override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
};

} // namespace korvane::glazons
