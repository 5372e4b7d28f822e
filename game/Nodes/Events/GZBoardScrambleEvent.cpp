/*
 * Layers the game's look over the generic shuffle: the base class drives the sequence, while the
 * overrides choose how a piece moves and add an exclamation on the level view once the base call
 * has returned.
 */
#include "game/Nodes/Events/GZBoardScrambleEvent.h"

#include "game/Nodes/GZPieceNode.h"
#include "levelnodes/Controllers/KVLevelController.h"
#include "levelnodes/Views/KVLevelView.h"

namespace korvane::glazons {

void BoardScrambleEvent::fireEvent(std::shared_ptr<collapse::BoardEvent> event,
                                   levelnodes::LevelController* controller, Completion done) const
{
    // Taken first: the completion may already run inside the shuffle when nothing moves.
    levelnodes::LevelView* levelView = controller != nullptr ? controller->getView() : nullptr;
    levelnodes::BoardScrambleEvent::fireEvent(std::move(event), controller, std::move(done));
    if (levelView != nullptr)
        levelView->exclaimScramble();
}

void BoardScrambleEvent::animateScramble(levelnodes::PieceNode* node, const collapse::Point& to,
                                         Completion arrival) const
{
    // A node that is not the game's own type falls back to the generic motion; either way the
    // arrival callback is handed on exactly once.
    auto* gameNode = dynamic_cast<PieceNode*>(node);
    if (gameNode == nullptr)
    {
        levelnodes::BoardScrambleEvent::animateScramble(node, to, std::move(arrival));
        return;
    }
    gameNode->scrambleToBoardLocation(to, std::move(arrival));
    gameNode->updateNode();
}

} // namespace korvane::glazons
