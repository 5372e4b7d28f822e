// The board's node on the level screen: one tile per cell and one piece node per piece, both
// indexed by board location; it animates the falls the play driver reports, routes swaps and other
// plays to the board controller, and answers the touch handler. The game's board view supplies the
// tile positions, the tile and piece classes, the touch handler and the hint controller.
#pragma once

#include "collapse/DataModels/Board/KVPoint.h"
#include "levelnodes/Controllers/KVBoardTouchHandlerDelegate.h"
#include "platform/stage/Geometry.h"
#include "platform/stage/Node.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace stage {
class ClippingNode;
}

namespace korvane::collapse {
class BoardEvent;
class Cell;
class MatchBoardModel;
class Piece;
class PieceMovement;
class Play;
}

namespace korvane::economy {
class Resource;
}

namespace korvane::levelnodes {

class BoardController;
class BoardTile;
class BoardTouchHandler;
class PieceNode;
class SuggestionsController;

class BoardView : public stage::Node, public BoardTouchHandlerDelegate
{
public:
    using Completion = std::function<void()>;
    using PlayCompletion = std::function<void(bool)>;

    // The z-orders of the board layer's children.
    static constexpr int kLowerDecorationZOrder = 0;
    static constexpr int kTileZOrder = 1;
    static constexpr int kClippedPieceZOrder = 2;
    static constexpr int kUnclippedPieceZOrder = 3;
    static constexpr int kUpperDecorationZOrder = 4;
    static constexpr int kScramblingZOrder = 5;
    // A fall accelerates at this many points per second squared.
    static constexpr float kFallAcceleration = 5000.0f;

    BoardView() = default;
    ~BoardView() override;

    // The touch handler, the board layer with its six layers, the hint controller.
    bool init() override;

    virtual void enableUI();
    virtual void disableTouches();
    virtual void boardRestarting() {}
    // The centre of a location's tile, in the view's coordinates.
    virtual stage::Vector2 boardTilePosition(const collapse::Point& location) = 0;
    virtual BoardTile* createBoardTile(std::shared_ptr<collapse::Cell> cell) = 0;
    virtual PieceNode* createPiece();
    // Completion runs once, after the last fall, with the nodes re-indexed.
    virtual void movePieces(const std::vector<collapse::PieceMovement*>& movements, Completion done);
    virtual void popScore(std::shared_ptr<collapse::BoardEvent> event, const stage::Rgb& colour)
    {
        (void)event;
        (void)colour;
    }
    virtual void popScore(std::shared_ptr<collapse::BoardEvent> event, int colour)
    {
        (void)event;
        (void)colour;
    }
    virtual void setCanEnableUIOnFinish(bool canEnable) { m_canEnableUIOnFinish = canEnable; }
    virtual void setupForcedTutorial() {}
    virtual void completeForcedTutorial() { m_forcedTutorialActive = false; }
    virtual void highlightBoard() {}
    virtual void cancelHighlightBoard() {}
    virtual void highlightPieces() {}
    virtual void cancelHighlightPieces() {}
    // The generic stencil is empty; the game gives the shape of the board.
    virtual void setPieceClippingNode();
    virtual void setTouchHandler() = 0;
    virtual void setupBoardAnimations() {}
    virtual SuggestionsController* createSuggestionsController() = 0;

    std::shared_ptr<BoardController> getController() const { return m_controller; }
    const std::map<collapse::Point, PieceNode*>& getPieceNodes() const { return m_pieceNodes; }
    const std::map<collapse::Point, BoardTile*>& getBoardTiles() const { return m_boardTiles; }
    std::shared_ptr<collapse::MatchBoardModel> getBoardModel() const { return m_boardModel; }
    BoardTouchHandler* getTouchHandler() const { return m_touchHandler; }
    SuggestionsController* getSuggestionsController() const { return m_suggestionsController; }
    // Ends the hints while the nodes around the board still stand: the hints' nodes may live
    // outside the board view, and a parent being destroyed must not see them leave.
    void releaseSuggestionsController();
    float getCellSize() const { return m_cellSize; }
    bool canEnableUIOnFinish() const { return m_canEnableUIOnFinish; }
    bool isForcedTutorialActive() const { return m_forcedTutorialActive; }

