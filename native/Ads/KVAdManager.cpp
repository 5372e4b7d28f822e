/*
 * Decides whether an ad of a kind may be shown, and passes the loading and showing of ads on to
 * the native layer. configure follows the master configuration and hands its "ad_configs" to
 * setAdConfigs; the decisions read that list. canViewAd asks eligibleForAd first and then applies
 * the probability, while eligibleForAd weighs purchases, account age, level and recent views. The
 * view limit relies on adViewedForAdType being called for each ad seen, as it writes the history
 * that viewsForAdTypeInPeriod counts.
 */
#include "native/Ads/KVAdManager.h"

#include "data/KVDataManager.h"
#include "level/KVLevelManager.h"
#include "native/Ads/KVAdManagerFactory.h"
#include "native/KVNative.h"
#include "network/KVGameServerSessionManager.h"
#include "platform/system/Clock.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVRandom.h"

#include <algorithm>
#include <mutex>

namespace korvane::native
{

using data::Value;

const std::string AdManager::kAdConfigs = "ad_configs";
const std::string AdManager::kAdType = "ad_type";
const std::string AdManager::kIos = "ios";
const std::string AdManager::kAndroid = "android";
const std::string AdManager::kSegment = "segment";
const std::string AdManager::kMaxTimes = "max_times";
const std::string AdManager::kDaysUntilNonPayer = "days_until_non_payer";
const std::string AdManager::kProbability = "probability";
const std::string AdManager::kLevelCompletedThreshold = "level_completed_threshold";
const std::string AdManager::kDataKeyAdManager = "ad_manager/";
const std::string AdManager::kDataKeyTimesViewed = "times_viewed/";

namespace
{

constexpr int64_t kSecondsPerDay = 86400;
// The values of "segment" that restrict an ad; with another value eligibleForAd skips both segment
// checks.
constexpr int kSegmentNonPayers = 1;
constexpr int kSegmentNobody = 2;

int64_t nowSeconds()
{
    return platform::clock::nowMicros() / 1000000;
}

bool isConfigFor(const Value& config, KVAdType type)
{
    // An element that is not a map matches no kind; this is tested here because setAdConfigs
    // checks only the outer list.
    return config.getType() == Value::kMap && config.exists(AdManager::kAdType) &&
           config.at(AdManager::kAdType).asInt() == type;
}

} // namespace

AdManager* AdManager::getInstance()
{
    static std::once_flag once;
    static AdManager* instance = nullptr;
    std::call_once(once, [] { instance = AdManagerFactory::createInstance(); });
    return instance;
}

bool AdManager::validateAdConfigs(const Value& masterConfig, std::string& error)
{
    if (!masterConfig.exists(kAdConfigs))
        return true;
    const Value& configs = masterConfig.at(kAdConfigs);
    if (configs.getType() != Value::kVector)
    {
        error = "Ad Configs is not a list!";
        return false;
    }
    // Stops at the first bad entry, with the reason in error. Only the presence of a field is
    // checked, not its type, and "max_times", "days_until_non_payer" and
    // "level_completed_threshold" may be missing without an error.
    for (auto config = configs.vectorConstBegin(); config != configs.vectorConstEnd(); ++config)
    {
        if (config->getType() != Value::kMap)
            error = "Individual ad configs must be maps!";
        else if (!config->exists(kAdType))
            error = "Ad configs must have an 'ad_type' field!";
        else if (!config->exists(kIos))
            error = "Ad configs must have an 'ios' field!";
        else if (!config->exists(kAndroid))
            error = "Ad configs must have an 'android' field!";
        else if (!config->exists(kSegment))
            error = "Ad configs must have an 'segment' field!";
        else if (!config->exists(kProbability))
            error = "Ad configs must have an 'probability' field!";
        else
            continue;
        return false;
    }
    return true;
}

void AdManager::configure()
{
    configure(*network::GameServerSessionManager::getInstance());
}

void AdManager::configure(level::MasterConfigSource& source)
{
    source.addMasterConfigValidator(&AdManager::validateAdConfigs);
    level::MasterConfigSource* holder = &source;
    // The listener holds plain pointers to this manager and to the source, so both must live as
    // long as it can be called.
    utility::EventDispatcher::getInstance()->addListener(
        m_listeners.create([this, holder](const std::string&, const Value&)
                           { setAdConfigs(holder->getCurrentMasterJson().at(kAdConfigs)); }),
        level::MasterConfigSource::kEventKeyMasterConfigReceived);
    // A configuration that arrived before the listener was added would otherwise be missed, so the
    // current one is applied directly.
    const Value& current = source.getCurrentMasterJson();
    if (current.exists(kAdConfigs))
        setAdConfigs(current.at(kAdConfigs));
}

void AdManager::setAdConfigs(const Value& configs)
{
    if (configs.getType() == Value::kVector)
        m_adConfigs = configs;
}

// The first match in list order wins. The pointer leads into m_adConfigs, so it must not be kept
// past a setAdConfigs call.
const Value* AdManager::firstConfigFor(KVAdType type) const
{
    if (m_adConfigs.getType() != Value::kVector)
        return nullptr;
    for (auto config = m_adConfigs.vectorConstBegin(); config != m_adConfigs.vectorConstEnd(); ++config)
    {
        if (isConfigFor(*config, type))
            return &*config;
    }
    return nullptr;
}

bool AdManager::eligibleForAd(KVAdType type)
{
    const Value* config = firstConfigFor(type);
    if (config == nullptr)
        return false;
    if (!config->at(kAndroid).asBool())
        return false;
    int segment = config->at(kSegment).asInt();
    if (segment == kSegmentNobody)
        return false;
    if (segment == kSegmentNonPayers)
    {
        if (purchaseCount() > 0)
            return false;
        // With 3 days the account must be at least 259200 seconds old. The product is taken in 64
        // bits, since from 24856 days on it no longer fits in 32.
        int64_t minimumAge = static_cast<int64_t>(config->at(kDaysUntilNonPayer).asInt()) * kSecondsPerDay;
        if (accountAgeSeconds() < minimumAge)
            return false;
    }
    // A threshold of 0 or less asks for no level at all.
    int threshold = config->at(kLevelCompletedThreshold).asInt();
    if (threshold > 0 && highestCompletedLevelNumber() < threshold)
        return false;
    // A limit below 1 means unlimited views, and the history is not read.
    int maxTimes = config->at(kMaxTimes).asInt();
    if (maxTimes < 1)
        return true;
    return viewsForAdTypeInPeriod(type) < maxTimes;
}

bool AdManager::canViewAd(KVAdType type)
{
    if (!eligibleForAd(type))
        return false;
    // The base eligibleForAd returns true only after finding a config, so the pointer is not null
    // here; an override has to keep to that.
    int probability = firstConfigFor(type)->at(kProbability).asInt();
    // 100 and 0 are settled without a random draw.
    if (probability == 100)
        return true;
    if (probability == 0)
        return false;
    return utility::randomInt(99) < probability;
}

std::string AdManager::historyKey(KVAdType type) const
{
    // Both constants end in a slash, so kind 2 gives "ad_manager/times_viewed/2". Views already
    // stored are found only while this form stays the same.
    return kDataKeyAdManager + kDataKeyTimesViewed + std::to_string(type);
}

int AdManager::viewsForAdTypeInPeriod(KVAdType type)
{
    const Value& history = data::DataManager::getInstance()->getValue(historyKey(type));
    if (history.getType() != Value::kVector)
        return 0;
    // The current second counts too, so the window spans 86400 whole seconds: at 100000 it starts
    // at 13601.
    int64_t since = nowSeconds() - (kSecondsPerDay - 1);
    int views = 0;
    for (auto time = history.vectorConstBegin(); time != history.vectorConstEnd(); ++time)
    {
        if (time->asInt() >= since)
            ++views;
    }
    return views;
}

void AdManager::adViewedForAdType(KVAdType type)
{
    if (m_adConfigs.getType() != Value::kVector || m_adConfigs.size() == 0)
        return;
    int maxTimes = 0;
    for (auto config = m_adConfigs.vectorConstBegin(); config != m_adConfigs.vectorConstEnd(); ++config)
    {
        if (isConfigFor(*config, type))
            maxTimes = config->at(kMaxTimes).asInt();
    }
    data::DataManager* store = data::DataManager::getInstance();
    const Value& stored = store->getValue(historyKey(type));
    // Built as a separate value, because the stored one is still being read through a reference.
    Value history(Value::kVector);
    if (stored.getType() == Value::kVector && maxTimes > 1)
    {
        // One place is left for the new view, and the oldest views are dropped. With a maximum of
        // 3 and five stored views, keep is 2: those at 3 and 4 are copied and the new one makes
        // three. With a maximum of 1 or less only the new view is stored.
        size_t keep = std::min<size_t>(stored.size(), static_cast<size_t>(maxTimes - 1));
        for (size_t i = stored.size() - keep; i < stored.size(); ++i)
            history.pushBack(stored.at(static_cast<unsigned>(i)));
    }
    history.pushBack(Value(static_cast<int>(nowSeconds())));
    store->setValue(historyKey(type), history);
    store->flush(false);
}

bool AdManager::loadIncentivizedVideo()
{
    return native::loadIncentivizedVideo();
}

bool AdManager::isIncentivizedVideoLoaded(bool flag)
{
    return native::isIncentivizedVideoLoaded(flag);
}

bool AdManager::loadInterstitial()
{
    return native::loadInterstitial();
}

bool AdManager::isInterstitialLoaded()
{
    return native::isInterstitialLoaded();
}

bool AdManager::showInterstitial()
{
    return native::showInterstitial();
}

bool AdManager::showIncentivizedVideo(VideoCallback callback)
{
    // Stored before the video is requested, so that a report arriving during the call already
    // finds it.
    m_videoCallback = std::move(callback);
    return native::showIncentivizedVideo();
}

void AdManager::keepVideoCallback(VideoCallback callback)
{
    m_videoCallback = std::move(callback);
}

void AdManager::didCompleteIncentivizedVideo(bool completed, int amount)
{
    m_videoCallback(completed, amount);
}

// eligibleForAd takes the player's figures from this method and the two below, so an override
// changes its input without touching its rules.
int32_t AdManager::purchaseCount() const
{
    return network::GameServerSessionManager::getInstance()->getPurchaseCount();
}

int64_t AdManager::accountAgeSeconds() const
{
    return network::GameServerSessionManager::getInstance()->getServerAccountAgeInSeconds();
}

int AdManager::highestCompletedLevelNumber() const
{
    level::LevelManager* levels = level::LevelManager::getInstance();
    return levels->getAbsoluteLevelNumber(levels->getHighestCompletedLevel());
}

} // namespace korvane::native
