// Shown when the player wants to play without a life: it counts down to the next life, sells a
// refill for golden glazons, lets the player ask friends for lives and, when the ad policy allows
// it and a video is loaded, gives one life for a rewarded video. It closes itself when the next
// life arrives.
#pragma once

#include "data/KVValue.h"
#include "game/Nodes/Modals/GZModalPattern.h"
#include "game/Nodes/Modals/GZWaitingModal.h"
#include "native/Ads/KVAdManager.h"
#include "native/KVSocialManager.h"
#include "userinterface/Modals/Base/KVCannotAffordToPlayModal.h"
#include "utility/KVCallbackList.h"

#include <functional>
#include <string>

namespace korvane::userinterface {
class Button;
class Modal;
}

namespace korvane::glazons {

class LevelOutOfLivesModal : public userinterface::CannotAffordToPlayModal
{
public:
    static constexpr const char* kLayout = "modals/OutOfLivesModal.csb";
    static constexpr const char* kCharacterSkeleton = "spine/modalCharacters/modal_sad.json";
    static constexpr const char* kCharacterAtlas = "Glazons/Modal/outOfLives/modal_sad.atlas";
    static constexpr const char* kVideoLifeConcept = "life_video";
    static constexpr const char* kAnalyticsEvent = "video_view";
    static constexpr native::KVAdType kAdType = 4;

    // Makes the dialog in which the player picks the friends to ask for lives. Until it is set the
    // ask-friends step only closes this dialog.
    using AskForLivesMaker = std::function<userinterface::Modal*(const native::SocialManager::Users& friends)>;
    static AskForLivesMaker s_makeAskForLives;

    static LevelOutOfLivesModal* create();

    LevelOutOfLivesModal();
    ~LevelOutOfLivesModal() override;

    void onEnabledChanged() override;
    void onEnter() override;
    // Counts down to the next life while lives are produced, and closes once it has come.
    void update(float dt) override;

    // Only the first press acts, whether the refill could be paid or the shop opened instead.
    void onBuyClicked(stage::Node* sender);
    void onAskFriendClicked(stage::Node* sender);
    void onCloseClicked(stage::Node* sender);
    // Nothing when the policy or the loaded video no longer allows it, or while a video runs.
    void onWatchVideoClicked(stage::Node* sender);

    stage::Node* getRoot() const { return m_root; }
    // Null when no video was offered.
    userinterface::Button* getVideoButton() const { return m_videoButton; }
    bool isBuyBusy() const { return m_buyBusy.isBusy(); }

    const char* className() const override { return "glazons::LevelOutOfLivesModal"; }

protected:
    // The platform's ads, analytics and social network, one call each.
    virtual bool canViewAd(native::KVAdType type);
    virtual bool isVideoLoaded(bool flag);
    // False when the video could not be started.
    virtual bool showVideo(native::AdManager::VideoCallback callback);
    virtual void adViewed(native::KVAdType type);
    virtual void trackEvent(const std::string& name, const data::Value& params);
    virtual bool isConnectedToFacebook();
    virtual void connectToFacebook(native::SocialManager::ConnectCallback callback);
    virtual native::SocialManager::Users facebookFriends();

private:
    bool videoOffered();
    void setUpVideoOffer();
    void showCost();
    void showTimeLeft(int minutes, int seconds);
    void pushAskForLives();
    void videoAnswered(bool success);
    // The producer has nothing left to make once the storage is full.
    static void stopLivesWhenFull();

    utility::CallbackList m_callbacks;
    BusyFlag m_buyBusy;
    WaitingModalHolder m_waiting;
    stage::Node* m_root = nullptr;
    userinterface::Button* m_buyButton = nullptr;
    userinterface::Button* m_askFriendButton = nullptr;
    userinterface::Button* m_closeButton = nullptr;
    userinterface::Button* m_videoButton = nullptr;
    stage::Node* m_videoLabel = nullptr;
};

} // namespace korvane::glazons
