/*
 * Builds a board's layered node tree, fills it from the board model and keeps two maps, tiles and
 * piece nodes by location, in step with the stage. resetBoard takes a model: it empties layers and
 * maps together, refills them and leaves input off until enableUI. A play goes to the controller,
 * whose callback leads through finishMove back to enableUI. Falls run through movePieces, which
 * leaves the moving nodes indexed under their starting locations until the whole wave has landed
 * and setPieces re-indexes them. The maps hold plain pointers and own nothing, so a node that
 * leaves the stage has to leave its map as well.
 */
#include "levelnodes/Views/KVBoardView.h"

#include "collapse/DataModels/Board/KVBoardDataSource.h"
#include "collapse/DataModels/Board/KVRandomizedBoardIterator.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVBoardEvent.h"
#include "collapse/KVBoardInterpreter.h"
#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVLinearPowerup.h"
#include "collapse/KVNewPiece.h"
#include "collapse/KVPieceMovement.h"
#include "collapse/KVPlay.h"
#include "collapse/KVResources.h"
#include "collapse/KVSecretAgentPowerup.h"
#include "economy/ResourceStorage/KVResource.h"
#include "levelnodes/Controllers/KVBoardController.h"
#include "levelnodes/Controllers/KVBoardTouchHandler.h"
#include "levelnodes/Controllers/KVSuggestionsController.h"
#include "levelnodes/Nodes/KVBoardTile.h"
#include "levelnodes/Nodes/KVPieceNode.h"
#include "platform/stage/ClippingNode.h"
#include "utility/KVAssertHandler.h"

