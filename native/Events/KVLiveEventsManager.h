// The server's time-limited offers and announcements: which are active for this player, which one the
// world map surfaces (at most every two hours, a limited number of times), and the built-in resource
// sale, paid with resources or through the store. The game's subclass handles its further kinds and
// the resources the server grants.
#pragma once

#include "data/KVValue.h"
#include "economy/ResourceStorage/KVResourceAmount.h"
#include "level/KVMasterConfigSource.h"
#include "utility/KVCallbackFunction.h"
#include "utility/KVCallbackList.h"
#include "utility/KVEventListenerList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvane::native
{

class StoreManager;

class LiveEventsManager
{
public:
    enum Result : int
    {
        ResultDone = 0,
        ResultCannotAfford = 1,
        ResultPurchaseCancelled = 2,
        ResultPurchaseFailed = 3,
    };
    using ResultCallback = utility::CallbackFunction<void(int)>;
    using AwardCallback = utility::CallbackFunction<void(bool)>;

    static const std::string kLiveEventJsonTagId;
    static const std::string kLiveEventJsonTagEventType;
    static const std::string kLiveEventJsonTagName;
    static const std::string kLiveEventJsonTagText;
    static const std::string kLiveEventJsonTagImageUrl;
    static const std::string kLiveEventJsonTagBackgroundImagePath;
    static const std::string kLiveEventJsonTagMinimumAppVersion;
    static const std::string kLiveEventJsonTagStartTime;
    static const std::string kLiveEventJsonTagEndTime;
    static const std::string kLiveEventJsonTagIsLocalTime;
    static const std::string kLiveEventJsonTagTimesToShow;
    static const std::string kLiveEventJsonTagShowNewUsers;
    static const std::string kLiveEventJsonTagShowSpenders;
    static const std::string kLiveEventJsonTagShowNonSpenders;
    static const std::string kLiveEventJsonTagLevelCompletedThreshold;
    static const std::string kLiveEventJsonTagResourceSaleIncome;
    static const std::string kLiveEventJsonTagResourceSaleOutcome;
    static const std::string kLiveEventJsonTagSaleSku;
    static const std::string kLiveEventTypeResourceSale;
    static const std::string kDataKeyLiveEvents;
    static const std::string kDataKeyLastSurface;
    static const std::string kDataKeyTimesSeen;
    static const std::string kEventKeyActiveLiveEvents;
    static const std::string kMasterConfigKeyActiveEvents;

    // Made once through LiveEventsManagerFactory.
    static LiveEventsManager* getInstance();

    LiveEventsManager() = default;
    virtual ~LiveEventsManager() = default;
    LiveEventsManager(const LiveEventsManager&) = delete;
    LiveEventsManager& operator=(const LiveEventsManager&) = delete;

    // A "resource_sale" runs the sale; any other kind does nothing here.
    virtual void executeEvent(const data::Value& event, ResultCallback callback);
    virtual void executeResourceSale(const data::Value& event, ResultCallback callback);
    virtual bool isServerControlled(const economy::ResourceAmount& amount) const;
    // Calls back false at once in this class.
    virtual void addServerResource(const economy::ResourceAmount& amount, AwardCallback callback);
    // Each call counts its own awards and answers 0 once all of them have answered.
    virtual void awardServerResources(const std::vector<economy::ResourceAmount>& amounts, ResultCallback callback);

    // Follows the "active_events" of the game-server session's configurations.
    void configure();
    void configure(level::MasterConfigSource& source);
    void setLiveEvents(const data::Value& list);

    bool isEventActive(const data::Value& event);
    std::vector<data::Value> getActiveEvents();
    // Null unless two hours of server time passed since the last surfacing.
    data::Value getEventForSurfacing();
    data::Value getLastEvent();
    void didSeeEvent(const data::Value& event);
    // Microseconds until the event's end, negative after it.
    int64_t getEndTime(const data::Value& event);

protected:
    // What the filters read of the app and the player.
    virtual std::string appVersion() const;
    virtual int sessionCount() const;
    virtual int32_t purchaseCount() const;
    virtual int highestCompletedLevelNumber() const;
    virtual StoreManager& store() const;

    utility::CallbackList& callbacks() { return m_callbacks; }

private:
    int64_t nowSeconds() const;
    int64_t offsetSeconds(const data::Value& event) const;
    std::string timesSeenKey(const data::Value& event) const;
    void performAndAward(const std::string& eventId, const std::vector<economy::ResourceAmount>& income,
                         const std::vector<economy::ResourceAmount>& outcome, int transactionType,
                         ResultCallback callback);

    data::Value m_liveEvents;
    std::vector<data::Value> m_activeEvents;
    utility::EventListenerList m_listeners;
    utility::CallbackList m_callbacks;
};

} // namespace korvane::native
