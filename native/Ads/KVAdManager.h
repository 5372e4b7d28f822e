// Whether the player may be offered an ad of a kind, from the server's "ad_configs" and the views of
// the last 24 hours, and the rewarded videos run by the Java side.
#pragma once

#include "data/KVValue.h"
#include "level/KVMasterConfigSource.h"
#include "utility/KVCallbackFunction.h"
#include "utility/KVEventListenerList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvane::native
{

// The ad kind, chosen by the game.
using KVAdType = int;

class AdManager
{
public:
    using VideoCallback = utility::CallbackFunction<void(bool, int)>;

    static const std::string kAdConfigs;
    static const std::string kAdType;
    static const std::string kIos;
    static const std::string kAndroid;
    static const std::string kSegment;
    static const std::string kMaxTimes;
    static const std::string kDaysUntilNonPayer;
    static const std::string kProbability;
    static const std::string kLevelCompletedThreshold;
    static const std::string kDataKeyAdManager;
    static const std::string kDataKeyTimesViewed;

    // Made once through AdManagerFactory.
    static AdManager* getInstance();

    AdManager() = default;
    virtual ~AdManager() = default;
    AdManager(const AdManager&) = delete;
    AdManager& operator=(const AdManager&) = delete;

    virtual bool eligibleForAd(KVAdType type);
    virtual bool canViewAd(KVAdType type);

    // Registers the validator with the game-server session and follows its configurations.
    void configure();
    // The same with another holder of the master configuration.
    void configure(level::MasterConfigSource& source);
    // Only a vector replaces the configurations.
    void setAdConfigs(const data::Value& configs);
    const data::Value& getAdConfigs() const { return m_adConfigs; }

    // Records a view now; the history keeps the last "max_times" views.
    void adViewedForAdType(KVAdType type);
    // Views stored from now minus 86,399 s on.
    int viewsForAdTypeInPeriod(KVAdType type);

    bool loadIncentivizedVideo();
    virtual bool isIncentivizedVideoLoaded(bool flag);
    bool loadInterstitial();
    bool isInterstitialLoaded();
    bool showInterstitial();
    // Keeps the callback until the next video; it gets (completed, amount) when the Java side reports.
    virtual bool showIncentivizedVideo(VideoCallback callback);
    void didCompleteIncentivizedVideo(bool completed, int amount);

    static bool validateAdConfigs(const data::Value& masterConfig, std::string& error);

protected:
    // Keeps the callback for the next report without asking the Java side to show anything: for a
    // manager whose videos are shown by other means.
    void keepVideoCallback(VideoCallback callback);

    // What the policy reads of the player: the in-app purchases, the server account's age in seconds
    // and the absolute number of the highest completed level.
    virtual int32_t purchaseCount() const;
    virtual int64_t accountAgeSeconds() const;
    virtual int highestCompletedLevelNumber() const;

private:
    const data::Value* firstConfigFor(KVAdType type) const;
    std::string historyKey(KVAdType type) const;

    data::Value m_adConfigs;
    VideoCallback m_videoCallback;
    utility::EventListenerList m_listeners;
};

} // namespace korvane::native
