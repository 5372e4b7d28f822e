// The offer made right after the level intro: watch a rewarded video and the level starts with the
// super cannon fired on the board, or close the offer.
#pragma once

#include "game/Nodes/Modals/GZModalPattern.h"
#include "userinterface/Modals/Base/KVLevelVideoForPowerupsModal.h"
#include "utility/KVCallbackList.h"

namespace korvane::native {
class AdManager;
}

namespace korvane::userinterface {
class Button;
}

namespace korvane::glazons {

class LevelVideoForPowerupsModal : public userinterface::LevelVideoForPowerupsModal
{
public:
    static constexpr const char* kLayout = "modals/VideoForPowerupModal.csb";
    static constexpr const char* kAnalyticsEvent = "video_view";
    static constexpr int kAdTypeLevel = 0;
    static constexpr int kAdTypeTournament = 2;

    static LevelVideoForPowerupsModal* create(levelnodes::LevelController* levelController);

    explicit LevelVideoForPowerupsModal(levelnodes::LevelController* levelController);

    // The ad manager of the level's rewarded videos: the game's level controller's, else the
    // process's.
    static native::AdManager* adManagerFor(levelnodes::LevelController* levelController);

    void onEnabledChanged() override;
    void onEnter() override;
    void onCloseClicked(stage::Node* sender);
    // Nothing when no video is loaded any more; else the video, behind the waiting spinner.
    void onWatchClicked(stage::Node* sender);

    stage::Node* getRoot() const { return m_root; }
    const char* className() const override { return "glazons::LevelVideoForPowerupsModal"; }

private:
    void videoAnswered(bool success);
    bool isTournamentPlay() const;

    stage::Node* m_root = nullptr;
    userinterface::Button* m_closeButton = nullptr;
    userinterface::Button* m_watchButton = nullptr;
    WaitingModalHolder m_waiting;
    utility::CallbackList m_callbacks;
};

} // namespace korvane::glazons
