// A cannon of the game's booster bar: charged by launched pieces of its piece type, fired by the
// level scene once ready, then moved on to its next level. Always held by a shared pointer.
#pragma once

#include "collapse/Boosters/KVBooster.h"
#include "game/Boosters/GZBoosterState.h"

#include <memory>
#include <vector>

namespace korvane::glazons {

class LevelController;
class ProtoBooster;
class ProtoBoosterLevel;

class Booster : public collapse::Booster
{
public:
    Booster(bool hasPieceTargets, ProtoBooster* definition, int barPosition);
    ~Booster() override;

    std::shared_ptr<collapse::BoardEvent> triggerEvent() override;
    void notifyPieceDestroyed(const collapse::Piece* piece) override;
    // Aiming: the player's chosen points; this base refuses them.
    virtual bool setUserSelectedLocations(const std::vector<collapse::Point>& points);

    std::shared_ptr<BoosterState> getState() const { return m_state; }
    // Null when the definition lacks the state's level.
    ProtoBoosterLevel* getCurrentLevel() const;

    // A new state when the piece charged the cannon; null (and no change) otherwise.
    std::shared_ptr<BoosterState> notifyPieceLaunched(collapse::Piece* piece);
    void incrementPieceCount();
    void resetState(int level);
    // A bought charge.
    void activateBooster();
    // Shortens the current charge so that `remaining` pieces are still needed.
    void setRemainingMatchCount(int remaining);
    // After a shot: the next level of the chain, or the same one at the chain's end.
    void incrementLevelAndReset();

    ProtoBooster* getDefinition() const { return m_definition; }
    int getBarPosition() const { return m_barPosition; }
    bool needsUserSelectPieces() const { return m_needsUserSelectPieces; }
    void setNeedsUserSelectPieces(bool needs) { m_needsUserSelectPieces = needs; }
    LevelController* getLevelController() const { return m_levelController; }
    void setLevelController(LevelController* controller) { m_levelController = controller; }

protected:
    // The "match_count" of the current level; 0 when the definition lacks the level.
    int currentMatchCount() const;
    void replaceState(int level, int pieceCount, bool ready);

    ProtoBooster* m_definition;
    std::shared_ptr<BoosterState> m_state;
    LevelController* m_levelController = nullptr;
    int m_barPosition;
    bool m_needsUserSelectPieces = false;
};

} // namespace korvane::glazons
