// The game's recording of a finished level: the engine's own recording, then the "level_result"
// analytics event, the rating prompt, saving and syncing, a rewarded video made ready and the level
// and tournament achievements.
#pragma once

#include "collapse/KVLevelResultInterpreter.h"
#include "data/KVValue.h"

namespace korvane::glazons {

class LevelResultInterpreter : public collapse::LevelResultInterpreter
{
public:
    static constexpr const char* kEventKeyLevelResult = "level_result";
    static constexpr const char* kEventParamExitStatus = "exit_status";
    static constexpr const char* kEventParamLastIap = "last_iap";
    static constexpr const char* kEventParamIsAided = "is_aided";
    static constexpr const char* kEventParamTournamentId = "tournament_id";
    static constexpr const char* kEventParamTournamentLevelNumber = "tournament_level_number";
    static constexpr const char* kEventParamGlobalLevelNumber = "global_level_number";
    static constexpr const char* kEventParamReincarnateCount = "reincarnate_count";
    static constexpr const char* kEventParamDifficulty = "difficulty";
    static constexpr const char* kAchievementCompleteLevel100 = "completeLevel100";
    static constexpr const char* kAchievementCompleteTournament = "completeTournament";
    // The rewarded-video ad kind.
    static constexpr int kRewardedVideoAdType = 4;

    void saveLevelResult(level::LevelResult& result) override;
    void onWorldUnlocked() override {}

protected:
    // The platform's analytics and ads; tests record them instead.
    virtual void trackEvent(const std::string& name, const data::Value& params);
    virtual void loadRewardedVideo();
};

} // namespace korvane::glazons
