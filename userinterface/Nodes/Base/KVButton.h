// A button with a minimum time between accepted presses, press and release sounds, and an optional
// skeletal-animation look that replaces the engine's images.
#pragma once

#include "platform/stage/Button.h"

#include <cstdint>
#include <string>

namespace skeleton {
class SkeletonAnimation;
}

namespace korvane::userinterface {

class Button : public stage::Button
{
public:
    static Button* create() { return stage::create<Button>(); }

    Button();
    ~Button() override;

    // Refused (and the highlight removed) while the press delay has not passed since the last
    // accepted press, so presses closer together give no click.
    bool onTouchBegan(stage::Touch* touch, stage::TouchEvent* event) override;
    // The engine's release (which fires the click), then the released sound.
    void releaseUpEvent() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    // The engine's disabled look is not applied.
    void onPressStateChangedToDisabled() override;

    void setPressDelayTime(int64_t micros) { m_pressDelay = micros; }
    int64_t getPressDelayTime() const { return m_pressDelay; }
    int64_t getTimeSinceLastPress() const;
    void setPressedAudioEffect(const std::string& name) { m_pressedEffect = name; }
    void setReleasedAudioEffect(const std::string& name) { m_releasedEffect = name; }
    const std::string& getPressedAudioEffect() const { return m_pressedEffect; }
    const std::string& getReleasedAudioEffect() const { return m_releasedEffect; }
    void disableSounds();

    // Once per button: the skeleton (at half scale, centred) with its skin and the names of its
    // press, still and idle animations.
    void setSpineAnimationConfig(const std::string& atlas, const std::string& skeletonFile, const std::string& skin,
                                 const std::string& pressAnimation, const std::string& stillAnimation,
                                 const std::string& idleAnimation);
    // Loops the idle animation instead of the still one; only with a skeleton.
    void setIdleEnabled(bool enabled);
    void updateLayoutToNormal();
    void updateLayoutToPressed();
    void disableDefaultLayout();
    void onPressAnimationEnded();

    bool hasSkeleton() const { return m_hasSkeleton; }
    bool isIdleEnabled() const { return m_idleEnabled; }
    bool isPressAnimationPlaying() const { return m_pressAnimationPlaying; }
    skeleton::SkeletonAnimation* getSkeleton() const { return m_skeleton; }
    // Whether the engine's images are hidden by the skeletal look.
    bool isDefaultLayoutDisabled() const { return m_defaultLayoutDisabled; }


private:
    int64_t m_lastPress;
    int64_t m_pressDelay = 0;
    std::string m_pressedEffect;
    std::string m_releasedEffect;
    bool m_hasSkeleton = false;
    bool m_idleEnabled = false;
    bool m_pressAnimationPlaying = false;
    bool m_defaultLayoutDisabled = false;
    // A child of the button.
    skeleton::SkeletonAnimation* m_skeleton = nullptr;
    std::string m_pressAnimation;
    std::string m_stillAnimation;
    std::string m_idleAnimation;
};

} // namespace korvane::userinterface
