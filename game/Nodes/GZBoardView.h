// The game's board view: 64-point tiles with the board's used area centred on the view's origin,
// the game's tiles and piece nodes, falls under gravity through off-board entries and warps, the
// coloured score pops, the stencil of the board's outline, the booster dimming, the punk cubes'
// idle and the nearest-tile touch selection with the first level's forced move.
#pragma once

#include "levelnodes/Views/KVBoardView.h"

#include <memory>
#include <vector>

namespace korvane::glazons {

class BoosterBarController;

class BoardView : public levelnodes::BoardView
{
public:
    static constexpr float kTileSize = 64.0f;
    static constexpr float kFallAcceleration = 4000.0f;
    static constexpr float kWarpPieceScale = 0.8f;
    static constexpr float kScorePopFontSize = 28.0f;
    static constexpr const char* kScorePopFont = "fonts/HirukoBlack.ttf";
    static constexpr const char* kHighlightPiecesName = "highlightPiecesBack";
    static constexpr float kPunkIdleInterval = 5.0f;

    // Null when the initialisation fails.
    static BoardView* create();

    bool init() override;
    void enableUI() override;
    void disableTouches() override;
    void boardRestarting() override;
    stage::Vector2 boardTilePosition(const collapse::Point& location) override;
    levelnodes::BoardTile* createBoardTile(std::shared_ptr<collapse::Cell> cell) override;
    levelnodes::PieceNode* createPiece() override;
    void movePieces(const std::vector<collapse::PieceMovement*>& movements, Completion done) override;
    void popScore(std::shared_ptr<collapse::BoardEvent> event, const stage::Rgb& colour) override;
    void popScore(std::shared_ptr<collapse::BoardEvent> event, int type) override;
    void setupForcedTutorial() override;
    void highlightBoard() override;
    void cancelHighlightBoard() override;
    void highlightPieces() override;
    void cancelHighlightPieces() override;
    void setPieceClippingNode() override;
    void setTouchHandler() override;
    void setupBoardAnimations() override;
    levelnodes::SuggestionsController* createSuggestionsController() override;

    void cellLocationsSelected(const std::vector<collapse::Point>& locations) override;
    std::vector<collapse::Point> getSelectedCellLocations(const stage::Vector2& worldPoint) override;
    std::vector<collapse::Point> getSelectedCellLocations(stage::Touch* touch) override;

    // A landed piece finished its bounce: the game's board controller may complete its turn.
    virtual void landedPieceBouncedBack();

    void calculateBoardOffset();
    bool isValidForcedMove(const collapse::Point& location);
    void runPunkAnimation();
    levelnodes::PieceNode* createNewPieceOnBoard(const collapse::Point& location, std::shared_ptr<collapse::Piece> piece);

    stage::Vector2 getBoardOffset() const { return {m_offsetX, m_offsetY}; }
    int getPendingMovements() const { return m_pending; }

    const char* className() const override { return "glazons::BoardView"; }

protected:
    // The two cells of the hint shown now; empty while there is none. The forced first move limits
    // the touches to them.
    virtual std::vector<collapse::Point> currentHintCells() const;

private:
    struct WarpPassage;

    // The booster bar of the game's level controller behind the board controller; null without one.
    BoosterBarController* boosterBar() const;

    void moveToOffBoardCell(levelnodes::PieceNode* node, collapse::PieceMovement* movement);
    void moveFromOffBoardCell(levelnodes::PieceNode* node, collapse::PieceMovement* movement);
    void moveToWarpEntry(levelnodes::PieceNode* node, std::shared_ptr<WarpPassage> passage);
    void moveFromWarpExit(levelnodes::PieceNode* node, std::shared_ptr<WarpPassage> passage);
    void fall(levelnodes::PieceNode* node, collapse::PieceMovement* movement);
    void landed();
    void playCellAnimation(const collapse::Point& location);

    std::vector<collapse::PieceMovement*> m_movements;
    int m_pending = 0;
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
    Completion m_movesDone;
};

// Tells the view that a landed piece bounced back, when it is the game's board view.
inline void landedPieceBouncedBack(levelnodes::BoardView* view)
{
    if (auto* gameView = dynamic_cast<BoardView*>(view))
        gameView->landedPieceBouncedBack();
}

} // namespace korvane::glazons
