// The lives counter of the HUDs: the lives held, or the time to the next life (or the time left of
// unlimited lives) with a blinking clock; the button asks friends for lives or offers to buy them.
#pragma once

#include "garden/KVSplitTimeFormatter.h"
#include "garden/KVTimePoint.h"
#include "platform/stage/Counted.h"
#include "userinterface/Utility/KVResourceViewController.h"

#include <utility>
#include <vector>

namespace stage {
class Action;
class Button;
class Node;
class Text;
} // namespace stage

namespace korvane::native {
class SocialManager;
}

namespace korvane::glazons {

class LivesViewController : public userinterface::ResourceViewController
{
public:
    static constexpr const char* kUnlimitedText = "UNLIMITED!";
    static constexpr const char* kNextLifeText = "NEXT LIFE IN:";
    static constexpr float kBlinkHalfPeriod = 0.5f;

    LivesViewController();
    ~LivesViewController() override;
    LivesViewController(const LivesViewController&) = delete;
    LivesViewController& operator=(const LivesViewController&) = delete;

    void setNode(stage::Node* node) override;
    void refreshUI() override;
    void setEnabled(bool enabled) override;

    // The program's social manager unless another is given.
    void setSocialManager(native::SocialManager* social) { m_social = social; }
    bool isBlinking() const { return !m_blinks.empty(); }
    stage::Button* getButton() const { return m_button; }

protected:
    // The resource producers' answers; none before they exist.
    virtual bool isUnlimitedLives() const;
    virtual garden::Duration getTimeForNextLife() const;
    virtual garden::Duration getTimeForUnlimitedLives() const;

private:
    void onButtonClicked();
    void showTime(garden::Duration duration);
    void startBlink();
    void stopBlink();
    native::SocialManager& social() const;

    garden::SplitTimeFormatter m_formatter;
    native::SocialManager* m_social = nullptr;
    stage::Node* m_timerClipping = nullptr;
    stage::Node* m_livesClipping = nullptr;
    stage::Text* m_livesLabel = nullptr;
    stage::Button* m_button = nullptr;
    stage::Text* m_nextLifeText = nullptr;
    stage::Node* m_redBackground = nullptr;
    stage::Node* m_greenBackground = nullptr;
    stage::Node* m_hourMinuteSecond = nullptr;
    stage::Node* m_minuteSecond = nullptr;
    stage::Text* m_shortMinutes = nullptr;
    stage::Text* m_shortSeconds = nullptr;
    stage::Text* m_separator = nullptr;
    stage::Text* m_hours = nullptr;
    stage::Text* m_longMinutes = nullptr;
    stage::Text* m_longSeconds = nullptr;
    stage::Text* m_hourSeparator = nullptr;
    stage::Text* m_minuteSeparator = nullptr;
    // The separators' running blinks, each with the node that runs it.
    std::vector<std::pair<stage::Node*, stage::Handle<stage::Action>>> m_blinks;
};

} // namespace korvane::glazons
