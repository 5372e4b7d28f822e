// The social-network button of the HUDs: connects the player, opens the friends' requests, and
// shows the number of pending requests as a pulsing badge.
#pragma once

#include "data/KVValue.h"
#include "utility/KVCallbackList.h"
#include "utility/KVEventListenerList.h"

namespace stage {
class Button;
class Node;
class Text;
} // namespace stage

namespace korvane::native {
class SocialManager;
}

namespace korvane::glazons {

class FacebookViewController
{
public:
    static constexpr const char* kBadgeName = "pendingRequestsBadge";
    static constexpr const char* kBadgeFont = "fonts/HirukoBlack.ttf";
    static constexpr float kBadgeFontSize = 24.0f;
    static constexpr int kRequestKind = 3;

    // The program's social manager unless another is given; its pending-requests event is followed
    // from construction.
    explicit FacebookViewController(native::SocialManager* social = nullptr);
    virtual ~FacebookViewController() = default;
    FacebookViewController(const FacebookViewController&) = delete;
    FacebookViewController& operator=(const FacebookViewController&) = delete;

    // Finds the buttons "facebookButton" and "facebookOverlay" among the node's direct children.
    void setNode(stage::Node* node);
    void setEnabled(bool enabled);
    void refreshUI() {}

    // Asks for the pending requests; they arrive through the social manager's event.
    void getPendingRequests();
    void setPendingRequests(const data::Value& requests);
    void openRequestsModal();

    const data::Value& getStoredRequests() const { return m_pendingRequests; }
    bool isClickAllowed() const { return m_clickAllowed; }
    stage::Text* getBadge() const;
    stage::Button* getButton() const { return m_button; }
    stage::Button* getOverlay() const { return m_overlay; }

protected:
    virtual bool isNetworkAvailable() const;

private:
    void onButtonClicked();
    native::SocialManager& social() const;

    native::SocialManager* m_social;
    stage::Button* m_button = nullptr;
    stage::Button* m_overlay = nullptr;
    data::Value m_pendingRequests;
    bool m_clickAllowed = true;
    utility::CallbackList m_callbacks;
    utility::EventListenerList m_listeners;
};

} // namespace korvane::glazons
