#include "game/Nodes/Events/GZMatchEvent.h"

#include "collapse/KVMatch.h"
#include "game/GZAudioManager.h"
#include "levelnodes/Views/KVBoardView.h"
#include "userinterface/Audio/KVAudioManager.h"

namespace korvane::glazons {

void MatchEvent::fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                           Completion done) const
{
    userinterface::AudioManager::getInstance()->playEffectGroup(AudioManager::kAudioEffectGroupMatch);
    // The completion may let the driver clear the event; what the pop needs is read first.
    auto* match = dynamic_cast<collapse::Match*>(event.get());
    const int pieceType = match != nullptr ? match->getPieceType() : 0;
    levelnodes::BoardView* view = boardViewOf(controller);
    levelnodes::MatchEvent::fireEvent(event, controller, std::move(done));
    if (match != nullptr && view != nullptr)
        view->popScore(event, pieceType);
}

} // namespace korvane::glazons
