/*
 * Puts the board on screen: it builds tiles and pieces, animates the movements of a step, shows
 * scores and highlights, and turns touches into cell locations. movePieces sends a movement down
 * one of three paths, a plain fall, a spawn from off the board or a passage through warps, and
 * each path ends in landed. That method counts the arrivals and, after the last, updates the
 * pieces and calls the completion. Board locations become positions in boardTilePosition, which
 * depends on the offsets from calculateBoardOffset, so these must be computed before tiles are
 * placed.
 */
#include "game/Nodes/GZBoardView.h"

#include "collapse/DataModels/Board/KVBoardDataSource.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVBoardEvent.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVGameDefinition.h"
#include "collapse/KVNewPiece.h"
#include "collapse/KVPieceMovement.h"
#include "collapse/KVSwap.h"
#include "collapse/DataModels/Board/KVCell.h"
#include "game/Controllers/GZBoardController.h"
#include "game/Controllers/GZLevelController.h"
#include "game/Controllers/UI/GZBoosterBarController.h"
#include "game/Controllers/UI/GZSuggestionsController.h"
#include "game/Nodes/GZBoardTile.h"
#include "game/Nodes/GZPieceNode.h"
#include "level/KVLevelId.h"
#include "level/KVLevelManager.h"
#include "levelnodes/Controllers/KVLevelController.h"
#include "levelnodes/Controllers/KVSuggestionsController.h"
#include "levelnodes/Controllers/KVTwoSwapTouchHandler.h"
#include "levelnodes/Views/KVLevelView.h"
#include "platform/stage/Actions.h"
#include "platform/stage/ClippingNode.h"
#include "platform/stage/ColorLayer.h"
#include "platform/stage/Ease.h"
#include "platform/stage/Input.h"
#include "platform/stage/Label.h"
#include "platform/stage/Sprite.h"
#include "utility/KVNumberFormatter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>

