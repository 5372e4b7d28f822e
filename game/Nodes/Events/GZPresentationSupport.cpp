/*
 * Gives the event presentations guarded access to the board's nodes and timed effects that clean
 * up after themselves. Lookups return null when the view or the node is missing, and the effect
 * helpers then do nothing. Delays run as actions on a node, so they advance with that node:
 * runAfter uses the board view, while bursts and finished skeletons carry their own removal.
 */
#include "game/Nodes/Events/GZPresentationSupport.h"

#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVGameDefinition.h"
#include "game/Nodes/GZBoardTile.h"
#include "game/Nodes/GZPieceNode.h"
#include "levelnodes/Controllers/KVLevelController.h"
#include "levelnodes/Views/KVBoardView.h"
#include "levelnodes/Views/KVLevelView.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Actions.h"
#include "platform/stage/ParticleSystem.h"
#include "userinterface/Audio/KVAudioManager.h"

namespace korvane::glazons::presentation {

levelnodes::BoardView* boardOf(const levelnodes::LevelController* controller)
{
    return levelnodes::UIEvent::boardViewOf(controller);
}

levelnodes::LevelView* levelViewOf(const levelnodes::LevelController* controller)
{
    return controller != nullptr ? controller->getView() : nullptr;
}

// Existence is asked before the node is fetched, and a node of another class also comes back as
// null.
PieceNode* pieceAt(levelnodes::BoardView* view, const collapse::Point& location)
{
    if (view == nullptr || !view->existsPieceAtLocation(location))
        return nullptr;
    return dynamic_cast<PieceNode*>(view->getPiece(location));
}

BoardTile* tileAt(levelnodes::BoardView* view, const collapse::Point& location)
{
    if (view == nullptr || !view->existsCell(location))
        return nullptr;
    return dynamic_cast<BoardTile*>(view->getCell(location));
}

void processChildren(const Event& event, const levelnodes::LevelController* controller)
{
    levelnodes::UIEvent::handOnChildren(event, controller);
}

void processChild(const Event& child, const levelnodes::LevelController* controller)
{
    levelnodes::UIEvent::handOnChild(child, controller);
}

// Without a view fn runs inside this call, so callers must be ready for both an immediate and a
// later run.
void runAfter(levelnodes::BoardView* view, float delay, std::function<void()> fn)
{
    if (!fn)
        return;
    if (view == nullptr)
    {
        fn();
        return;
    }
    // A wait of no length still runs as a step of the sequence: fn comes in the next frame, never
    // inside this call.
    view->runAction(stage::Sequence::create({stage::Delay::create(delay), stage::Call::create(std::move(fn))}));
}

bool hasCell(const collapse::Point& location) { return !(location == collapse::Point::NULL_POINT); }

// The null point is sorted out before the geometry sees it, so callers can use the result in a
// delay.
int boardDistance(const collapse::Point& a, const collapse::Point& b)
{
    if (!hasCell(a) || !hasCell(b))
        return 0;
    collapse::CollapseServiceLocator* locator = collapse::CollapseServiceLocator::peekInstance();
    collapse::GameDefinition* definition = locator != nullptr ? locator->getGameDefinition() : nullptr;
    collapse::BoardGeometry* geometry = definition != nullptr ? definition->getGeometry() : nullptr;
    return geometry != nullptr ? geometry->distance(a, b) : 0;
}

void playEffect(const char* key)
{
    if (userinterface::AudioManager* audio = userinterface::AudioManager::getInstance())
        audio->playEffect(key);
}

void particleBurst(stage::ParticleSystem* system, stage::Node* parent, const stage::Vector2& position, int z)
{
    if (system == nullptr || parent == nullptr)
        return;
    system->setPosition(position);
    parent->addChild(system, z);
    const float rate = system->getEmissionRate();
    // With 50 particles at a rate of 100 it emits for 0.5 seconds. A rate of 0 or less would make
    // the division meaningless, so it stops in the first step.
    const float emitting = rate > 0.0f ? static_cast<float>(system->getTotalParticles()) / rate : 0.0f;
    // The steps run on the system itself, so it is alive whenever they run.
    system->runAction(stage::Sequence::create({stage::Delay::create(emitting), stage::Call::create([system]() {
                                                   // Stopping ends only the emission; the wait after it
                                                   // covers the longest particle life. A life of 1.0
                                                   // with a variance of 0.2 adds 1.2 seconds, so the
                                                   // example above is removed after about 1.7.
                                                   system->stop();
                                               }),
                                               stage::Delay::create(system->getLife() + system->getLifeVar()),
                                               stage::RemoveSelf::create()}));
}

// Callers may be inside the skeleton's own complete listener. Clearing it destroys that closure,
// but the pointer here is a separate copy, and the delayed removal keeps the skeleton from going
// while its callback is still running.
void hideAndRemoveLater(stage::Node* skeleton)
{
    if (skeleton == nullptr)
        return;
    if (auto* animation = dynamic_cast<skeleton::SkeletonAnimation*>(skeleton))
        animation->setCompleteListener({});
    skeleton->setVisible(false);
    skeleton->runAction(stage::Sequence::create({stage::Delay::create(0.5f), stage::RemoveSelf::create()}));
}

// The null checks let callers pass on whatever they were given, so a missing view or event costs
// only the score.
void popScore(levelnodes::BoardView* view, const Event& event, const stage::Rgb& colour)
{
    if (view != nullptr && event)
        view->popScore(event, colour);
}

} // namespace korvane::glazons::presentation
