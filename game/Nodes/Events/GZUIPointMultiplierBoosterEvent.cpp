/*
 * Starts a flying dipster, a burst of stars and a multiplier label as independent animations on
 * the level view, tied together only by their delays and the centre point. The event does not wait
 * for them: the children are handed on and it completes in the same call. Without a level view
 * only the sound is played before that.
 */
#include "game/Nodes/Events/GZUIPointMultiplierBoosterEvent.h"

#include "game/Boosters/GZBooster.h"
#include "game/Boosters/GZPauseBoosters.h"
#include "game/GZAudioManager.h"
#include "game/GZProtoBoosterLevel.h"
#include "game/Nodes/GZAssetManager.h"
#include "game/Nodes/Events/GZBoosterShotSupport.h"
#include "game/Nodes/GZParticleFactory.h"
#include "game/Nodes/Events/GZPresentationSupport.h"
#include "levelnodes/Views/KVLevelView.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Ease.h"
#include "platform/stage/ParticleSystem.h"
#include "userinterface/Audio/KVAudioManager.h"
#include "userinterface/Utility/KVNodeUtils.h"

namespace korvane::glazons {

namespace p = presentation;

namespace {

// Length of the dipster's flight and also the delay before the stars and the label start. The
// flight itself begins after 0.2 s, so it ends at 1.1 s, while the other two begin at 0.9 s.
constexpr float kArrival = 0.9f;

// The multiplier the booster's level grants: its record's "power", else the power the event fired with.
int multiplierOf(const std::shared_ptr<collapse::BoardEvent>& event)
{
    // A current level wins even if its power is 0; the event's own power is read only when there
    // is no booster or no level, and an event of another type then gives 0.
    Booster* booster = p::firingBooster(event);
    if (ProtoBoosterLevel* level = booster != nullptr ? booster->getCurrentLevel() : nullptr)
        return level->power;
    auto* multiplier = dynamic_cast<PointMultiplierBoosterEvent*>(event.get());
    return multiplier != nullptr ? multiplier->getPower() : 0;
}

} // namespace

void UIPointMultiplierBoosterEvent::fireEvent(std::shared_ptr<collapse::BoardEvent> event,
                                              levelnodes::LevelController* controller, Completion done) const
{
    if (userinterface::AudioManager* audio = userinterface::AudioManager::getInstance())
        audio->playEffectGroup(AudioManager::kAudioEffectGroupMatch);
    if (levelnodes::LevelView* levelView = p::levelViewOf(controller))
    {
        Booster* booster = p::firingBooster(event);
        const stage::Vector2 start = fireOrigin(controller, booster != nullptr ? booster->getBarPosition() : 0);
        const stage::Size& size = levelView->getContentSize();
        const stage::Vector2 centre(size.width / 2.0f, size.height / 2.0f);

        auto* dipster = skeleton::SkeletonAnimation::create(p::kFlyingDipsterSkeleton, p::kFlyingDipsterAtlas,
                                                            p::kSkeletonScale);
        dipster->setSkin("Defalt");
        dipster->setAnimation(0, "DipFire", false);
        dipster->setPosition(start);
        levelView->addChild(dipster);
        dipster->runAction(stage::Sequence::create(
            {stage::Delay::create(0.2f), stage::easeOut(stage::ScaleTo::create(0.9f, 2.0f), 2.0f)}));
        dipster->runAction(stage::Sequence::create(
            {stage::Delay::create(0.2f), stage::MoveTo::create(kArrival, centre), stage::RemoveSelf::create()}));

        if (stage::ParticleSystem* stars = ParticleFactory::createBoxerStars())
        {
            stars->setScale(5.0f);
            stars->setPosition(centre);
            // Stopped before it joins the tree, so that the emission waits for the reset() in the
            // sequence below.
            stars->stop();
            levelView->addChild(stars);
            const float rate = stars->getEmissionRate();
            // Time to emit the full count once: 100 particles at 50 a second give 2 s. A rate of 0
            // gives 0 s instead of a division by zero. After the stop, the system stays for
            // getLife() more so that the last stars can burn out.
            const float emitting = rate > 0.0f ? static_cast<float>(stars->getTotalParticles()) / rate : 0.0f;
            // The steps run on the system itself, so it is alive whenever they run.
            stars->runAction(stage::Sequence::create(
                {stage::Delay::create(kArrival), stage::Call::create([stars]() { stars->reset(); }),
                 stage::Delay::create(emitting), stage::Call::create([stars]() { stars->stop(); }),
                 stage::Delay::create(stars->getLife()), stage::RemoveSelf::create()}));
        }

        AssetManager* assets = AssetManager::getFactory();
        if (stage::Node* label = assets != nullptr ? assets->scoreMultiplierText(multiplierOf(event)) : nullptr)
        {
            stage::Vector2 scoreBarAt = centre;
            // The bar's position is in its parent's coordinates, so the parent is the node to
            // convert from; with no bar the label shrinks at the centre.
            if (stage::Node* bar = userinterface::findChild<stage::Node>(kScoreBarName, levelView))
                scoreBarAt = p::nodeToLevelView(controller, bar->getParent(), bar->getPosition());
            label->setPosition(centre);
            label->setScale(0.0f);
            levelView->addChild(label, 10);
            // Counted from the start of the event, the label pops up from 0.9 to 1.3 s, holds to
            // 1.8 s, moves and shrinks to 2.3 s and fades to 2.8 s.
            label->runAction(stage::Sequence::create(
                {stage::Delay::create(kArrival), stage::easeBackOut(stage::ScaleTo::create(0.4f, 1.0f)),
                 stage::Delay::create(0.5f),
                 stage::Spawn::create({stage::easeInOut(stage::ScaleTo::create(0.5f, 0.5f), 2.0f),
                                       stage::MoveTo::create(0.5f, scoreBarAt)}),
                 stage::FadeOut::create(0.5f), stage::RemoveSelf::create()}));
        }
    }
    p::processChildren(event, controller);
    p::complete(done);
}

stage::Vector2 UIPointMultiplierBoosterEvent::fireOrigin(const levelnodes::LevelController* controller,
                                                        int position) const
{
    return p::cannonOrigin(controller, position);
}

} // namespace korvane::glazons
