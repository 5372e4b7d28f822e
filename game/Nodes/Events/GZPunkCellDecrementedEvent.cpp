/*
 * Hands the children on, then lets the tile at the event's location take the hit and show
 * fireworks, and completes without waiting for them. Sound, score and completion do not depend on
 * the tile.
 */
#include "game/Nodes/Events/GZPunkCellDecrementedEvent.h"

#include "collapse/KVBoardEvent.h"
#include "game/GZAudioManager.h"
#include "game/Nodes/GZBoardTile.h"
#include "game/Nodes/GZParticleFactory.h"
#include "game/Nodes/Events/GZPresentationSupport.h"

namespace korvane::glazons {

namespace p = presentation;

void PunkCellDecrementedEvent::fireEvent(std::shared_ptr<collapse::BoardEvent> event,
                                         levelnodes::LevelController* controller, Completion done) const
{
    p::processChildren(event, controller);
    levelnodes::BoardView* view = p::boardOf(controller);
    BoardTile* tile = event ? p::tileAt(view, event->getLocation()) : nullptr;
    if (tile != nullptr)
        tile->punkHitReceived();
    p::playEffect(AudioManager::kAudioEffectSugarcube);
    // The fireworks are created only when a tile can hold them. As its child they sit at its
    // origin and remove themselves when spent.
    if (tile != nullptr)
        p::particleBurst(ParticleFactory::createPunkFireworks(), tile, stage::Vector2(0.0f, 0.0f), 0);
    p::popScore(view, event, stage::Rgb{255, 255, 255});
    p::complete(done);
}

} // namespace korvane::glazons
