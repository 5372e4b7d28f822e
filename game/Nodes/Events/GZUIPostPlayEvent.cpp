#include "game/Nodes/Events/GZUIPostPlayEvent.h"

#include "game/Controllers/GZLevelController.h"
#include "game/DataModels/Board/GZPiece.h"
#include "game/GZAudioManager.h"
#include "game/GZPostPlay.h"
#include "game/Nodes/GZPieceNode.h"
#include "levelnodes/Views/KVBoardView.h"
#include "userinterface/Audio/KVAudioManager.h"

namespace korvane::glazons {

void UIPostPlayEvent::fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                                Completion done) const
{
    auto* play = dynamic_cast<PostPlay*>(event.get());
    if (play != nullptr)
    {
        // The play lists the pieces that are still paused after it; those stay dimmed. A piece
        // whose pause ran out is no longer listed, so it is found by its own counter and woken.
        if (levelnodes::BoardView* view = boardViewOf(controller))
        {
            for (const auto& entry : view->getPieceNodes())
            {
                auto* node = dynamic_cast<PieceNode*>(entry.second);
                auto* piece = node != nullptr ? dynamic_cast<Piece*>(node->getPiece().get()) : nullptr;
                if (piece != nullptr && piece->canBePaused() && !piece->isPaused())
                    node->unPausePiece();
            }
        }
        if (play->isPauseEnded())
            endMovesPause(controller);
    }
    userinterface::AudioManager::getInstance()->playEffectGroup(AudioManager::kAudioEffectGroupMatch);
    handOnChildren(event, controller);
    if (done)
        done();
}

void UIPostPlayEvent::endMovesPause(levelnodes::LevelController* controller) const
{
    if (auto* gameController = dynamic_cast<LevelController*>(controller))
        gameController->performBoosterUnpause();
}

} // namespace korvane::glazons
