/*
 * Dims the pieces at the locations the event lists, plays the match sound, then hands the children
 * on and completes within the same call, waiting for no animation. An event of another type still
 * gets the sound and the completion.
 */
#include "game/Nodes/Events/GZUIPausePiecesBoosterEvent.h"

#include "game/Boosters/GZPauseBoosters.h"
#include "game/GZAudioManager.h"
#include "game/Nodes/GZPieceNode.h"
#include "game/Nodes/Events/GZPresentationSupport.h"
#include "userinterface/Audio/KVAudioManager.h"

#include <iostream>

namespace korvane::glazons {

namespace p = presentation;

void UIPausePiecesBoosterEvent::fireEvent(std::shared_ptr<collapse::BoardEvent> event,
                                          levelnodes::LevelController* controller, Completion done) const
{
    if (auto* pause = dynamic_cast<PausePiecesBoosterEvent*>(event.get()))
    {
        levelnodes::BoardView* view = p::boardOf(controller);
        for (const collapse::Point& location : pause->getPausedLocations())
        {
            std::cout << "looking at : " << location << "\n";
            // A location with no piece node is passed over, and the remaining ones are still
            // dimmed.
            if (PieceNode* node = p::pieceAt(view, location))
                node->pausePiece();
        }
    }
    if (userinterface::AudioManager* audio = userinterface::AudioManager::getInstance())
        audio->playEffectGroup(AudioManager::kAudioEffectGroupMatch);
    p::processChildren(event, controller);
    p::complete(done);
}

} // namespace korvane::glazons
