// Asks the player to connect the social-network account. Whatever the attempt answers, the dialog
// and its spinner close; what a first connection brings is the social services' business.
#pragma once

#include "game/Nodes/Modals/GZModalPattern.h"
#include "game/Nodes/Modals/GZWaitingModal.h"
#include "native/KVSocialManager.h"
#include "userinterface/Modals/Base/KVDefaultModal.h"
#include "utility/KVCallbackList.h"

namespace korvane::glazons {

class ConnectToFacebookModal : public userinterface::DefaultModal
{
public:
    static constexpr const char* kLayoutFile = "modals/ConnectToFacebookModal.csb";
    static constexpr const char* kCoinsSkeleton = "spine/modals/modal_coins.json";
    static constexpr const char* kCoinsAtlas = "Glazons/Modal/store/spine/modal_coins.atlas";

    static ConnectToFacebookModal* create();

    ConnectToFacebookModal();
    ~ConnectToFacebookModal() override;

    void onEnter() override;
    void closeButtonClicked(stage::Node* sender);
    void connectButtonClicked(stage::Node* sender);
    void onFacebookConnectionEnded();

    stage::Node* getRoot() const { return m_root; }
    bool isWaiting() const { return m_waiting.isWaiting(); }
    const char* className() const override { return "glazons::ConnectToFacebookModal"; }

protected:
    virtual void connectToNetwork(native::SocialManager::ConnectCallback callback);

private:
    WaitingModalHolder m_waiting;
    stage::Node* m_root = nullptr;
    utility::CallbackList m_callbacks;
};

} // namespace korvane::glazons