    bool existsCell(const collapse::Point& location) const;
    // Null for a location without a tile.
    BoardTile* getCell(const collapse::Point& location) const;
    bool existsPieceAtLocation(const collapse::Point& location) const;
    // Null (after a failed check) for a location without a node.
    PieceNode* getPiece(const collapse::Point& location) const;
    void setPiece(PieceNode* node, const collapse::Point& location);
    PieceNode* addPiece(const collapse::Point& location, std::shared_ptr<collapse::Piece> piece, bool clipped);
    // Does nothing for a location without a node.
    void removePieceAtLocation(const collapse::Point& location);
    void moveSinglePiece(std::shared_ptr<collapse::Piece> piece, const collapse::Point& location);
    void setPieces(const std::vector<collapse::PieceMovement*>& movements);
    void addBoardTile(const collapse::Point& location);
    void resetBoard(std::shared_ptr<collapse::MatchBoardModel> model);

    void swapPieces(const collapse::Point& from, const collapse::Point& to, Completion done);
    void submitPlay(std::shared_ptr<collapse::Play> play, PlayCompletion done);
    void finishMove();

    void movePieceIntoScramblingNode(PieceNode* node);
    void movePiecesIntoScramblingNode(const std::vector<collapse::PieceMovement*>& movements);
    void movePieceToClippingNode(PieceNode* node);
    void movePieceOutOfClippingNode(PieceNode* node);

    // Replays the event's children through the play driver, inside a presentation's animation.
    void processAllChildren(const std::shared_ptr<collapse::BoardEvent>& event);
    // The touch handler only; the hints are left as they are.
    void setPieceTouchEnabled(bool enabled);
    // Puts the start-up booster's powerup on a random piece that the level file does not fix.
    void addStartupBooster(const economy::Resource& resource);

    stage::Node* getBoardLayer() const { return m_boardLayer; }
    stage::Node* getLowerDecorationLayer() const { return m_lowerDecorationLayer; }
    stage::Node* getTileLayer() const { return m_tileLayer; }
    stage::Node* getUnclippedPieceLayer() const { return m_unclippedPieceLayer; }
    stage::ClippingNode* getClippedPieceLayer() const { return m_clippedPieceLayer; }
    stage::Node* getScramblingLayer() const { return m_scramblingLayer; }
    stage::Node* getUpperDecorationLayer() const { return m_upperDecorationLayer; }

    const char* className() const override { return "BoardView"; }

protected:
    // Moves a node between layers, keeping it alive; a node without a parent stays where it is.
    void moveNodeToLayer(stage::Node* node, stage::Node* layer);

    std::shared_ptr<BoardController> m_controller;
    stage::Node* m_boardLayer = nullptr;
    stage::Node* m_lowerDecorationLayer = nullptr;
    stage::Node* m_tileLayer = nullptr;
    stage::Node* m_unclippedPieceLayer = nullptr;
    stage::ClippingNode* m_clippedPieceLayer = nullptr;
    stage::Node* m_scramblingLayer = nullptr;
    stage::Node* m_upperDecorationLayer = nullptr;
    std::shared_ptr<collapse::MatchBoardModel> m_boardModel;
    std::map<collapse::Point, BoardTile*> m_boardTiles;
    std::map<collapse::Point, PieceNode*> m_pieceNodes;
    BoardTouchHandler* m_touchHandler = nullptr;
    float m_cellSize = 0.0f;
    bool m_canEnableUIOnFinish = true;
    bool m_forcedTutorialActive = false;
    // Every piece node added starts its dance; nothing sets it at present.
    bool m_dancing = false;
    SuggestionsController* m_suggestionsController = nullptr;
};

} // namespace korvane::levelnodes