namespace korvane::levelnodes {

// The view owns the hint controller and the touch handler through raw pointers. If the hints were
// released earlier, the first call finds null and does nothing.
BoardView::~BoardView()
{
    releaseSuggestionsController();
    delete m_touchHandler;
    m_touchHandler = nullptr;
}

void BoardView::releaseSuggestionsController()
{
    // The member is cleared before the delete, so code that runs during the hint controller's
    // destruction and asks this view for it gets null, not a half-destroyed object. It also makes
    // a repeated call harmless.
    SuggestionsController* hints = m_suggestionsController;
    m_suggestionsController = nullptr;
    delete hints;
}

bool BoardView::init()
{
    if (!stage::Node::init())
        return false;
    // Runs while the layer pointers are still null, so an override cannot attach anything to a
    // layer here. The hint controller is made last and does find the layers in place.
    setTouchHandler();
    m_boardLayer = stage::Node::create();
    addChild(m_boardLayer);
    m_lowerDecorationLayer = stage::Node::create();
    m_tileLayer = stage::Node::create();
    m_unclippedPieceLayer = stage::Node::create();
    m_clippedPieceLayer = stage::ClippingNode::create();
    m_scramblingLayer = stage::Node::create();
    m_upperDecorationLayer = stage::Node::create();
    // The z-order, not the order of these calls, settles the stacking: unclipped pieces are added
    // before clipped ones yet lie above them (3 against 2), and the scrambling layer tops
    // everything with 5.
    m_boardLayer->addChild(m_lowerDecorationLayer, kLowerDecorationZOrder);
    m_boardLayer->addChild(m_tileLayer, kTileZOrder);
    m_boardLayer->addChild(m_unclippedPieceLayer, kUnclippedPieceZOrder);
    m_boardLayer->addChild(m_clippedPieceLayer, kClippedPieceZOrder);
    m_boardLayer->addChild(m_scramblingLayer, kScramblingZOrder);
    m_boardLayer->addChild(m_upperDecorationLayer, kUpperDecorationZOrder);
    m_suggestionsController = createSuggestionsController();
    return true;
}

// Counterpart of disableTouches: both switch hints and touches together. The null checks matter
// after releaseSuggestionsController, when the view lives on without hints.
void BoardView::enableUI()
{
    if (m_suggestionsController != nullptr)
        m_suggestionsController->setEnabled(true);
    if (m_touchHandler != nullptr)
        m_touchHandler->enableTouches();
}

void BoardView::disableTouches()
{
    if (m_touchHandler != nullptr)
        m_touchHandler->disableTouches();
    if (m_suggestionsController != nullptr)
        m_suggestionsController->setEnabled(false);
}

PieceNode* BoardView::createPiece()
{
    PieceNode* node = PieceNode::create();
    if (node != nullptr)
        node->setBoardView(this);
    return node;
}

void BoardView::setPieceClippingNode()
{
    if (m_clippedPieceLayer != nullptr)
        m_clippedPieceLayer->setStencil(stage::Node::create());
}

bool BoardView::existsCell(const collapse::Point& location) const { return m_boardTiles.count(location) > 0; }

BoardTile* BoardView::getCell(const collapse::Point& location) const
{
    // Looks up with find because operator[] would insert a null entry for an unknown location, and
    // existsCell would then report a tile there.
    auto found = m_boardTiles.find(location);
    return found != m_boardTiles.end() ? found->second : nullptr;
}

bool BoardView::existsPieceAtLocation(const collapse::Point& location) const
{
    return m_pieceNodes.count(location) > 0;
}

PieceNode* BoardView::getPiece(const collapse::Point& location) const
{
    auto found = m_pieceNodes.find(location);
    KV_ASSERT(found != m_pieceNodes.end(), "piece previously destroyed!!!");
    return found != m_pieceNodes.end() ? found->second : nullptr;
}

// Changes the index only: the node's layer, position and own board location stay as they are, and
// a node stored there before is not taken off the stage. A null node still counts as an entry for
// existsPieceAtLocation.
void BoardView::setPiece(PieceNode* node, const collapse::Point& location) { m_pieceNodes[location] = node; }

// Builds a node for the piece, puts it into the chosen layer and indexes it. An entry already at
// the location is overwritten while its node stays in its layer, so a caller replacing a piece
// removes the old one first, as moveSinglePiece does.
PieceNode* BoardView::addPiece(const collapse::Point& location, std::shared_ptr<collapse::Piece> piece, bool clipped)
{
    PieceNode* node = createPiece();
    if (node == nullptr)
        return nullptr;
    node->setPiece(std::move(piece));
    node->setBoardLocation(location);
    stage::Node* layer = clipped ? static_cast<stage::Node*>(m_clippedPieceLayer) : m_unclippedPieceLayer;
    if (layer != nullptr)
        layer->addChild(node);
    if (m_dancing)
        node->startDanceAnimation();
    m_pieceNodes[location] = node;
    return node;
}

void BoardView::removePieceAtLocation(const collapse::Point& location)
{
    auto found = m_pieceNodes.find(location);
    if (found == m_pieceNodes.end())
        return;
    PieceNode* node = found->second;
    // The node is read and its entry erased before it leaves its parent, so the map never points
    // to a node that the removal may have destroyed.
    m_pieceNodes.erase(found);
    if (node != nullptr)
        node->removeFromParent();
}

// Replaces whatever node stands at the destination with a new, unclipped one, without animation.
// No other location is touched, so an entry for the piece's former place remains until the caller
// removes it.
void BoardView::moveSinglePiece(std::shared_ptr<collapse::Piece> piece, const collapse::Point& location)
{
    removePieceAtLocation(location);
    addPiece(location, std::move(piece), false);
}

void BoardView::setPieces(const std::vector<collapse::PieceMovement*>& movements)
{
    // Every node is taken from the index as it stood before the wave, so a chain through one
    // location (X to Y and Y to Z) ends right whatever the order of the list.
    struct Arrival
    {
        PieceNode* node;
        collapse::Point from;
        collapse::Point to;
    };
    std::vector<Arrival> arrivals;
    for (collapse::PieceMovement* movement : movements)
    {
        if (movement == nullptr || movement->from == movement->to)
            continue;
        auto found = m_pieceNodes.find(movement->from);
        if (found == m_pieceNodes.end())
            continue;
        arrivals.push_back({found->second, movement->from, movement->to});
    }
    // All starts are erased before any destination is written. With node a at X and b at Y, moving
    // X to Y and Y to Z, this loop empties X and Y and the next one writes Y = a and Z = b. If two
    // movements share a destination, the later one in the list keeps the entry.
    for (const Arrival& arrival : arrivals)
    {
        auto found = m_pieceNodes.find(arrival.from);
        if (found != m_pieceNodes.end() && found->second == arrival.node)
            m_pieceNodes.erase(found);
    }
    for (const Arrival& arrival : arrivals)
        m_pieceNodes[arrival.to] = arrival.node;
}

void BoardView::addBoardTile(const collapse::Point& location)
{
    if (!m_boardModel || !m_boardModel->getState())
        return;
    std::shared_ptr<collapse::Cell> cell = m_boardModel->getState()->cellAt(location);
    BoardTile* tile = createBoardTile(cell);
    if (tile == nullptr)
        return;
    if (m_tileLayer != nullptr)
        m_tileLayer->addChild(tile);
    // The tile is already in its layer but not yet in m_boardTiles, so during this call getCell
    // does not return it for its own location.
    tile->updateDecorations();
    m_boardTiles[location] = tile;
}

void BoardView::resetBoard(std::shared_ptr<collapse::MatchBoardModel> model)
{
    // Stored before boardRestarting, so that hook sees the new model while the old nodes and maps
    // still stand. A null model leaves an empty board.
    m_boardModel = std::move(model);
    boardRestarting();
    stopAllActions();
    if (m_suggestionsController != nullptr)
        m_suggestionsController->setEnabled(false);
    setPieceClippingNode();
    // The cast gives the braced list one element type, which the loop needs to deduce it. The maps
    // are cleared straight after, since their pointers refer to the nodes removed here.
    for (stage::Node* layer : {m_tileLayer, static_cast<stage::Node*>(m_clippedPieceLayer), m_unclippedPieceLayer,
                               m_upperDecorationLayer, m_scramblingLayer, m_lowerDecorationLayer})
    {
        if (layer != nullptr)
            layer->removeAllChildren();
    }
    m_boardTiles.clear();
    m_pieceNodes.clear();
    if (m_boardModel && m_boardModel->getState())
    {
        const auto& cells = m_boardModel->getState()->getCells();
        for (auto it = cells.begin(); it != cells.end(); ++it)
        {
            if (m_boardModel->locationIsUsed(it.getPoint()))
                addBoardTile(it.getPoint());
        }
        const auto& pieces = m_boardModel->getState()->getPieces();
        for (auto it = pieces.begin(); it != pieces.end(); ++it)
        {
            if (*it)
                addPiece(it.getPoint(), *it, true);
        }
    }
    setupBoardAnimations();
    // Touches and hints stay off after a reset; a later enableUI opens the board.
    disableTouches();
}

void BoardView::movePieces(const std::vector<collapse::PieceMovement*>& movements, Completion done)
{
    // With no movement no landing would ever be reported, so completion has to be called here,
    // before the method returns.
    if (movements.empty())
    {
        if (done)
            done();
        return;
    }
    auto remaining = std::make_shared<size_t>(movements.size());
    // The driver keeps the movements until done is called; the copy is what the re-indexing reads.
    std::vector<collapse::PieceMovement*> list = movements;
    // Each movement counts down once, whether it lands or is skipped. With three movements, one of
    // them null, the count goes 3, 2 for the null, then 1 and 0 as the others land, and only at 0
    // are the nodes re-indexed and done called. The test for 0 comes first so that an extra report
    // cannot wrap the unsigned count. The callback holds a bare this, so the view must outlive the
    // wave.
    auto arrived = [this, remaining, list, done]() {
        if (*remaining == 0 || --*remaining > 0)
            return;
        setPieces(list);
        if (done)
            done();
    };
    for (collapse::PieceMovement* movement : movements)
    {
        if (movement == nullptr)
        {
            arrived();
            continue;
        }
        // A new piece has no node yet; it gets one at its starting location first, so the lookup
        // below finds it like any other falling piece.
        if (auto* newPiece = dynamic_cast<collapse::NewPiece*>(movement))
            addPiece(newPiece->from, newPiece->piece, true);
        auto found = m_pieceNodes.find(movement->from);
        PieceNode* node = found != m_pieceNodes.end() ? found->second : nullptr;
        // A movement without a node breaks the view's invariant; it must not hold the wave up.
        KV_ASSERT(node != nullptr, "moving a piece that has no node");
        if (node == nullptr)
        {
            arrived();
            continue;
        }
        node->animateToBoardLocationWithGravity(movement->to, kFallAcceleration, movement->sideFill, arrived);
    }
}

void BoardView::swapPieces(const collapse::Point& from, const collapse::Point& to, Completion done)
{
    if (!m_controller)
        return;
    // finishMove runs before done, so the caller's completion has the last word and may disable
    // the board again. Without a controller done is not called.
    m_controller->swapPoints(from, to, [this, done]() {
        finishMove();
        if (done)
            done();
    });
}

void BoardView::submitPlay(std::shared_ptr<collapse::Play> play, PlayCompletion done)
{
    if (!m_controller)
        return;
    // finishMove runs for either answer, so a play answered with false also gives input back.
    m_controller->submitPlay(std::move(play), [this, done](bool answer) {
        finishMove();
        if (done)
            done(answer);
    });
}

// Input stays off once the goal is reached, or while m_canEnableUIOnFinish is false.
void BoardView::finishMove()
{
    if (m_controller && m_controller->isGoalReached())
        return;
    if (m_canEnableUIOnFinish)
        enableUI();
}

void BoardView::moveNodeToLayer(stage::Node* node, stage::Node* layer)
{
    if (node == nullptr || layer == nullptr || node->getParent() == nullptr || node->getParent() == layer)
        return;
    // Between the two calls no parent holds the node; the handle keeps it alive until the new
    // layer has it.
    stage::Handle<stage::Node> keep(node);
    node->removeFromParent(false);
    layer->addChild(node);
}

void BoardView::movePieceIntoScramblingNode(PieceNode* node)
{
    if (node == nullptr || node->getParent() == nullptr)
        return;
    moveNodeToLayer(node, m_scramblingLayer);
    node->cleanForScramble();
}

// Finds nodes by their starting location, so it has to run before setPieces re-indexes the wave.
void BoardView::movePiecesIntoScramblingNode(const std::vector<collapse::PieceMovement*>& movements)
{
    for (collapse::PieceMovement* movement : movements)
    {
        if (movement == nullptr)
            continue;
        auto found = m_pieceNodes.find(movement->from);
        if (found != m_pieceNodes.end())
            movePieceIntoScramblingNode(found->second);
    }
}

void BoardView::movePieceToClippingNode(PieceNode* node) { moveNodeToLayer(node, m_clippedPieceLayer); }

void BoardView::movePieceOutOfClippingNode(PieceNode* node) { moveNodeToLayer(node, m_unclippedPieceLayer); }

void BoardView::processAllChildren(const std::shared_ptr<collapse::BoardEvent>& event)
{
    if (!event)
        return;
    KV_ASSERT(!event->isCleared(), "this event had been completed before processing it");
    collapse::BoardInterpreter* interpreter = m_controller ? m_controller->getInterpreter() : nullptr;
    if (interpreter == nullptr)
        return;
    // The driver may complete and clear the event while its children run.
    collapse::BoardEvent::EventList children = event->getChildren();
    for (const auto& child : children)
        interpreter->processEvent(child);
}

void BoardView::setPieceTouchEnabled(bool enabled)
{
    if (m_touchHandler == nullptr)
        return;
    if (enabled)
        m_touchHandler->enableTouches();
    else
        m_touchHandler->disableTouches();
}

void BoardView::addStartupBooster(const economy::Resource& resource)
{
    std::shared_ptr<collapse::Powerup> powerup;
    const std::string id = resource.getId();
    if (id == collapse::Resources::s_linearStartupBooster.getId())
        powerup = std::make_shared<collapse::LinearPowerup>();
    else if (id == collapse::Resources::s_secretAgentStartupBooster.getId())
        powerup = std::make_shared<collapse::SecretAgentPowerup>(1);
    else if (id == collapse::Resources::s_colorBombStartupBooster.getId())
        powerup = std::make_shared<collapse::ColorBombPowerup>();
    // A resource that is none of the three boosters leaves powerup null and ends here.
    if (!powerup || !m_boardModel || !m_boardModel->getState() || m_boardModel->getSource() == nullptr)
        return;
    std::map<collapse::Point, collapse::PieceDescription> pieceDescriptions = m_boardModel->getSource()->getPieces();
    std::map<collapse::Point, collapse::CellDescription> cellDescriptions = m_boardModel->getSource()->getCells();
    const auto& pieces = m_boardModel->getState()->getPieces();
    // The iterator visits the pieces in random order, so taking the first one that passes the
    // tests makes a random choice. If none passes, the board stays unchanged.
    collapse::RandomizedBoardIterator<std::shared_ptr<collapse::Piece>> it(&pieces, false);
    collapse::RandomizedBoardIterator<std::shared_ptr<collapse::Piece>> end(&pieces, true);
    for (; it != end; ++it)
    {
        const collapse::Point location = it.getPoint();
        const std::shared_ptr<collapse::Piece>& piece = *it;
        if (!piece || piece->getPowerup() || !m_boardModel->locationIsUsed(location))
            continue;
        // A cell without a description passes this test; only a described cell that requires no
        // piece is ruled out.
        auto cell = cellDescriptions.find(location);
        if (cell != cellDescriptions.end() && !cell->second.requiresPiece())
            continue;
        if (pieceDescriptions.count(location) > 0)
            continue;
        piece->setPowerup(powerup);
        // The node was built before the piece had its powerup, so it has to be updated to show it.
        auto node = m_pieceNodes.find(location);
        if (node != m_pieceNodes.end() && node->second != nullptr)
            node->second->updateNode();
        return;
    }
}

} // namespace korvane::levelnodes