namespace korvane::glazons {

namespace {

// One random engine for the punk idle's shuffle, as the standard shuffle wants one.
std::mt19937& shuffleEngine()
{
    // Seeded once, on first use, and kept for later calls.
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

} // namespace

// The points left of one movement's warp passes; each pass takes the last of both lists.
struct BoardView::WarpPassage
{
    collapse::PieceMovement* movement = nullptr;
    std::vector<collapse::Point> entries;
    std::vector<collapse::Point> exits;
    unsigned step = 0;
};

BoardView* BoardView::create() { return stage::create<BoardView>(); }

bool BoardView::init()
{
    if (!levelnodes::BoardView::init())
        return false;
    m_controller = std::make_shared<BoardController>(this);
    collapse::CollapseServiceLocator* locator = collapse::CollapseServiceLocator::peekInstance();
    collapse::GameDefinition* definition = locator != nullptr ? locator->getGameDefinition() : nullptr;
    // A definition of 9 by 8 gives a content size of nine by eight cells. Without a locator or a
    // definition the size is left as it was.
    if (definition != nullptr)
        setContentSize(stage::Size(static_cast<float>(definition->getWidth()) * m_cellSize,
                                   static_cast<float>(definition->getHeight()) * m_cellSize));
    return true;
}

levelnodes::SuggestionsController* BoardView::createSuggestionsController()
{
    // The cell size is set in this hook, so it has to run before anything that measures in cells,
    // such as the content size, the offsets and the tile positions.
    m_cellSize = kTileSize;
    // The hint's tutorial text and its outlines draw into these two.
    stage::Node* tutorialNode = stage::Node::create();
    stage::Node* outlineNode = stage::Node::create();
    addChild(tutorialNode);
    addChild(outlineNode);
    return new SuggestionsController(this, tutorialNode, outlineNode, kTileSize);
}

void BoardView::setTouchHandler()
{
    // The view holds the handler by raw pointer, so the old one is deleted before it is replaced;
    // on the first call a null pointer makes this do nothing.
    delete m_touchHandler;
    m_touchHandler = new levelnodes::TwoSwapTouchHandler(this, {});
    m_touchHandler->setListenerOnNode(this);
}

// The booster bar follows the board: it is switched on here and off in disableTouches, so a change
// to one method needs its match in the other.
void BoardView::enableUI()
{
    levelnodes::BoardView::enableUI();
    if (BoosterBarController* bar = boosterBar())
        bar->setEnabled(true);
}

void BoardView::disableTouches()
{
    levelnodes::BoardView::disableTouches();
    if (BoosterBarController* bar = boosterBar())
        bar->setEnabled(false);
}

// Goes from the board controller to the level controller to the bar and gives null as soon as one
// link is missing, so a board without a level still works.
BoosterBarController* BoardView::boosterBar() const
{
    auto* board = dynamic_cast<BoardController*>(m_controller.get());
    LevelController* level = board != nullptr ? board->getLevelController() : nullptr;
    return level != nullptr ? level->getBoosterBarController() : nullptr;
}

void BoardView::boardRestarting() { calculateBoardOffset(); }

// Must run again whenever the model's bounds change, as boardTilePosition uses the stored offsets.
// With a cell size of 10 and a smallest x of 2, the x offset is 5 - 20 = -15. Without a source the
// minimum counts as 0.
void BoardView::calculateBoardOffset()
{
    const collapse::BoardDataSource* source = m_boardModel ? m_boardModel->getSource() : nullptr;
    const float minX = source != nullptr ? static_cast<float>(source->getMinX()) : 0.0f;
    const float minY = source != nullptr ? static_cast<float>(source->getMinY()) : 0.0f;
    m_offsetX = m_cellSize / 2.0f - minX * m_cellSize;
    m_offsetY = m_cellSize / 2.0f - minY * m_cellSize;
}

// Centres the board on the origin. Columns 2 to 5 make four columns, so with a cell size of 10 and
// an offset of -15, x = 2 lands at (2 - 2) * 10 - 15 = -15 and x = 5 at 15. Without a source the
// column and row counts are zero and no centring takes place.
stage::Vector2 BoardView::boardTilePosition(const collapse::Point& p)
{
    const collapse::BoardDataSource* source = m_boardModel ? m_boardModel->getSource() : nullptr;
    float columns = 0.0f;
    float rows = 0.0f;
    if (source != nullptr)
    {
        columns = static_cast<float>(source->getMaxX() - source->getMinX() + 1);
        rows = static_cast<float>(source->getMaxY() - source->getMinY() + 1);
    }
    return {(static_cast<float>(p.x) - columns / 2.0f) * m_cellSize + m_offsetX,
            (static_cast<float>(p.y) - rows / 2.0f) * m_cellSize + m_offsetY};
}

levelnodes::BoardTile* BoardView::createBoardTile(std::shared_ptr<collapse::Cell> cell)
{
    BoardTile* tile = BoardTile::createWithCell(this, std::move(cell));
    if (tile == nullptr)
        return nullptr;
    tile->setContentSize(stage::Size(m_cellSize, m_cellSize));
    // The tile keeps these two nodes but does not parent them. Once they are in the layers, the
    // tile's honey, moles and upper warp parts have a parent to go into.
    if (tile->getCellLayerNode() != nullptr && getLowerDecorationLayer() != nullptr)
        getLowerDecorationLayer()->addChild(tile->getCellLayerNode());
    if (tile->getDecorationNode() != nullptr && getUpperDecorationLayer() != nullptr)
        getUpperDecorationLayer()->addChild(tile->getDecorationNode());
    return tile;
}

levelnodes::PieceNode* BoardView::createPiece()
{
    PieceNode* node = PieceNode::create();
    if (node != nullptr)
        node->setBoardView(this);
    return node;
}

levelnodes::PieceNode* BoardView::createNewPieceOnBoard(const collapse::Point& location,
                                                        std::shared_ptr<collapse::Piece> piece)
{
    return addPiece(location, std::move(piece), false);
}

// Starts all movements of a step at once and calls the completion after the last one. Each entry
// in the list must lead to one call of landed, or the step would not finish. An empty list
// completes at once.
void BoardView::movePieces(const std::vector<collapse::PieceMovement*>& movements, Completion done)
{
    if (movements.empty())
    {
        if (done)
            done();
        return;
    }
    if (&movements != &m_movements)
        m_movements = movements;
    // Set before the loop, because an entry without a movement or a node calls landed straight
    // away. The count covers such entries too.
    m_pending = static_cast<int>(m_movements.size());
    m_movesDone = std::move(done);
    // Copied: a step started from the completion replaces the view's list.
    const std::vector<collapse::PieceMovement*> list = m_movements;
    for (collapse::PieceMovement* movement : list)
    {
        if (movement == nullptr)
        {
            landed();
            continue;
        }
        // A new piece has no node yet, so one is added at its starting point for the lookup below
        // to find.
        if (auto* newPiece = dynamic_cast<collapse::NewPiece*>(movement))
            addPiece(newPiece->from, newPiece->piece, true);
        auto found = m_pieceNodes.find(movement->from);
        levelnodes::PieceNode* node = found != m_pieceNodes.end() ? found->second : nullptr;
        // A movement without a node must not hold the step up.
        if (node == nullptr)
        {
            landed();
            continue;
        }
        // Warps are checked first, so a movement that also has a spawnEntry takes the warp path
        // and leaves that point unused.
        if (!movement->warpEntries.empty())
        {
            // The callbacks of the passage share this object, which keeps it alive between the
            // steps. It holds copies of both lists because each pass removes a point from them,
            // while the movement keeps its own.
            auto passage = std::make_shared<WarpPassage>();
            passage->movement = movement;
            passage->entries = movement->warpEntries;
            passage->exits = movement->warpExits;
            moveToWarpEntry(node, passage);
        }
        else if (movement->spawnEntry != collapse::Point::NULL_POINT)
            moveToOffBoardCell(node, movement);
        else
            fall(node, movement);
    }
}

// The last leg of every path. A moving piece reports its arrival from here alone, so a new path
// has to end here as well.
void BoardView::fall(levelnodes::PieceNode* node, collapse::PieceMovement* movement)
{
    node->animateToBoardLocationWithGravity(movement->to, kFallAcceleration, movement->sideFill, [this]() { landed(); });
}

void BoardView::moveToOffBoardCell(levelnodes::PieceNode* node, collapse::PieceMovement* movement)
{
    // Hidden while it is taken to spawnEntry, so the piece first appears where its visible fall
    // begins.
    node->setVisible(false);
    node->moveToBoardLocation(movement->spawnEntry, [this, node, movement]() { moveFromOffBoardCell(node, movement); });
}

void BoardView::moveFromOffBoardCell(levelnodes::PieceNode* node, collapse::PieceMovement* movement)
{
    node->setVisible(true);
    fall(node, movement);
}

// Takes the points from the back of the lists. With entries A, B and exits C, D the piece goes in
// at B and out at D, then in at A and out at C, and then falls to its target. If either list is
// empty, the rest of the way is a plain fall.
void BoardView::moveToWarpEntry(levelnodes::PieceNode* node, std::shared_ptr<WarpPassage> passage)
{
    if (passage->entries.empty() || passage->exits.empty())
    {
        fall(node, passage->movement);
        return;
    }
    const collapse::Point entry = passage->entries.back();
    playCellAnimation(entry);
    node->setScale(kWarpPieceScale);
    // The piece falls one row past the entry before it is hidden, and it reappears one row above
    // the exit: an entry at (3, 5) is left at (3, 4), and an exit at (6, 2) is approached from (6,
    // 3).
    node->animateToBoardLocationWithGravity(collapse::Point(entry.x, entry.y - 1), kFallAcceleration,
                                            passage->movement->sideFill, [this, node, passage]() {
                                                node->setVisible(false);
                                                const collapse::Point exit = passage->exits.back();
                                                node->moveToBoardLocation(collapse::Point(exit.x, exit.y + 1),
                                                                          [this, node, passage]() {
                                                                              moveFromWarpExit(node, passage);
                                                                          });
                                            });
}

void BoardView::moveFromWarpExit(levelnodes::PieceNode* node, std::shared_ptr<WarpPassage> passage)
{
    // Has to come before the lists are shortened, as it needs the exit just used.
    playCellAnimation(passage->exits.back());
    // Both lists lose a point together, which keeps entries and exits paired for the next pass.
    passage->entries.pop_back();
    passage->exits.pop_back();
    node->setVisible(true);
    // Undoes the warp scale; a further pass sets it again in moveToWarpEntry.
    node->setScale(1.0f);
    ++passage->step;
    if (passage->entries.empty())
        fall(node, passage->movement);
    else
        moveToWarpEntry(node, passage);
}

void BoardView::playCellAnimation(const collapse::Point& location)
{
    // The tile decides what to play. A location without a tile is passed over.
    if (levelnodes::BoardTile* tile = getCell(location))
        tile->createCellAnimation();
}

// Called once for each movement. With three pending, the first two calls just count down and the
// third finishes the step.
void BoardView::landed()
{
    if (m_pending <= 0 || --m_pending > 0)
        return;
    // A late notice cannot finish this step a second time.
    m_pending = INT_MAX;
    // The piece table is brought up to date before the completion runs, so a step started from
    // there looks up nodes at their new locations.
    setPieces(m_movements);
    // Moved into a local first, because the completion may call movePieces, which stores a new
    // completion in the same member.
    Completion done = std::move(m_movesDone);
    m_movesDone = nullptr;
    if (done)
        done();
}

void BoardView::popScore(std::shared_ptr<collapse::BoardEvent> event, int type)
{
    static const stage::Rgb kColours[] = {{149, 0, 199}, {254, 113, 166}, {139, 211, 10}, {253, 48, 86},
                                          {9, 190, 208},  {255, 199, 0},   {141, 16, 0}};
    // Types 0 to 6 pick a colour from the table; any other value gets plain blue.
    const stage::Rgb colour = type >= 0 && type < 7 ? kColours[type] : stage::Rgb{0, 0, 255};
    popScore(std::move(event), colour);
}

void BoardView::popScore(std::shared_ptr<collapse::BoardEvent> event, const stage::Rgb& colour)
{
    // Shows nothing for a missing event, a zero score, an event that may not give score, or one
    // without a location.
    if (!event || event->getScore() == 0 || !event->canGiveScore() || event->getLocation() == collapse::Point::NULL_POINT)
        return;
    const int multiplier = m_boardModel ? m_boardModel->getScoreMultiplier() : 1;
    // The number shown includes the multiplier: a score of 60 with a multiplier of 2 is shown as
    // 120.
    const std::string text = utility::NumberFormatter().toString(event->getScore() * multiplier);
    stage::Label* label = stage::Label::withFontFile(text, kScorePopFont, kScorePopFontSize);
    if (label == nullptr)
        return;
    label->setTextColor(stage::Rgba{255, 255, 255, 255});
    label->setOutline(stage::Rgba{colour.r, colour.g, colour.b, 255}, 3);
    label->setOpacity(0);
    const stage::Vector2 start = boardTilePosition(event->getLocation());
    label->setPosition(start);
    addChild(label);
    // Runs alongside the rise below. The fades and the pause add up to 0.6 seconds, after which
    // the label removes itself, shortly before the 0.7-second rise would end.
    label->runAction(stage::Sequence::create({stage::FadeIn::create(0.15f), stage::Delay::create(0.3f),
                                              stage::FadeOut::create(0.15f), stage::RemoveSelf::create()}));
    label->runAction(stage::Ease::create(
        stage::Ease::Curve::InOut, stage::MoveTo::create(0.7f, {start.x, start.y + 0.8f * m_cellSize}), 2.0f));
}

// Turns the forced tutorial on for world 0, level 1 as long as the player has no stars there. The
// flag is cleared first, so each early return leaves the board free to play.
void BoardView::setupForcedTutorial()
{
    m_forcedTutorialActive = false;
    auto* levelView = dynamic_cast<levelnodes::LevelView*>(getParent());
    levelnodes::LevelController* controller = levelView != nullptr ? levelView->getController() : nullptr;
    if (controller == nullptr)
        return;
    const level::LevelId& id = controller->getLevelId();
    if (id.getWorldNumber() != 0 || id.getLevelNumber() != 1)
        return;
    level::LevelManager* manager = level::LevelManager::getInstance();
    if (manager == nullptr || manager->getStarsAchieved(id) != 0)
        return;
    m_forcedTutorialActive = true;
    if (auto* hints = dynamic_cast<SuggestionsController*>(getSuggestionsController()))
        hints->resetSuggestions();
}

// The two cells of the current hint, or an empty list when there is none, which isValidForcedMove
// takes as no restriction.
std::vector<collapse::Point> BoardView::currentHintCells() const
{
    levelnodes::SuggestionsController* hints = getSuggestionsController();
    std::shared_ptr<collapse::Swap> swap = hints != nullptr ? hints->getCurrentSwap() : nullptr;
    if (!swap)
        return {};
    return {swap->getFrom(), swap->getTo()};
}

// Asks the tile of each cell, but tiles with a full neighbour mask and passthrough tiles decline,
// so the border of the board is what blinks.
void BoardView::highlightBoard()
{
    if (!m_boardModel || !m_boardModel->getState())
        return;
    const auto& cells = m_boardModel->getState()->getCells();
    for (auto it = cells.begin(); it != cells.end(); ++it)
    {
        if (auto* tile = dynamic_cast<BoardTile*>(getCell(it.getPoint())))
            tile->highlightTile();
    }
}

void BoardView::cancelHighlightBoard()
{
    if (!m_boardModel || !m_boardModel->getState())
        return;
    const auto& cells = m_boardModel->getState()->getCells();
    for (auto it = cells.begin(); it != cells.end(); ++it)
    {
        if (auto* tile = dynamic_cast<BoardTile*>(getCell(it.getPoint())))
            tile->cancelHighlight();
    }
}

void BoardView::highlightPieces()
{
    stage::ColorLayer* layer = stage::ColorLayer::create(stage::Rgba{0, 0, 0, 255}, 4000.0f, 4000.0f);
    if (layer == nullptr || getScramblingLayer() == nullptr)
        return;
    layer->setAnchorPoint({0.5f, 0.5f});
    // With the anchor respected, the layer is centred on its position and spreads to all sides,
    // not just from one corner.
    layer->setIgnoreAnchorForPosition(false);
    // The colour is opaque black, so this value makes the layer a see-through shade.
    layer->setOpacity(150);
    // cancelHighlightPieces finds the layer again by this name.
    layer->setName(kHighlightPiecesName);
    getScramblingLayer()->addChild(layer);
}

void BoardView::cancelHighlightPieces()
{
    if (getScramblingLayer() == nullptr)
        return;
    if (stage::Node* layer = getScramblingLayer()->getChildByName(kHighlightPiecesName))
        layer->removeFromParent();
}

// Builds a stencil with one white square for each used cell, so pieces are visible over those
// cells and cut off elsewhere, for instance while they wait outside the board. It has to be built
// again when the used cells change. Without a model the stencil is empty.
void BoardView::setPieceClippingNode()
{
    stage::Node* stencil = stage::Node::create();
    if (m_boardModel && m_boardModel->getState())
    {
        const auto& cells = m_boardModel->getState()->getCells();
        for (auto it = cells.begin(); it != cells.end(); ++it)
        {
            if (!m_boardModel->locationIsUsed(it.getPoint()))
                continue;
            stage::Sprite* square = stage::Sprite::createRectangle(stage::Rgb{255, 255, 255}, {m_cellSize, m_cellSize});
            if (square == nullptr)
                continue;
            square->setPosition(boardTilePosition(it.getPoint()));
            stencil->addChild(square);
        }
    }
    if (m_clippedPieceLayer == nullptr)
        return;
    m_clippedPieceLayer->setAlphaThreshold(0.25f);
    m_clippedPieceLayer->setStencil(stencil);
}

// Each call starts another endless loop, so it should run once for a view.
void BoardView::setupBoardAnimations()
{
    runAction(stage::RepeatForever::create(
        stage::Sequence::create({stage::Delay::create(kPunkIdleInterval), stage::Call::create([this]() { runPunkAnimation(); })})));
}

// Lets one randomly chosen punk cell play its idle animation in each interval. The cells are
// collected afresh every time, because punks may have been destroyed since the last round.
void BoardView::runPunkAnimation()
{
    if (!m_boardModel || !m_boardModel->getState())
        return;
    std::vector<collapse::Point> punks;
    const auto& cells = m_boardModel->getState()->getCells();
    for (auto it = cells.begin(); it != cells.end(); ++it)
    {
        const std::shared_ptr<collapse::Cell>& cell = *it;
        if (cell && cell->getCountForKey(collapse::Cell::kCellAttributePunk) > 0)
            punks.push_back(it.getPoint());
    }
    if (punks.empty())
        return;
    std::shuffle(punks.begin(), punks.end(), shuffleEngine());
    const collapse::Point chosen = punks.front();
    // If the chosen cell is passthrough, this round is dropped and no other cell is tried.
    if (m_boardModel->locationIsPassthrough(chosen))
        return;
    playCellAnimation(chosen);
}

void BoardView::cellLocationsSelected(const std::vector<collapse::Point>& locations)
{
    // A swap needs exactly two cells; a selection of any other size is ignored.
    if (locations.size() != 2)
        return;
    swapPieces(locations[0], locations[1], nullptr);
}

std::vector<collapse::Point> BoardView::getSelectedCellLocations(stage::Touch* touch)
{
    if (touch == nullptr)
        return {};
    return getSelectedCellLocations(touch->getLocation());
}

// Finds the tile whose touch area contains the point, taking the one with the nearest centre when
// areas overlap. The result holds one location or none.
std::vector<collapse::Point> BoardView::getSelectedCellLocations(const stage::Vector2& worldPoint)
{
    // Tile positions are compared with the point below, so the point must first be in the tile
    // layer's coordinates.
    const stage::Vector2 point = getTileLayer() != nullptr ? getTileLayer()->convertToNode(worldPoint)
                                                           : convertToNode(worldPoint);
    const levelnodes::BoardTile* winner = nullptr;
    collapse::Point winnerLocation;
    float best = 0.0f;
    for (const auto& entry : m_boardTiles)
    {
        levelnodes::BoardTile* tile = entry.second;
        // During the forced tutorial, tiles outside the hint are no candidates, so a touch in an
        // overlap goes to the hinted tile even if another is closer.
        if (tile == nullptr || !isValidForcedMove(entry.first) || !tile->containsTouchPoint(point))
            continue;
        const float dx = tile->getPosition().x - point.x;
        const float dy = tile->getPosition().y - point.y;
        const float distance = std::sqrt(dx * dx + dy * dy);
        // At equal distance the tile met first stays the winner.
        if (winner == nullptr || distance < best)
        {
            winner = tile;
            winnerLocation = entry.first;
            best = distance;
        }
    }
    if (winner == nullptr)
        return {};
    return {winnerLocation};
}

bool BoardView::isValidForcedMove(const collapse::Point& location)
{
    if (!m_forcedTutorialActive)
        return true;
    const std::vector<collapse::Point> hint = currentHintCells();
    // Without a current hint all cells are allowed; otherwise the tutorial would lock the board
    // until a hint appears.
    if (hint.empty())
        return true;
    return std::find(hint.begin(), hint.end(), location) != hint.end();
}

void BoardView::landedPieceBouncedBack()
{
    // Passes the notice on to the game's own board controller; with a different controller type
    // nothing happens.
    if (auto* controller = dynamic_cast<BoardController*>(m_controller.get()))
        controller->landedPieceBouncedBack();
}

} // namespace korvane::glazons
