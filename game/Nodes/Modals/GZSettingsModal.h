// The game's settings: sliding switches for sound effects and music, buttons that connect or
// disconnect the player's social account and the platform's game network, the build number and the
// player's support id.
#pragma once

#include "native/KVSocialManager.h"
#include "userinterface/Modals/Base/KVSettingsModal.h"
#include "utility/KVCallbackList.h"

#include <functional>
#include <string>

namespace stage {
class Scene;
}

namespace korvane::userinterface {
class Button;
}

namespace korvane::glazons {

class SettingsModal : public userinterface::SettingsModal
{
public:
    static constexpr const char* kLayout = "modals/SettingsModal.csb";
    static constexpr const char* kCharacterSkeleton = "spine/modalCharacters/modal_nerd.json";
    static constexpr const char* kCharacterAtlas = "Glazons/Modal/settings/modal_nerd.atlas";
    // Knob places as fractions of the switch's width.
    static constexpr float kKnobOn = 0.76f;
    static constexpr float kKnobOff = 0.24f;
    static constexpr float kKnobMoveSeconds = 0.1f;
    static constexpr int kPlatformNetwork = native::KVSocialNetworkGooglePlayGames;

    // Asks the running world map to check the social account's sync after a connect; empty until
    // the map can do it.
    using FacebookSyncCheck = std::function<void(stage::Scene* mapScene)>;
    static FacebookSyncCheck s_checkFacebookSync;

    static SettingsModal* create();

    SettingsModal();

    void onEnter() override;

    void onCloseButtonClicked(stage::Node* sender);
    void onSoundButtonClicked(stage::Node* sender);
    void onMusicButtonClicked(stage::Node* sender);
    void initAudioButtons();
    void changeNetworkVisibility(stage::Node* button, bool connected);
    void onNetworkdConnectionEnded();
    void initNetworksButtons();
    void onFacebookConnectionEnded();
    void onFacebookButtonClicked(stage::Node* sender);
    // The button stays off until the network answers.
    void onNetworksButtonClicked(stage::Node* sender);

    stage::Node* getRoot() const { return m_root; }
    bool isEffectsOn() const { return m_effectsOn; }
    bool isMusicOn() const { return m_musicOn; }

    const char* className() const override { return "glazons::SettingsModal"; }

protected:
    // The platform's network access, social networks and app facts, one call each.
    virtual bool hasNetworkAccess();
    virtual bool isConnected(int network);
    virtual void connect(int network, native::SocialManager::ConnectCallback callback);
    virtual void disconnect(int network, native::SocialManager::DisconnectCallback callback);
    virtual std::string appVersionCode();
    virtual std::string supportId();

private:
    void pushMessage(const std::string& title, const std::string& text, const std::string& button);
    void pushNoInternet();
    void placeKnob(stage::Node* knob, bool on, bool animated);
    void networkAnswered(bool connectAsked, bool success);

    stage::Node* m_root = nullptr;
    userinterface::Button* m_closeButton = nullptr;
    userinterface::Button* m_facebookButton = nullptr;
    userinterface::Button* m_networksButton = nullptr;
    userinterface::Button* m_soundButton = nullptr;
    userinterface::Button* m_musicButton = nullptr;
    stage::Node* m_soundItem = nullptr;
    stage::Node* m_musicItem = nullptr;
    stage::Node* m_buildNumberValue = nullptr;
    stage::Node* m_supportIdValue = nullptr;
    bool m_effectsOn = true;
    bool m_musicOn = true;
    int m_platformNetwork = kPlatformNetwork;
    utility::CallbackList m_callbacks;
};

} // namespace korvane::glazons
