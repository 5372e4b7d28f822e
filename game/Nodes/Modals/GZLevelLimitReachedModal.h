// The out-of-moves dialog: how close the goal was, moves for golden currency at the level's price
// tier, a rewarded video for a few free moves when one may be shown, or quitting (the level is lost).
#pragma once

#include "game/Nodes/Modals/GZModalPattern.h"
#include "game/Nodes/Modals/GZWaitingModal.h"
#include "native/Ads/KVAdManager.h"
#include "userinterface/Modals/Base/KVLevelLimitReachedModal.h"
#include "utility/KVCallbackList.h"

#include <memory>
#include <string>

namespace korvane::collapse {
class LevelGoal;
}

namespace korvane::data {
class Value;
}

namespace korvane::userinterface {
class Button;
}

namespace korvane::glazons {

class LevelLimitReachedModal : public userinterface::LevelLimitReachedModal
{
public:
    static constexpr const char* kLayoutFile = "modals/OutOfMovesModal.csb";
    static constexpr const char* kCharacterSkeleton = "spine/modals/modal_concerned.json";
    static constexpr const char* kCharacterAtlas = "Glazons/Modal/outOfMoves/spine/modal_concerned.atlas";
    // What a watched video gives.
    static constexpr int kVideoMoves = 3;
    // The ad kinds of this offer.
    static constexpr native::KVAdType kAdType = 1;
    static constexpr native::KVAdType kTournamentAdType = 3;

    // What the goal label tells of the goal that was missed, and whether it was nearly met.
    struct GoalText
    {
        std::string text;
        bool soClose = false;
    };

    static LevelLimitReachedModal* create(levelnodes::LevelController* levelController, bool flag, const std::string& text);

    LevelLimitReachedModal();
    ~LevelLimitReachedModal() override;

    // The localized goal text (without the moves offer), by the goal's kind and what it counted last.
    static GoalText goalText(const collapse::LevelGoal* goal);

    void onEnabledChanged() override;
    void onEnter() override;
    bool init(levelnodes::LevelController* levelController, bool flag, const std::string& text) override;
    using userinterface::LevelLimitReachedModal::init;
    std::shared_ptr<economy::Transaction> getMovesTransaction(int tier) const override;

    // A rewarded video for the free moves; nothing when no video is loaded any more.
    void onWatchVideoClicked(stage::Node* sender);

    // Null when the video was not offered.
    userinterface::Button* getWatchVideoButton() const { return m_watchVideoButton; }

    const char* className() const override { return "glazons::LevelLimitReachedModal"; }

protected:
    // The platform's ads and analytics, one call each.
    virtual bool canViewAd(native::KVAdType type);
    virtual bool isVideoLoaded(bool flag);
    // False when the video could not start; its callback may then never be called.
    virtual bool showVideo(native::AdManager::VideoCallback callback);
    virtual void adViewed(native::KVAdType type);
    virtual void trackEvent(const std::string& name, const data::Value& params);

private:
    native::KVAdType adType() const;
    void setUpVideoOffer();
    void showPriceAndGoal();
    void videoFinished(bool success);

    utility::CallbackList m_callbacks;
    stage::Node* m_root = nullptr;
    userinterface::Button* m_closeButton = nullptr;
    userinterface::Button* m_moreMovesButton = nullptr;
    userinterface::Button* m_watchVideoButton = nullptr;
    WaitingModalHolder m_waiting;
};

} // namespace korvane::glazons
