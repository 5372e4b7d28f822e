// A cannon of the game's booster bar: charged by launched pieces of its piece type, fired by the
// level scene once ready, then moved on to its next level. Always held by a shared pointer.
#pragma once

#include "collapse/Boosters/KVBooster.h"
#include "game/Boosters/GZBoosterState.h"

#include <functional>
#include <memory>
#include <vector>

namespace korvane::levelnodes {
class BoardView;
class PieceNode;
} // namespace korvane::levelnodes

namespace korvane::collapse {
class Cell;
}

namespace korvane::glazons {

class LevelController;
class ProtoPiece;
class TutorialNodeController;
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
    // The player starts and stops aiming: the board darkens behind the pieces that may be chosen.
    virtual void selectingStarted();
    virtual void selectingEnded();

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
    std::shared_ptr<TutorialNodeController> getTutorialBubble() const { return m_tutorialBubble; }
    const std::vector<std::shared_ptr<collapse::Piece>>& getHighlightedPieces() const { return m_highlightedPieces; }
    void setLevelController(LevelController* controller) { m_levelController = controller; }

protected:
    // The "match_count" of the current level; 0 when the definition lacks the level.
    int currentMatchCount() const;
    void replaceState(int level, int pieceCount, bool ready);
    // The level scene's board view, reached through the level controller; null before level start.
    levelnodes::BoardView* getBoardView() const;
    // The piece definition of this cannon's "piece"; null when unknown.
    const ProtoPiece* colourDefinition() const;
    // Whether the piece's type is this cannon's colour.
    bool hasBoosterColour(const collapse::Piece& piece) const;
    // The board state's piece and cell at a point; none outside its grid.
    std::shared_ptr<collapse::Piece> pieceAt(const collapse::Point& p) const;
    std::shared_ptr<collapse::Cell> cellAt(const collapse::Point& p) const;
    // The tutorial bubble of an aimed cannon: the data-store counter under the key picks the text
    // and counts the showings; nothing once it reached the number of texts.
    void showAimingTutorial(const char* counterKey, const std::vector<const char*>& texts);
    void hideAimingTutorial();
    // The piece node showing the piece in the board view; null when none does.
    levelnodes::PieceNode* pieceNodeFor(const std::shared_ptr<collapse::Piece>& piece) const;
    // The pieces a player may aim at, row by row, raised above the darkened board: pulsing, or
    // showing their diagonal arrows; and all of them lowered again, in the same order.
    enum class Highlight { Pulse, Diagonals };
    void highlightPieces(const std::function<bool(const collapse::Point&)>& selectable, Highlight look);
    void unhighlightPieces(Highlight look);

    std::vector<std::shared_ptr<collapse::Piece>> m_highlightedPieces;

    ProtoBooster* m_definition;
    std::shared_ptr<BoosterState> m_state;
    LevelController* m_levelController = nullptr;
    int m_barPosition;
    bool m_needsUserSelectPieces = false;
    // Shown while the player aims, the first times.
    std::shared_ptr<TutorialNodeController> m_tutorialBubble;
};

} // namespace korvane::glazons
