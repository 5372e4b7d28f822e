// The game-services buttons of the HUDs: sign in, and once signed in the achievements and quests.
#pragma once

#include "utility/KVCallbackList.h"

namespace stage {
class Button;
class Node;
} // namespace stage

namespace korvane::native {
class SocialManager;
}

namespace korvane::glazons {

class GooglePlayViewController
{
public:
    // The program's social manager unless another is given.
    explicit GooglePlayViewController(native::SocialManager* social = nullptr) : m_social(social) {}
    virtual ~GooglePlayViewController() = default;
    GooglePlayViewController(const GooglePlayViewController&) = delete;
    GooglePlayViewController& operator=(const GooglePlayViewController&) = delete;

    // Finds "googlePlayButton", "googleAchievementButton", "googleQuestButton" and
    // "googlePlayOverlay" among the node's direct children.
    void setNode(stage::Node* node);
    // Every frame on the map: the buttons that apply to the sign-in state are enabled and shown.
    void refreshUI();
    void setEnabled(bool enabled);
    // With no network the player is told so.
    bool isConnected();

    stage::Button* getSignInButton() const { return m_signIn; }
    stage::Button* getAchievementsButton() const { return m_achievements; }
    stage::Button* getQuestsButton() const { return m_quests; }
    stage::Button* getOverlay() const { return m_overlay; }

protected:
    virtual bool isNetworkAvailable() const;

private:
    void onButtonClicked();
    void onAchievementsClicked();
    void onQuestClicked();
    native::SocialManager& social() const;

    native::SocialManager* m_social;
    stage::Button* m_signIn = nullptr;
    stage::Button* m_achievements = nullptr;
    stage::Button* m_quests = nullptr;
    stage::Button* m_overlay = nullptr;
    utility::CallbackList m_callbacks;
};

} // namespace korvane::glazons
