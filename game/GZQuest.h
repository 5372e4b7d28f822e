// The game's quest: a completed quest of the platform's game network whose reward text names golden
// currency and bowling balls.
#pragma once

#include "native/Quests/KVBaseQuest.h"

#include <string>

namespace korvane::glazons {

class Quest : public native::BaseQuest
{
public:
    static constexpr const char* kRewardGoldenGlazons = "goldenGlazons";
    static constexpr const char* kRewardBowlingBalls = "bowlingBalls";

    // Performs one reward transaction per kind above 0, logs the claim and waits for the data store
    // to be on disk, so a claimed quest cannot be claimed again after a crash.
    void provideReward() override;
    // The claim texts of the two kinds, golden currency first; empty when the quest gives nothing.
    virtual std::string getRewardDescription() const;

    // 0 when the reward text is no JSON object or the member is missing.
    int getRewardGoldenGlazons() const;
    int getRewardBowlingBalls() const;

private:
    int rewardOf(const char* member) const;
};

} // namespace korvane::glazons
