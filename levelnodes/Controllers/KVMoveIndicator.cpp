/*
 * Turns a swap into looping animations: one piece leans toward its target and the rest of the
 * match wiggles. highlightSwap works out which of the two pieces moves, starts the animations and
 * records the nodes in m_nodes; clearSuggestion uses that list to stop them and ease the pieces
 * back. highlightSwap adds to the list without emptying it, so the last hint has to be cleared
 * before a new one is shown.
 */
#include "levelnodes/Controllers/KVMoveIndicator.h"

#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVMatch.h"
#include "collapse/KVMatchFactory.h"
#include "collapse/KVMatchGameDefinition.h"
#include "collapse/KVSwap.h"
#include "levelnodes/Nodes/KVPieceNode.h"
#include "levelnodes/Views/KVBoardView.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Ease.h"

#include <algorithm>

namespace korvane::levelnodes {

namespace {

// Null when the services or the game definition are not there; highlightSwap then treats each swap
// as an ordinary match.
const collapse::Shape* powerupSwapShape()
{
    collapse::CollapseServiceLocator* locator = collapse::CollapseServiceLocator::peekInstance();
    if (locator == nullptr || locator->getMatchFactory() == nullptr)
        return nullptr;
    collapse::MatchGameDefinition* definition = locator->getMatchFactory()->getMatchGameDefinition();
    return definition != nullptr ? definition->powerupSwapShape : nullptr;
}

PieceNode* nodeAt(BoardView* view, const collapse::Point& location)
{
    return view->existsPieceAtLocation(location) ? view->getPiece(location) : nullptr;
}

// The tag is how clearSuggestion finds the action again; a hint action run without it would go on
// after the hint is cleared.
void runTagged(stage::Node* node, stage::Action* action)
{
    action->setTag(MoveIndicator::kHintActionTag);
    node->runAction(action);
}

} // namespace

void MoveIndicator::highlightSwap(const std::shared_ptr<collapse::Swap>& swap)
{
    if (!swap || !swap->getMatch() || m_boardView == nullptr)
        return;
    std::shared_ptr<collapse::Match> match = swap->getMatch();
    const std::vector<collapse::Point> cells = match->getLocations();
    bool firstMoves;
    const collapse::Shape* pairShape = powerupSwapShape();
    if (pairShape != nullptr && match->getShape() == pairShape)
    {
        // Two powerups swapped together: the one that carries a powerup on the first cell leads.
        PieceNode* first = nodeAt(m_boardView, swap->getFrom());
        std::shared_ptr<collapse::Piece> piece = first != nullptr ? first->getPiece() : nullptr;
        firstMoves = piece && piece->getPowerup();
    }
    else
    {
        // Match cells are those filled after the swap, so the piece that completes the match now
        // stands on the swap cell outside it. With from (2,3), to (2,4) and a match holding (2,4),
        // from is not found and the first piece moves.
        firstMoves = std::find(cells.begin(), cells.end(), swap->getFrom()) == cells.end();
    }
    const collapse::Point start = firstMoves ? swap->getFrom() : swap->getTo();
    const collapse::Point end = firstMoves ? swap->getTo() : swap->getFrom();
    if (PieceNode* node = nodeAt(m_boardView, start))
    {
        animateStartPiece(node, start, end);
        m_nodes.push_back(node);
    }
    for (const collapse::Point& cell : cells)
    {
        // The start piece already has its own animation, and the piece on the end cell is about to
        // be displaced, so neither wiggles.
        if (cell == start || cell == end)
            continue;
        if (PieceNode* node = nodeAt(m_boardView, cell))
        {
            animateMatchPiece(node);
            m_nodes.push_back(node);
        }
    }
}

void MoveIndicator::animateStartPiece(PieceNode* node, const collapse::Point& from, const collapse::Point& to)
{
    stage::Node* display = node != nullptr ? node->getDisplayNode() : nullptr;
    if (display == nullptr)
        return;
    // A fifth of the way to the target: with tiles 80 apart the piece leans 16 and comes back. The
    // opposite second move returns it to where it began, so repeats don't drift.
    const stage::Vector2 d = (m_boardView->boardTilePosition(to) - m_boardView->boardTilePosition(from)) * 0.2f;
    auto nudge = [&d]() {
        return std::vector<stage::FiniteTimeAction*>{stage::easeOut(stage::MoveBy::create(0.25f, d), 1.0f),
                                                     stage::easeIn(stage::MoveBy::create(0.25f, d * -1.0f), 1.0f)};
    };
    // Built twice so that the sequence holds separate action objects instead of the same ones
    // listed twice.
    std::vector<stage::FiniteTimeAction*> moves = nudge();
    std::vector<stage::FiniteTimeAction*> again = nudge();
    moves.insert(moves.end(), again.begin(), again.end());
    moves.push_back(stage::Delay::create(2.0f));

    auto pulse = []() {
        return std::vector<stage::FiniteTimeAction*>{stage::easeInOut(stage::ScaleBy::create(0.25f, 1.2f), 2.0f),
                                                     stage::easeInOut(stage::ScaleTo::create(0.25f, 1.0f), 2.0f)};
    };
    std::vector<stage::FiniteTimeAction*> scales = pulse();
    std::vector<stage::FiniteTimeAction*> scalesAgain = pulse();
    scales.insert(scales.end(), scalesAgain.begin(), scalesAgain.end());
    scales.push_back(stage::Delay::create(2.0f));

    // Both tracks last 3 seconds a round, four steps of 0.25 and a 2 second rest, so lean and
    // pulse stay together. A change to one track's timing needs the same change in the other.
    runTagged(display, stage::Spawn::create({stage::Repeat::create(stage::Sequence::create(moves), kHintRepeats),
                                             stage::Repeat::create(stage::Sequence::create(scales), kHintRepeats)}));
}

void MoveIndicator::animateMatchPiece(PieceNode* node)
{
    stage::Node* display = node != nullptr ? node->getDisplayNode() : nullptr;
    if (display == nullptr)
        return;
    // Each step is a duration and a relative turn in degrees. The turns swing between 10 and -10
    // and add up to 0, so each round ends upright. The durations add up to 1 second, which with
    // the rest below matches the 3 second round of the start piece.
    const float steps[][2] = {{1.0f / 6.0f, 10.0f},  {2.0f / 15.0f, -20.0f}, {2.0f / 15.0f, 20.0f},
                              {2.0f / 15.0f, -20.0f}, {2.0f / 15.0f, 20.0f},  {2.0f / 15.0f, -20.0f},
                              {1.0f / 6.0f, 10.0f}};
    std::vector<stage::FiniteTimeAction*> wiggle;
    for (const auto& step : steps)
        wiggle.push_back(stage::easeInOut(stage::RotateBy::create(step[0], step[1]), 1.0f));
    wiggle.push_back(stage::Delay::create(2.0f));
    runTagged(display, stage::Repeat::create(stage::Sequence::create(wiggle), kHintRepeats));
}

void MoveIndicator::clearSuggestion()
{
    for (const stage::Handle<PieceNode>& node : m_nodes)
    {
        stage::Node* display = node->getDisplayNode();
        if (display == nullptr)
            continue;
        // Loops until no action with the tag is left, in case a display node carries more than
        // one.
        while (display->getActionByTag(kHintActionTag) != nullptr)
            display->stopActionByTag(kHintActionTag);
        // Stopping can catch a piece in mid-lean, mid-pulse or mid-turn, so position, scale and
        // rotation are all brought back to absolute rest values. This action has no hint tag, so a
        // later clear doesn't cut it short.
        display->runAction(stage::Spawn::create({stage::MoveTo::create(0.2f, stage::Vector2(0.0f, 0.0f)),
                                                 stage::ScaleTo::create(0.2f, 1.0f),
                                                 stage::RotateTo::create(0.2f, 0.0f)}));
    }
    m_nodes.clear();
}

void MoveIndicator::setEnabled(bool enabled)
{
    if (!enabled)
        clearSuggestion();
}

} // namespace korvane::levelnodes
