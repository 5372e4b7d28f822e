/*
 * Draws the gate to a world and runs its opening as a chain of stages kept in m_playing.
 * refreshLayoutWithStatus chooses the stage from the world's status: idling while the world is not
 * playable, otherwise the opening, or at once the still picture when no animation is wanted. The
 * skeleton's animations are set without looping, so the end of one reaches animationComplete,
 * which starts what follows: fill up, exclaim, move out, walk to the first level. The nodes are
 * looked up in onEnter and tested before use, so a layout without one of them still goes through
 * the stages.
 */
#include "game/Nodes/World/Steps/GZWorldGateStep.h"

#include "game/GZAudioManager.h"
#include "game/GZResources.h"
#include "game/GZTournaments.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "game/Nodes/World/GZSinglePlayerMapScene.h"
#include "level/KVLevelId.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Director.h"
#include "platform/stage/Widgets.h"
#include "tournament/KVTournamentManager.h"
#include "userinterface/Audio/KVAudioManager.h"
#include "userinterface/Nodes/World/KVWorldBook.h"

#include <algorithm>

namespace korvane::glazons {

namespace {

// Gives null when the running scene is of another kind, so callers test the result before using
// it.
SinglePlayerMapScene* runningMap()
{
    return dynamic_cast<SinglePlayerMapScene*>(stage::Director::getInstance().getRunningScene());
}

} // namespace

void WorldGateStep::onEnter()
{
    userinterface::WorldGateStep::onEnter();
    m_exclaim = getChildByName("exclaimNode");
    if (m_exclaim != nullptr)
    {
        m_titleText = dynamic_cast<stage::Text*>(m_exclaim->getChildByName("titleText"));
        m_subtitleText = dynamic_cast<stage::Text*>(m_exclaim->getChildByName("subtitleText"));
        m_exclaim->setVisible(false);
    }
    // A node can enter more than once; the test keeps a second entry from adding another skeleton
    // with its own listener.
    if (m_skeleton == nullptr)
    {
        m_skeleton = skeleton::SkeletonAnimation::create(kSkeletonFile, kAtlasFile, 0.5f);
        m_skeleton->setCompleteListener([this](int track, int) { animationComplete(track); });
        addChild(m_skeleton);
    }
    m_gateButton = dynamic_cast<stage::Widget*>(getChildByName("gate_button"));
    if (m_gateButton != nullptr)
        m_gateButton->setClickListener([this](stage::Widget* sender) { onStepClicked(sender); });
    m_playableImage = getChildByName("playableImage");
    if (m_playableImage != nullptr)
        m_playableImage->setVisible(false);
    // Comes after the lookups and the hiding above, so that a redraw starts from known nodes and
    // its own choice of what to show is not undone.
    refreshLayout();
    localizedWithNode(this);
}

// Switches the gate button along with the step. refreshLayoutWithStatus passes false once the
// world is playable, so an opened gate takes no more clicks through its button.
void WorldGateStep::setEnabled(bool enabled)
{
    userinterface::WorldGateStep::setEnabled(enabled);
    if (m_gateButton != nullptr)
        m_gateButton->setEnabled(enabled);
}

bool WorldGateStep::canMakePlayable()
{
    // The key is asked for by this gate's own world number, the same number that walkToFirstLevel
    // uses for its target level.
    return Resources::hasWorldKey(getWorldNumber());
}

void WorldGateStep::showExclaim(const std::string& title, const std::string& subtitle)
{
    if (m_titleText != nullptr)
        m_titleText->setString(localizedWithString(title));
    if (m_subtitleText != nullptr)
        m_subtitleText->setString(localizedWithString(subtitle));
    if (m_exclaim == nullptr)
        return;
    // An earlier message may still have its Hide pending. With a second click 1.5 seconds after
    // the first, that Hide would otherwise cut the new 2 second message off after 0.5 seconds.
    m_exclaim->stopAllActions();
    // The opened message ends in a fade out, which leaves the node transparent; without the reset
    // the next message would be visible but unseen.
    m_exclaim->setOpacity(255);
    m_exclaim->setVisible(true);
}

void WorldGateStep::showWorldLocked()
{
    showExclaim("NICE TRY", "You'll have to finish all the levels first.");
    if (m_exclaim != nullptr)
        m_exclaim->runAction(stage::Sequence::create({stage::Delay::create(kExclaimDuration), stage::Hide::create()}));
}

// Shows either the skeleton or the still picture, never both: true at the start of the opening,
// false once the gate character has left.
void WorldGateStep::showOpened(bool animated)
{
    if (m_skeleton != nullptr)
        m_skeleton->setVisible(animated);
    if (m_playableImage != nullptr)
        m_playableImage->setVisible(!animated);
}

void WorldGateStep::refreshLayoutWithStatus(const level::WorldStatus& status, bool animate)
{
    // Covers the stages in which the opening is under way. The wait for the exclaim message still
    // counts as FillUp, so a redraw does not disturb that either.
    const bool presenting = m_playing == Playing::FillUp || m_playing == Playing::MoveOut;
    if (status != level::WorldStatus::Playable)
    {
        if (presenting)
            return;
        if (m_skeleton != nullptr)
            m_skeleton->setVisible(true);
        if (m_playableImage != nullptr)
            m_playableImage->setVisible(false);
        startIdleAnimation();
        return;
    }
    // Stands before the test for a running opening, so a redraw in the middle of it also leaves
    // the gate disabled.
    setEnabled(false);
    // The opening plays once to its end: a redraw of the map while it plays leaves it alone.
    if (presenting)
        return;
    showOpened(animate);
    if (animate)
        startFillUpAnimation();
    else
        m_playing = Playing::Done;
}

// Starts the idle animation last chosen, without looping. Its end is what lets animationComplete
// switch to the other one.
void WorldGateStep::startIdleAnimation()
{
    m_playing = Playing::Idle;
    if (m_skeleton != nullptr)
        m_skeleton->setAnimation(0, m_idleNames[m_lastIdle], false);
}

void WorldGateStep::animationComplete(int track)
{
    // The gate's animations are set on track 0, so the end of one on another track must not move
    // the stage on.
    if (track != 0)
        return;
    switch (m_playing)
    {
    case Playing::Idle:
        // Alternates between the two names: 0 becomes 1 and 1 becomes 0, so IdleLook and
        // IdleLongBlink take turns.
        m_lastIdle = (m_lastIdle + 1) % 2;
        if (m_skeleton != nullptr)
            m_skeleton->setAnimation(0, m_idleNames[m_lastIdle], false);
        break;
    case Playing::FillUp: onFillUpAnimationEnded(); break;
    case Playing::MoveOut: onMoveOutAnimationEnded(); break;
    case Playing::Done: break;
    }
}

void WorldGateStep::startFillUpAnimation()
{
    // Set before the animation starts, because animationComplete picks the next step from this
    // value alone.
    m_playing = Playing::FillUp;
    if (m_exclaim != nullptr)
        m_exclaim->setVisible(false);
    if (m_skeleton != nullptr)
        m_skeleton->setAnimation(0, "PotInFillUp", false);

    if (m_book != nullptr)
    {
        stage::Director& director = stage::Director::getInstance();
        const float width = director.getView() != nullptr ? director.getView()->getDesignResolutionSize().width
                                                          : director.getWinSize().width;
        // The position is relative to the parent, so the parent has to convert it; a gate without
        // a parent uses it as it is.
        const stage::Vector2 world =
            getParent() != nullptr ? getParent()->convertToWorld(getPosition()) : getPosition();
        // Keeps the zoom point within the view's width. A gate at x 400 zooms at 350, while one at
        // x 30 would give -20 and is held at 0.
        const float x = std::min(std::max(world.x - kZoomOffsetX, 0.0f), width);
        m_book->setZoomPosition(stage::Vector2(x, kZoomY), false);
        if (stage::Node* zoom = m_book->getZoomNode())
        {
            // Clears a zoom still running and starts from normal size. The new one takes 1.5 + 2 +
            // 1.5 = 5 seconds and ends at scale 1 again.
            zoom->stopAllActions();
            zoom->setScale(1.0f);
            zoom->runAction(stage::Sequence::create({stage::ScaleTo::create(kZoomDuration, kZoomScale),
                                                     stage::Delay::create(kZoomHoldDuration),
                                                     stage::ScaleTo::create(kZoomDuration, 1.0f)}));
        }
    }
    userinterface::AudioManager::getInstance()->playEffect(AudioManager::kAudioEffectMugsPour);
}

void WorldGateStep::onFillUpAnimationEnded()
{
    showExclaim("OH YES!", "THAT'S THE STUFF! OKAY, LET'S GET A MOVE ON.");
    // The exclaim node also carries the waiting time, so without it the move out has to start
    // directly or the opening would stop here.
    if (m_exclaim == nullptr)
    {
        startMoveOutAnimation();
        return;
    }
    // Holds the message for 3 seconds and fades it for 0.5, so the gate character leaves 3.5
    // seconds after the pot is full.
    m_exclaim->runAction(stage::Sequence::create({stage::Delay::create(kOpenedExclaimDuration),
                                                  stage::FadeOut::create(kExclaimFadeDuration),
                                                  stage::Call::create([this] { startMoveOutAnimation(); })}));
}

void WorldGateStep::startMoveOutAnimation()
{
    m_playing = Playing::MoveOut;
    if (m_skeleton != nullptr)
        m_skeleton->setAnimation(0, "FillUP_Exit", false);
}

// Ends the opening: sends the character to level index 0 of this world and swaps the skeleton for
// the still picture.
void WorldGateStep::walkToFirstLevel()
{
    m_playing = Playing::Done;
    if (m_book != nullptr)
        m_book->centerAtButton(level::LevelId(getWorldNumber(), 0), true, userinterface::kCharacterMovementWalk);
    showOpened(false);
}

void WorldGateStep::onMoveOutAnimationEnded()
{
    m_playing = Playing::Done;
    // Only the gate of world 2 has this extra stage, and only after the starter stadium was
    // completed; the walk then waits 5 seconds for the tutorial.
    if (getWorldNumber() == 2 && didCompleteStarterStadium())
    {
        runAction(stage::Sequence::create({stage::Call::create([] {
                                               if (SinglePlayerMapScene* map = runningMap())
                                                   map->getWorldTutorialViewController().showTournamentEndTutorial();
                                           }),
                                           stage::Delay::create(kTournamentEndTutorialDuration),
                                           stage::Call::create([this] {
                                               // The map is looked up again, not kept from the
                                               // first call, since another scene may be running
                                               // after the delay.
                                               if (SinglePlayerMapScene* map = runningMap())
                                                   map->getWorldTutorialViewController().hideCurrentTutorial();
                                               walkToFirstLevel();
                                           })}));
        return;
    }
    walkToFirstLevel();
}

// Finds the starter stadium by its internal name, then looks for a tournament with that stadium's
// id. Level indexes count from 0, so 4 is the fifth level; null entries are passed over.
bool WorldGateStep::didCompleteStarterStadium()
{
    tournament::TournamentManager* manager = tournament::TournamentManager::getInstance();
    for (const tournament::Stadium& stadium : manager->getStadiums())
    {
        if (stadium.getInternalName() != Tournaments::s_starterStadiumId)
            continue;
        for (const auto& entry : manager->getTournaments())
            if (entry.second && entry.second->getStadiumId() == stadium.getId() && entry.second->getIsLevelCompleted(4))
                return true;
        return false;
    }
    return false;
}

} // namespace korvane::glazons
