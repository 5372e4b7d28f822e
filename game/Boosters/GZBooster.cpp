/*
 * Keeps the charge of a cannon and gives the aimed cannons their shared tools. Launched pieces of
 * the cannon's type raise the count until it reaches the level's match count and the cannon is
 * ready; after a shot it starts again at the next level. Changes to the charge go through
 * replaceState(). For aiming, pieces are raised above the darkened board and remembered in one
 * list, which is emptied when they are lowered, so the two calls belong in pairs. The view is
 * reached through the level controller, which is null until it is set.
 */
#include "game/Boosters/GZBooster.h"

#include "collapse/DataModels/Board/KVBoardState.h"
#include "collapse/DataModels/Board/KVCell.h"
#include "collapse/DataModels/Board/KVPiece.h"
#include "data/KVDataManager.h"
#include "game/Controllers/GZLevelController.h"
#include "game/Controllers/UI/GZTutorialNodeController.h"
#include "game/GZProtoBooster.h"
#include "game/GZProtoBoosterLevel.h"
#include "game/GZProtoDataManager.h"
#include "game/GZProtoPiece.h"
#include "game/Nodes/GZPieceNode.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "levelnodes/Nodes/KVPieceNode.h"
#include "levelnodes/Views/KVBoardView.h"
#include "levelnodes/Views/KVLevelView.h"
#include "utility/KVAssertHandler.h"

