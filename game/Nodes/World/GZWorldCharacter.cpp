/*
 * Shows the selected character on the world map and moves it between steps with skeleton
 * animations. onEnter builds the skeleton, and setAtButton then either lets the character fall in
 * from the top or places it directly. Moves are sequences of stage actions, while the skeleton's
 * jump advances by itself through animationComplete, one track starting the next. A static flag
 * shared by all characters remembers that the fall was started, and m_fallPending keeps the
 * skeleton hidden until it begins. Steps told about arrivals and departures are held by handles,
 * since they may be gone when an action fires.
 */
#include "game/Nodes/World/GZWorldCharacter.h"

#include "data/KVDataManager.h"
#include "game/GZAudioManager.h"
#include "game/Nodes/World/GZSinglePlayerMapScene.h"
#include "level/KVLevelManager.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Director.h"
#include "platform/stage/Ease.h"
#include "userinterface/Audio/KVAudioManager.h"
#include "userinterface/Character/KVCharactersManager.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Nodes/World/KVWorldBook.h"
#include "userinterface/Nodes/World/Steps/KVWorldCharacterStep.h"

namespace korvane::glazons {

// Shared across map visits, so a new map does not repeat the fall unless the selected character
// has changed.
bool WorldCharacter::s_characterFallen = false;

namespace {

using StepHandle = stage::Handle<userinterface::WorldCharacterStep>;

// Returns null unless the selected index is in range: with 3 characters, 0 to 2 pass, while -1 and
// 3 give null. The pointer refers to the manager's own entry and is not to be deleted.
const userinterface::CharacterInfo* currentCharacter()
{
    if (!userinterface::UserInterfaceServiceLocator::isInitialized())
        return nullptr;
    const userinterface::CharactersManager* characters =
        userinterface::UserInterfaceServiceLocator::getInstance()->getCharactersManager();
    // No selection yet reads as no character rather than a failed check on every map visit.
    if (characters == nullptr || characters->getCurrentIndex() < 0 ||
        characters->getCurrentIndex() >= characters->getNumberOfCharacters())
        return nullptr;
    return &characters->getCurrentCharacter();
}

// Null whenever the running scene is something else, so callers must check it.
SinglePlayerMapScene* runningMap()
{
    return dynamic_cast<SinglePlayerMapScene*>(stage::Director::getInstance().getRunningScene());
}

bool firstLevelWon()
{
    return level::LevelManager::getInstance()->getStarsAchieved(level::LevelId(0, 0)) >= 1;
}

void playEffect(const char* name) { userinterface::AudioManager::getInstance()->playEffect(name); }

} // namespace

// The skeleton is built once and kept when the node is entered again. With no character selected
// it stays null, and the next entry tries again.
void WorldCharacter::onEnter()
{
    userinterface::WorldCharacter::onEnter();
    m_characterAnchor = getChildByName(kCharacterAnchorName);
    if (m_skeleton == nullptr)
    {
        if (const userinterface::CharacterInfo* character = currentCharacter())
        {
            const userinterface::CharacterUIInfo& ui = character->getUIInfo();
            m_skeleton =
                skeleton::SkeletonAnimation::create(ui.getSpineDefinitionPath(), ui.getSpineAtlasPath(), 0.5f);
            m_skeleton->setSkin(ui.getSkinName());
            m_skeleton->setCompleteListener([this](int track, int) { animationComplete(track); });
            (m_characterAnchor != nullptr ? m_characterAnchor : this)->addChild(m_skeleton);

            data::DataManager* store = data::DataManager::getInstance();
            const std::string& name = character->getInternalName();
            // The current name serves as the default, so a first visit with nothing stored does
            // not count as a change. With "a" stored and "b" selected it does, and setAtButton
            // plays the fall again.
            if (store->getString(kDataKeyPreviousCharacter, name) != name)
                m_characterChanged = true;
            store->setString(kDataKeyPreviousCharacter, name);
        }
    }
    startIdleAniation();
    // Starting the idle animation shows the skeleton, so it has to be hidden again if a fall is
    // still waiting.
    if (m_fallPending)
        showSkeleton(false);
}

void WorldCharacter::showSkeleton(bool shown)
{
    if (m_skeleton != nullptr)
        m_skeleton->setVisible(shown);
}

void WorldCharacter::startIdleAniation()
{
    showSkeleton(true);
    if (m_skeleton != nullptr)
        m_skeleton->setAnimation(0, "idle_01", true);
}

void WorldCharacter::startJumpAnimation()
{
    showSkeleton(true);
    if (m_skeleton != nullptr)
        m_skeleton->setAnimation(2, "jump_in", false);
}

// The track number tells which part of the jump has ended: 2 leads to the flight on 3, 3 to the
// landing on 4, and 4 back to idle. Other tracks, such as the fall on 1, start nothing here.
void WorldCharacter::animationComplete(int track)
{
    if (m_skeleton == nullptr)
        return;
    if (track == 2)
        m_skeleton->setAnimation(3, "jump_fly", false);
    else if (track == 3)
        m_skeleton->setAnimation(4, "jump_out", false);
    else if (track == 4)
        startIdleAniation();
}

// Places the character at a step. The first arrival or a changed character falls in, and the step
// hears of it later with false; otherwise the character stands there at once and the step is told
// with true.
void WorldCharacter::setAtButton(userinterface::WorldCharacterStep* step)
{
    userinterface::WorldCharacter::setAtButton(step);
    if (step == nullptr)
        return;
    if (m_characterChanged || !s_characterFallen)
    {
        startFallAnimation(step);
        SinglePlayerMapScene* map = runningMap();
        if (map != nullptr && !firstLevelWon())
        {
            // The first level is then the only thing to press.
            map->setEnabled(false);
            if (userinterface::WorldBook* book = getWorldBook())
                book->setEnabled(step->getName(), true);
        }
        return;
    }
    startIdleAniation();
    step->characterJumpedIn(true);
}

// Hides the skeleton during the delay, then shows it as the fall animation starts. Earlier actions
// are stopped so that no unfinished move competes with the fall.
void WorldCharacter::startFallAnimation(userinterface::WorldCharacterStep* step)
{
    m_fallPending = true;
    showSkeleton(false);
    stopAllActions();
    runAction(stage::Sequence::create({stage::Delay::create(kFallDelay), createJumpInAction(step),
                                       stage::Call::create([this] {
                                           m_fallPending = false;
                                           showSkeleton(true);
                                           if (m_skeleton != nullptr)
                                               m_skeleton->setAnimation(1, "fall_from_top", false);
                                       }),
                                       stage::Call::create([this] { showTutorialOnFall(); })}));
    // Set as the fall is scheduled, not when it ends, so that placing the character again during
    // the delay does not start it over.
    s_characterFallen = true;
    m_characterChanged = false;
}

void WorldCharacter::showTutorialOnFall()
{
    if (firstLevelWon())
        return;
    // Runs as an action of its own, after the fall sequence. The map is looked up when the delay
    // is over, so no bubble appears if another scene is running by then. The book is told of the
    // arrival after the tutorial's duration.
    runAction(stage::Sequence::create({stage::Delay::create(kTutorialOnFallDelay), stage::Call::create([] {
                                           playEffect(AudioManager::kAudioEffectCharacterFall);
                                           if (SinglePlayerMapScene* map = runningMap())
                                               map->getWorldTutorialViewController().showFirstLevelTutorial();
                                       }),
                                       stage::Delay::create(kTutorialOnFallDuration), stage::Call::create([this] {
                                           if (userinterface::WorldBook* book = getWorldBook())
                                               book->characterReachedDestination(this);
                                       })}));
}

// Lasts the start delay, the eased move and the landing delay together. The first call starts the
// skeleton's jump, which runs alongside and is not timed by these delays.
stage::FiniteTimeAction* WorldCharacter::createJumpAction(const stage::Vector2& position)
{
    return stage::Sequence::create({stage::Call::create([this] {
                                        startJumpAnimation();
                                        playEffect(AudioManager::kAudioEffectCharacterHop);
                                    }),
                                    stage::Delay::create(kJumpStartDelay),
                                    stage::Ease::create(stage::Ease::Curve::SineInOut,
                                                        stage::MoveTo::create(kJumpDuration, position), 1.0f),
                                    stage::Delay::create(kJumpLandDelay)});
}

stage::FiniteTimeAction* WorldCharacter::createMoveAction(const stage::Vector2& position)
{
    return createJumpAction(position);
}

// The delay runs on the step, so the character's own sequence goes on without waiting and stopping
// its actions does not cancel the notice. The handle is tested twice because the step can
// disappear before the action or during the delay.
stage::FiniteTimeAction* WorldCharacter::createJumpInAction(userinterface::WorldCharacterStep* step)
{
    StepHandle held(step);
    return stage::Call::create([held] {
        if (!held || held->getParent() == nullptr)
            return;
        StepHandle landed = held;
        held->runAction(stage::Sequence::create({stage::Delay::create(kJumpInDelay), stage::Call::create([landed] {
                                                     if (landed)
                                                         landed->characterJumpedIn(false);
                                                 })}));
    });
}

// Unlike the jump in, the step is told at once, provided it still has a parent.
stage::FiniteTimeAction* WorldCharacter::createJumpOutAction(userinterface::WorldCharacterStep* step)
{
    StepHandle held(step);
    return stage::Call::create([held] {
        if (held && held->getParent() != nullptr)
            held->characterJumpedOut();
    });
}

// Puts a pause in front of the base's action, so whatever that does on arrival comes later.
stage::FiniteTimeAction* WorldCharacter::createDestinationAction()
{
    return stage::Sequence::create(
        {stage::Delay::create(kDestinationDelay), userinterface::WorldCharacter::createDestinationAction()});
}

} // namespace korvane::glazons
