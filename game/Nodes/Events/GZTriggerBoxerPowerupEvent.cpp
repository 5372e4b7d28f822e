/*
 * Shows an area blast as stars that fly from the triggering piece to the cells of the event's
 * children. Each child is handed on when its star's flight time is over, whether or not a star or
 * a burst could be created, so the visuals can fail without losing a hit. Timers and stars hang on
 * the board view, while the steps of a hit with a burst run on the burst node. Only the launching
 * happens inside the call; done runs at its end, ahead of the hits still in flight.
 */
#include "game/Nodes/Events/GZTriggerBoxerPowerupEvent.h"

#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/KVBoardEvent.h"
#include "game/GZAudioManager.h"
#include "game/Nodes/GZAssetManager.h"
#include "game/Nodes/GZParticleFactory.h"
#include "game/Nodes/GZPieceNode.h"
#include "game/Nodes/Events/GZPresentationSupport.h"
#include "levelnodes/Views/KVBoardView.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Ease.h"
#include "platform/stage/ParticleSystem.h"

#include <cmath>

namespace korvane::glazons {

namespace p = presentation;
namespace c = korvane::collapse;

void TriggerBoxerPowerupEvent::fireEvent(std::shared_ptr<c::BoardEvent> event, levelnodes::LevelController* controller,
                                         Completion done) const
{
    levelnodes::BoardView* view = p::boardOf(controller);
    // Without a board there are no positions to fly between, so the children are handed on at
    // once.
    if (view == nullptr || !event)
    {
        p::processChildren(event, controller);
        p::complete(done);
        return;
    }
    p::playEffect(AudioManager::kAudioEffectPowerupTriggeredExploder);
    const stage::Vector2 origin = view->boardTilePosition(event->getLocation());
    // The trigger always fires from a piece; without its node the stars are white.
    int type = -1;
    if (PieceNode* node = p::pieceAt(view, event->getLocation()))
    {
        // A piece that already has a temporal action keeps it, so a second trigger does not stack
        // another endless pulse on the node.
        if (node->getTemporalAction() == nullptr)
        {
            // One beat lasts 0.4 s, half of it growing to 1.3 and half shrinking back. The repeat
            // has no end of its own, so the action is also stored on the node.
            stage::Action* pulse = stage::RepeatForever::create(stage::Sequence::create(
                {stage::easeInOut(stage::ScaleTo::create(kPulseHalfSeconds, kPulseScale), 2.0f),
                 stage::easeInOut(stage::ScaleTo::create(kPulseHalfSeconds, 1.0f), 2.0f)}));
            node->setTemporalAction(pulse);
            node->runAction(pulse);
        }
        if (node->getPiece())
            type = node->getPiece()->getType();
    }
    AssetManager* assets = AssetManager::getFactory();
    c::BoardEvent::EventList children = event->getChildren();
    for (const auto& child : children)
    {
        if (!child)
            continue;
        // No star flies to an event without a cell: it is handed on as one at distance 0.
        if (!p::hasCell(child->getLocation()))
        {
            p::runAfter(view, 0.0f, [child, controller]() { p::processChild(child, controller); });
            continue;
        }
        const stage::Vector2 target = view->boardTilePosition(child->getLocation());
        const stage::Vector2 path = target - origin;
        // Straight-line distance over speed: a cell 300 points across and 400 up is 500 points
        // away, so its star flies 1.25 s.
        const float flight = std::sqrt(path.x * path.x + path.y * path.y) / kStarSpeed;
        if (stage::Node* star = assets != nullptr ? assets->outlinedStar(type) : nullptr)
        {
            star->setPosition(origin);
            view->addChild(star);
            star->runAction(stage::Sequence::create({stage::MoveTo::create(flight, target), stage::RemoveSelf::create()}));
        }
        stage::ParticleSystem* burst = ParticleFactory::createBoxerStars();
        // With no burst to carry the steps, a timer on the view hands the hit on at the same
        // moment.
        if (burst == nullptr)
        {
            p::runAfter(view, flight, [child, controller]() { p::processChild(child, controller); });
            continue;
        }
        burst->setPosition(target);
        // Stopped until the star lands; otherwise it would emit at the target during the flight.
        // The reset in the sequence below starts it.
        burst->stop();
        view->addChild(burst);
        const float rate = burst->getEmissionRate();
        // The time needed to emit every particle once: 50 particles at 100 per second take 0.5 s.
        // A rate of zero gives 0 instead of a division by zero. After that the burst stops and
        // stays for one particle life, so the last particles can fade before the node goes.
        const float emitting = rate > 0.0f ? static_cast<float>(burst->getTotalParticles()) / rate : 0.0f;
        // The steps run on the burst itself, which is alive whenever they run.
        burst->runAction(stage::Sequence::create(
            {stage::Delay::create(flight), stage::Call::create([burst, child, controller]() {
                 p::processChild(child, controller);
                 burst->reset();
             }),
             stage::Delay::create(emitting), stage::Call::create([burst]() { burst->stop(); }),
             stage::Delay::create(burst->getLife()), stage::RemoveSelf::create()}));
    }
    p::complete(done);
}

} // namespace korvane::glazons