namespace korvane::glazons {

// The cannon starts at level 0 with no pieces. resetState() reads m_definition, which the
// initialisers have already set by then.
Booster::Booster(bool hasPieceTargets, ProtoBooster* definition, int barPosition)
    : collapse::Booster(hasPieceTargets), m_definition(definition), m_barPosition(barPosition)
{
    resetState(0);
}

Booster::~Booster() = default;

std::shared_ptr<collapse::BoardEvent> Booster::triggerEvent() { return nullptr; }

// Cannons charge through launched pieces, not destroyed ones.
void Booster::notifyPieceDestroyed(const collapse::Piece*) {}

bool Booster::setUserSelectedLocations(const std::vector<collapse::Point>&) { return false; }

void Booster::selectingStarted()
{
    if (levelnodes::BoardView* view = getBoardView())
        view->highlightPieces();
}

void Booster::selectingEnded()
{
    if (levelnodes::BoardView* view = getBoardView())
        view->cancelHighlightPieces();
}

levelnodes::BoardView* Booster::getBoardView() const
{
    if (m_levelController == nullptr || m_levelController->getView() == nullptr)
        return nullptr;
    return m_levelController->getView()->getBoardView();
}

const ProtoPiece* Booster::colourDefinition() const
{
    if (m_definition == nullptr)
        return nullptr;
    const auto& pieces = ProtoDataManager::instance()->pieces;
    auto found = pieces.find(m_definition->piece);
    return found != pieces.end() ? found->second.get() : nullptr;
}

// The bounds are checked here because callers pass computed points, such as the neighbours of a
// border piece, which may lie outside the grid.
std::shared_ptr<collapse::Piece> Booster::pieceAt(const collapse::Point& p) const
{
    if (m_boardState == nullptr || p.x < 0 || p.y < 0 || p.x >= m_boardState->getWidth() ||
        p.y >= m_boardState->getHeight())
        return nullptr;
    return m_boardState->pieceAt(p);
}

std::shared_ptr<collapse::Cell> Booster::cellAt(const collapse::Point& p) const
{
    if (m_boardState == nullptr || p.x < 0 || p.y < 0 || p.x >= m_boardState->getWidth() ||
        p.y >= m_boardState->getHeight())
        return nullptr;
    return m_boardState->cellAt(p);
}

// With two texts, a stored 0 shows the first and stores 1, a stored 1 shows the second and stores
// 2, and a stored 2 shows nothing.
void Booster::showAimingTutorial(const char* counterKey, const std::vector<const char*>& texts)
{
    data::DataManager* store = data::DataManager::getInstance();
    if (store == nullptr)
        return;
    int shown = store->getInt(counterKey, 0);
    // A negative count in the save is not used: the tutorial starts from its first text.
    if (shown < 0)
    {
        store->reportUnusableValue(counterKey, "below 0");
        shown = 0;
    }
    // The negative case has to be settled before this: -1 cast to size_t is a huge number, and the
    // tutorial would end here every time.
    if (static_cast<size_t>(shown) >= texts.size())
        return;
    stage::Node* parent = m_levelController != nullptr ? m_levelController->getView() : nullptr;
    if (parent == nullptr)
        return;
    m_tutorialBubble = TutorialNodeController::create(4, localizedWithString(texts[static_cast<size_t>(shown)]),
                                                      parent, false);
    // Counted only once the bubble has been requested, so aiming without a level view uses up no
    // showing.
    store->setInt(counterKey, shown + 1);
}

void Booster::hideAimingTutorial()
{
    if (m_tutorialBubble == nullptr)
        return;
    // The bubble keeps itself alive through its hide sequence; the cannon lets go at once.
    std::shared_ptr<TutorialNodeController> bubble = std::move(m_tutorialBubble);
    m_tutorialBubble.reset();
    bubble->hide(nullptr);
}

// Finds the node by the identity of the piece object, not by its type or place, with a search
// through all nodes of the view.
levelnodes::PieceNode* Booster::pieceNodeFor(const std::shared_ptr<collapse::Piece>& piece) const
{
    levelnodes::BoardView* view = getBoardView();
    if (view == nullptr || piece == nullptr)
        return nullptr;
    for (const auto& entry : view->getPieceNodes())
    {
        if (entry.second != nullptr && entry.second->getPiece() == piece)
            return entry.second;
    }
    return nullptr;
}

void Booster::highlightPieces(const std::function<bool(const collapse::Point&)>& selectable, Highlight look)
{
    if (m_boardState == nullptr)
        return;
    levelnodes::BoardView* view = getBoardView();
    for (int y = 0; y < m_boardState->getHeight(); ++y)
    {
        for (int x = 0; x < m_boardState->getWidth(); ++x)
        {
            const collapse::Point at(x, y);
            if (!selectable(at))
                continue;
            const std::shared_ptr<collapse::Piece>& piece = m_boardState->pieceAt(at);
            // Remembered even when no node shows the piece; unhighlightPieces() looks the node up
            // again and skips it if there is none.
            m_highlightedPieces.push_back(piece);
            auto* node = dynamic_cast<PieceNode*>(pieceNodeFor(piece));
            if (node == nullptr)
                continue;
            if (look == Highlight::Diagonals)
                node->showDiagonal();
            // The view cannot be null here, since a node is only found through it.
            view->movePieceIntoScramblingNode(node);
            if (look == Highlight::Pulse)
                node->startPulse();
        }
    }
}

// Works from the remembered list instead of testing the board again, because what is selectable
// may have changed since aiming began. The look must be the one given to highlightPieces(), or its
// arrows or pulses stay on.
void Booster::unhighlightPieces(Highlight look)
{
    levelnodes::BoardView* view = getBoardView();
    for (const auto& piece : m_highlightedPieces)
    {
        auto* node = dynamic_cast<PieceNode*>(pieceNodeFor(piece));
        if (node == nullptr)
            continue;
        if (look == Highlight::Diagonals)
            node->hideDiagonal();
        view->movePieceToClippingNode(node);
        if (look == Highlight::Pulse)
            node->stopPulse();
    }
    m_highlightedPieces.clear();
}

bool Booster::hasBoosterColour(const collapse::Piece& piece) const
{
    const ProtoPiece* colour = colourDefinition();
    return colour != nullptr && piece.getType() == colour->proto_id;
}

ProtoBoosterLevel* Booster::getCurrentLevel() const
{
    if (m_definition == nullptr || m_state == nullptr)
        return nullptr;
    return m_definition->getBoosterLevel(m_state->getLevel());
}

int Booster::currentMatchCount() const
{
    ProtoBoosterLevel* level = getCurrentLevel();
    return level != nullptr ? level->match_count : 0;
}

// Puts a new object in place of the old state instead of changing it. A fire event that holds the
// earlier state therefore keeps the level it was fired with.
void Booster::replaceState(int level, int pieceCount, bool ready)
{
    m_state = std::make_shared<BoosterState>(level, pieceCount, ready, m_definition);
}

// A ready cannon takes no more pieces, so its count does not grow past the charge while it waits
// to be fired.
std::shared_ptr<BoosterState> Booster::notifyPieceLaunched(collapse::Piece* piece)
{
    if (piece == nullptr || m_definition == nullptr || m_state->isReady() || piece->getType() != m_definition->piece)
        return nullptr;
    incrementPieceCount();
    return m_state;
}

// With a match count of 5, the fourth piece gives 4 and leaves the cannon charging; the fifth
// gives 5 and makes it ready.
void Booster::incrementPieceCount()
{
    const int count = m_state->getPieceCount() + 1;
    replaceState(m_state->getLevel(), count, count >= currentMatchCount());
}

// A level that needs fewer than one piece is ready at once. A level without a record starts as not
// ready.
void Booster::resetState(int level)
{
    ProtoBoosterLevel* record = m_definition != nullptr ? m_definition->getBoosterLevel(level) : nullptr;
    replaceState(level, 0, record != nullptr && record->match_count < 1);
}

void Booster::activateBooster()
{
    if (m_state->isReady())
        return;
    replaceState(m_state->getLevel(), currentMatchCount(), true);
}

// With a match count of 10 and 3 remaining, the count becomes 7. The ready flag is carried over as
// it was, so this call alone does not make a cannon ready.
void Booster::setRemainingMatchCount(int remaining)
{
    const int matchCount = currentMatchCount();
    KV_ASSERT(remaining < matchCount,
              "we can only change matched value, you can't make it bigger than level match count");
    replaceState(m_state->getLevel(), matchCount - remaining, m_state->isReady());
}

// A next of 1 or more names the following level. Below 1 the chain ends, and the cannon reloads at
// the record's own proto_id. Without a record the state's level number is kept. In each case the
// count goes back to 0.
void Booster::incrementLevelAndReset()
{
    ProtoBoosterLevel* level = getCurrentLevel();
    int next = m_state->getLevel();
    if (level != nullptr)
        next = level->next >= 1 ? level->next : level->proto_id;
    resetState(next);
}

} // namespace korvane::glazons
