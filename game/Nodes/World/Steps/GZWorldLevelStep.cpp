/*
 * Shows one level on the map and keeps its look in step with the level's state. onEnter finds the
 * nodes, remembers where the number label rests and asks for a first layout;
 * refreshLayoutWithStatus then sets number, stars, button and character from the current state and
 * can be run repeatedly. The two characterJumped methods move the number down and back up around
 * the visiting character. goToLevelScene hands over to the level's scene through the loading
 * screen.
 */
#include "game/Nodes/World/Steps/GZWorldLevelStep.h"

#include "game/Controllers/GZSinglePlayModeController.h"
#include "game/GZCharacterManager.h"
#include "game/GZResourceProducers.h"
#include "game/Nodes/GZLevelScene.h"
#include "game/Nodes/GZSceneSwitch.h"
#include "game/Nodes/Modals/GZModalPattern.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Widgets.h"
#include "userinterface/Character/KVCharactersManager.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"

#include <string>

namespace korvane::glazons {

namespace {

const char* const kStarNames[3] = {"stars_1", "stars_2", "stars_3"};

} // namespace

void WorldLevelStep::onEnter()
{
    userinterface::WorldLevelStep::onEnter();
    m_button = dynamic_cast<stage::Widget*>(getChildByName("Button"));
    m_levelNumber = dynamic_cast<stage::Text*>(getChildByName("level_number"));
    for (int i = 0; i < 3; ++i)
        m_stars[i] = getChildByName(kStarNames[i]);
    m_emptyStars = getChildByName("empty_stars");
    m_friendIcon = getChildByName("friend_icon");
    // Stays hidden until setFriendIcon is called.
    if (m_friendIcon != nullptr)
        m_friendIcon->setVisible(false);
    // The label's resting place. Both jump methods work out their targets from it and not from the
    // current position, so repeated jumps do not add up.
    if (m_levelNumber != nullptr)
        m_levelNumberHome = m_levelNumber->getPosition();
    if (m_button != nullptr)
        m_button->setClickListener([this](stage::Widget* sender) { onStepClicked(sender); });
    refreshLayout();
    localizedWithNode(this);
}

void WorldLevelStep::refreshLayoutWithStatus()
{
    const int number = getAbsoluteLevelNumber();
    if (m_levelNumber != nullptr)
    {
        m_levelNumber->setString(std::to_string(number));
        m_levelNumber->setOutline(stage::Rgba{0, 0, 0, 255}, kLevelNumberOutline);
    }
    // Each node stands for a whole result, not for a single star: with 2 stars earned only stars_2
    // shows, and with 0 none does.
    for (int i = 0; i < 3; ++i)
        if (m_stars[i] != nullptr)
            m_stars[i]->setVisible(getStarsEarned() == i + 1);
    if (m_emptyStars != nullptr)
        m_emptyStars->setVisible(isPlayable());

    // The number -1 marks a step without a level, which is hidden and cannot be clicked through
    // its button.
    const bool visible = number != -1;
    setVisible(visible);
    if (m_button != nullptr)
    {
        // Enabled follows visibility while bright follows playability, so the button of a level
        // that is not playable yet still takes clicks.
        m_button->setEnabled(visible);
        m_button->setBright(isPlayable());
    }

    stage::Node* characterNode = findNamedNode(this, "unlockedCharacterNode");
    stage::Node* anchor = findNamedNode(this, "spineCharacterAnchor");
    const userinterface::CharactersManager* characters =
        userinterface::UserInterfaceServiceLocator::isInitialized()
            ? userinterface::UserInterfaceServiceLocator::getInstance()->getCharactersManager()
            : nullptr;
    // The index is -1 without the service locator, without a characters manager, for a null level
    // id, or when the manager gives -1 for the level. The character node is then hidden.
    const int index = characters != nullptr && !getLevelId().isNull()
                          ? characters->getCharacterIndexForLevel(getLevelId())
                          : -1;
    if (index == -1)
    {
        if (characterNode != nullptr)
            characterNode->setVisible(false);
        return;
    }
    if (characterNode != nullptr)
        characterNode->setVisible(true);
    if (anchor == nullptr)
        return;
    // Every refresh draws the character again: the one drawn before goes, so they never pile up.
    anchor->removeAllChildren();
    skeleton::SkeletonAnimation* skeleton =
        createCharacter(&characters->getCharacterAtIndex(index), "book_in", false, true, stage::Rgb{255, 255, 255});
    if (skeleton == nullptr)
        return;
    skeleton->setPosition(0.0f, -57.0f);
    anchor->addChild(skeleton);
}

void WorldLevelStep::characterJumpedIn(bool immediate)
{
    if (m_levelNumber == nullptr)
        return;
    const stage::Vector2 lowered(m_levelNumberHome.x, m_levelNumberHome.y - kLevelNumberDrop);
    // Stops a rise that may still be running, since two moves on the same label would fight over
    // its position.
    m_levelNumber->stopAllActions();
    if (immediate)
        m_levelNumber->setPosition(lowered);
    else
        m_levelNumber->runAction(stage::MoveTo::create(kLevelNumberDropDuration, lowered));
}

void WorldLevelStep::characterJumpedOut()
{
    if (m_levelNumber == nullptr)
        return;
    m_levelNumber->stopAllActions();
    // Waits 0.3 seconds before the label rises for 0.5, so it is home 0.8 seconds after the call.
    m_levelNumber->runAction(stage::Sequence::create({stage::Delay::create(kLevelNumberRiseDelay),
                                                      stage::MoveTo::create(kLevelNumberRiseDuration, m_levelNumberHome)}));
}

void WorldLevelStep::goToLevelScene()
{
    // Copied so that the scene builder below holds its own level id and does not depend on this
    // step when it runs.
    const level::LevelId level = getLevelId();
    goToSceneThroughLoading(
        [level]() -> userinterface::Scene* {
            auto controller = std::make_shared<SinglePlayModeController>();
            // The controller gets its level before the scene is created with it.
            controller->setLevelId(level);
            return LevelScene::create(level, controller);
        },
        &level);
}

bool WorldLevelStep::canAffordToPlay(const level::LevelId& level) const
{
    // Only peeks at the producers; when there are none yet, the base class decides alone.
    ResourceProducers* producers = ResourceProducers::peekInstance();
    if (producers != nullptr && producers->isUnlimitedLives())
        return true;
    return userinterface::WorldLevelStep::canAffordToPlay(level);
}

// Passes the state on to the button too, as the button has an enabled state of its own.
void WorldLevelStep::setEnabled(bool enabled)
{
    userinterface::WorldLevelStep::setEnabled(enabled);
    if (m_button != nullptr)
        m_button->setEnabled(enabled);
}

void WorldLevelStep::setFriendIcon(stage::Node* picture)
{
    if (m_friendIcon == nullptr)
        return;
    // A null picture still shows the icon node, just without a picture added to it.
    m_friendIcon->setVisible(true);
    if (picture != nullptr)
        m_friendIcon->addChild(picture);
}

} // namespace korvane::glazons
