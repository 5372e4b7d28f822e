/*
 * Adds a minimum gap between presses, two sounds and an optional skeleton to the engine's button.
 * A press state change starts the skeleton's press animation, whose completion listener leads back
 * to the looping still or idle one. The state methods do nothing to the skeleton until
 * setSpineAnimationConfig has succeeded.
 */
#include "userinterface/Nodes/Base/KVButton.h"

#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/system/Clock.h"
#include "userinterface/Audio/KVAudioManager.h"
#include "utility/KVAssertHandler.h"

namespace korvane::userinterface {

namespace {

constexpr float kSkeletonScale = 0.5f;

void playEffect(const std::string& name)
{
    if (!name.empty())
        AudioManager::getInstance()->playEffect(name);
}

} // namespace

Button::Button() : m_lastPress(platform::clock::nowMicros()) {}

Button::~Button() = default;

int64_t Button::getTimeSinceLastPress() const { return platform::clock::nowMicros() - m_lastPress; }

bool Button::onTouchBegan(stage::Touch* touch, stage::TouchEvent* event)
{
    // The gap must be strictly longer than the delay: with 300000, a press after 300000
    // microseconds is refused and one after 300001 is taken. Refused presses leave m_lastPress
    // alone, so they do not lengthen the wait. The constructor sets it too, so the delay also
    // applies to a new button.
    if (stage::Button::onTouchBegan(touch, event) && getTimeSinceLastPress() > m_pressDelay)
    {
        m_lastPress = platform::clock::nowMicros();
        playEffect(m_pressedEffect);
        return true;
    }
    setHighlighted(false);
    return false;
}

void Button::releaseUpEvent()
{
    // The click may remove the button from the stage.
    stage::Handle<Button> keep(this);
    stage::Button::releaseUpEvent();
    playEffect(m_releasedEffect);
}

void Button::disableSounds()
{
    m_pressedEffect.clear();
    m_releasedEffect.clear();
}

void Button::onPressStateChangedToNormal()
{
    stage::Button::onPressStateChangedToNormal();
    updateLayoutToNormal();
}

void Button::onPressStateChangedToPressed()
{
    stage::Button::onPressStateChangedToPressed();
    // Only a skeleton ever ends the press animation.
    if (m_hasSkeleton)
        m_pressAnimationPlaying = true;
    updateLayoutToPressed();
}

void Button::onPressStateChangedToDisabled() {}

void Button::setSpineAnimationConfig(const std::string& atlas, const std::string& skeletonFile, const std::string& skin,
                                     const std::string& pressAnimation, const std::string& stillAnimation,
                                     const std::string& idleAnimation)
{
    KV_ASSERT(!m_hasSkeleton, "skeleton animation already set");
    if (m_hasSkeleton)
        return;
    m_skeleton = skeleton::SkeletonAnimation::create(skeletonFile, atlas, kSkeletonScale);
    // A failed load leaves m_hasSkeleton false, so the call can be made again.
    if (m_skeleton == nullptr)
        return;
    m_skeleton->setSkin(skin);
    const stage::Size& size = getContentSize();
    m_skeleton->setPosition(size.width * 0.5f, size.height * 0.5f);
    m_pressAnimation = pressAnimation;
    m_stillAnimation = stillAnimation;
    m_idleAnimation = idleAnimation;
    // Must be set before updateLayoutToNormal, which returns early without it.
    m_hasSkeleton = true;
    addChild(m_skeleton);
    updateLayoutToNormal();
}

void Button::setIdleEnabled(bool)
{
    KV_ASSERT(m_hasSkeleton, "option only available for spine animation");
    if (!m_hasSkeleton)
        return;
    // Every call turns it on: the idle loop cannot be switched back to the still one.
    m_idleEnabled = true;
    updateLayoutToNormal();
}

void Button::updateLayoutToNormal()
{
    if (!m_hasSkeleton)
        return;
    // A quick release leaves the press animation running; onPressAnimationEnded calls this again
    // when it is over.
    if (!m_pressAnimationPlaying)
        m_skeleton->setAnimation(0, m_idleEnabled ? m_idleAnimation : m_stillAnimation, true);
    disableDefaultLayout();
}

void Button::updateLayoutToPressed()
{
    if (!m_hasSkeleton)
        return;
    m_skeleton->setAnimation(0, m_pressAnimation, false);
    m_skeleton->setCompleteListener([this](int, int) { onPressAnimationEnded(); });
    disableDefaultLayout();
}

void Button::disableDefaultLayout() { m_defaultLayoutDisabled = true; }

void Button::onPressAnimationEnded()
{
    if (m_skeleton != nullptr)
        m_skeleton->setCompleteListener(nullptr);
    // Cleared first, since updateLayoutToNormal would otherwise keep the finished press animation
    // in place.
    m_pressAnimationPlaying = false;
    updateLayoutToNormal();
}

} // namespace korvane::userinterface
