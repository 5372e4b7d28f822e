/*
 * Takes the server's list of live events from the master configuration, filters it for this player
 * and clock, and runs the sale behind an event. configure feeds setLiveEvents, which stores the
 * list and announces active events; getActiveEvents filters that list again on each call, so time,
 * purchases and levels count as they stand then. getEventForSurfacing picks an event but records
 * nothing: the caller must report the showing through didSeeEvent, which writes the time and count
 * that the next pick reads. Sales go from executeEvent through performAndAward to
 * awardServerResources, which gives the final ResultDone.
 */
#include "native/Events/KVLiveEventsManager.h"

#include "data/KVDataManager.h"
#include "economy/KVEconomy.h"
#include "garden/KVGarden.h"
#include "level/KVLevelManager.h"
#include "native/Events/KVLiveEventsManagerFactory.h"
#include "native/KVNative.h"
#include "native/Store/KVStoreManager.h"
#include "network/KVFormBody.h"
#include "network/KVGameServerSessionManager.h"
#include "platform/system/Clock.h"
#include "utility/KVAssertHandler.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVLog.h"
#include "utility/KVVersionNumber.h"

#include <memory>
#include <mutex>
#include <utility>

namespace korvane::native
{

using data::Value;

// Keys of one event object in the "active_events" list. The spelling is a contract with the
// server, so a changed string here makes the field unreadable.
const std::string LiveEventsManager::kLiveEventJsonTagId = "id";
const std::string LiveEventsManager::kLiveEventJsonTagEventType = "event_type";
const std::string LiveEventsManager::kLiveEventJsonTagName = "name";
const std::string LiveEventsManager::kLiveEventJsonTagText = "text";
const std::string LiveEventsManager::kLiveEventJsonTagImageUrl = "image_url";
const std::string LiveEventsManager::kLiveEventJsonTagBackgroundImagePath = "background_image_path";
const std::string LiveEventsManager::kLiveEventJsonTagMinimumAppVersion = "minimum_app_version";
const std::string LiveEventsManager::kLiveEventJsonTagStartTime = "start_time";
const std::string LiveEventsManager::kLiveEventJsonTagEndTime = "end_time";
const std::string LiveEventsManager::kLiveEventJsonTagIsLocalTime = "is_local_time";
const std::string LiveEventsManager::kLiveEventJsonTagTimesToShow = "times_to_show";
const std::string LiveEventsManager::kLiveEventJsonTagShowNewUsers = "show_newusers";
const std::string LiveEventsManager::kLiveEventJsonTagShowSpenders = "show_spenders";
const std::string LiveEventsManager::kLiveEventJsonTagShowNonSpenders = "show_nonspenders";
const std::string LiveEventsManager::kLiveEventJsonTagLevelCompletedThreshold = "level_completed_threshold";
const std::string LiveEventsManager::kLiveEventJsonTagResourceSaleIncome = "resource_sale_income";
const std::string LiveEventsManager::kLiveEventJsonTagResourceSaleOutcome = "resource_sale_outcome";
const std::string LiveEventsManager::kLiveEventJsonTagSaleSku = "sale_sku";
// A value of "event_type", not a key; executeEvent compares against it.
const std::string LiveEventsManager::kLiveEventTypeResourceSale = "resource_sale";
// These three build the paths in the player's save. Renaming one orphans the stored counts and
// surfacing time, and events already shown start again from zero.
const std::string LiveEventsManager::kDataKeyLiveEvents = "live_events";
const std::string LiveEventsManager::kDataKeyLastSurface = "last_surface";
const std::string LiveEventsManager::kDataKeyTimesSeen = "times_seen";
const std::string LiveEventsManager::kEventKeyActiveLiveEvents = "kEventKeyActiveLiveEvents";
const std::string LiveEventsManager::kMasterConfigKeyActiveEvents = "active_events";

namespace
{

constexpr int64_t kSurfacingIntervalSeconds = 7200;
// Players with 0, 1 or 2 sessions count as new; from the third session on, "show_newusers" no
// longer matters.
constexpr int kNewUserSessions = 3;
// The one store error reported as ResultPurchaseCancelled; other codes become
// ResultPurchaseFailed.
constexpr int kStoreErrorCancelled = 2;

// Reads a server field as text. A vector or map yields an empty string and never reaches asString,
// so a field of the wrong shape is handled like an empty one.
std::string textOf(const Value& value)
{
    return value.getType() == Value::kVector || value.getType() == Value::kMap ? std::string() : value.asString();
}

} // namespace

LiveEventsManager* LiveEventsManager::getInstance()
{
    // The factory runs once even when several threads ask first at the same time. A create
    // function set after this point no longer affects the instance.
    static std::once_flag once;
    static LiveEventsManager* instance = nullptr;
    std::call_once(once, [] { instance = LiveEventsManagerFactory::createInstance(); });
    return instance;
}

void LiveEventsManager::configure()
{
    configure(*network::GameServerSessionManager::getInstance());
}

void LiveEventsManager::configure(level::MasterConfigSource& source)
{
    // The listener keeps this pointer, not a copy, so the source must stay alive as long as the
    // received event can reach this manager.
    level::MasterConfigSource* holder = &source;
    auto take = [this, holder]()
    {
        const Value& current = holder->getCurrentMasterJson();
        // A configuration without the key leaves the previous list in force; only a present, empty
        // vector clears it.
        if (current.exists(kMasterConfigKeyActiveEvents))
            setLiveEvents(current.at(kMasterConfigKeyActiveEvents));
    };
    utility::EventDispatcher::getInstance()->addListener(
        m_listeners.create([take](const std::string&, const Value&) { take(); }),
        level::MasterConfigSource::kEventKeyMasterConfigReceived);
    // Registering alone would miss a configuration that arrived earlier, so the current one is
    // read once right away.
    take();
}

void LiveEventsManager::setLiveEvents(const Value& list)
{
    KV_ASSERT(list.getType() == Value::kVector, "Live events object must be a vector!");
    // The check stands beside the assertion so that a wrong type leaves the old list untouched
    // whatever the assertion does.
    if (list.getType() != Value::kVector)
        return;
    // The order matters: getActiveEvents reads m_liveEvents, and listeners notified below may
    // query the manager, so both members are set first. The notification goes out on each call
    // that finds an active event, even if the list did not change.
    m_liveEvents = list;
    m_activeEvents = getActiveEvents();
    if (!m_activeEvents.empty())
        utility::EventDispatcher::getInstance()->notify(kEventKeyActiveLiveEvents);
}

// Prefers the garden's server time and falls back to the device clock while no garden exists. Both
// are in microseconds, and the division drops the fraction: 1999999 gives 1.
int64_t LiveEventsManager::nowSeconds() const
{
    garden::Garden* garden = garden::Garden::getInstance();
    int64_t micros = garden != nullptr ? garden->getServerTimeManager()->getTime() : platform::clock::nowMicros();
    return micros / 1000000;
}

int64_t LiveEventsManager::offsetSeconds(const Value& event) const
{
    // Always 0 on this platform: the bridge gives a time zone of 0 (the server relies on UTC here).
    return event.at(kLiveEventJsonTagIsLocalTime).asBool()
               ? static_cast<int64_t>(native::getTimezoneMinutesFromUtc()) * 60
               : 0;
}

// Runs the filters in turn, and the first one that fails hides the event. Anything but a map is
// inactive.
bool LiveEventsManager::isEventActive(const Value& event)
{
    if (event.getType() != Value::kMap)
        return false;
    // The minimum version is optional, and an app of exactly that version passes.
    if (event.exists(kLiveEventJsonTagMinimumAppVersion))
    {
        utility::VersionNumber minimum(textOf(event.at(kLiveEventJsonTagMinimumAppVersion)));
        if (utility::VersionNumber(appVersion()) < minimum)
            return false;
    }
    int64_t offset = offsetSeconds(event);
    int64_t now = nowSeconds();
    // Both ends are inclusive. The offset moves a local-time window to UTC: with an offset of
    // 7200, a start of 100000 would begin at 92800.
    if (now < static_cast<int64_t>(event.at(kLiveEventJsonTagStartTime).asInt()) - offset ||
        now > static_cast<int64_t>(event.at(kLiveEventJsonTagEndTime).asInt()) - offset)
        return false;
    if (sessionCount() < kNewUserSessions && !event.at(kLiveEventJsonTagShowNewUsers).asBool())
        return false;
    // A player is either a spender or not, so just one of the two flags decides. With 0 purchases
    // only "show_nonspenders" is read, with 1 or more only "show_spenders".
    int32_t purchases = purchaseCount();
    if (purchases <= 0 && !event.at(kLiveEventJsonTagShowNonSpenders).asBool())
        return false;
    if (purchases >= 1 && !event.at(kLiveEventJsonTagShowSpenders).asBool())
        return false;
    // A threshold of 0 or less turns the level check off. With 20, a player whose highest
    // completed level is 19 is refused and one at 20 passes.
    int threshold = event.at(kLiveEventJsonTagLevelCompletedThreshold).asInt();
    if (threshold > 0 && highestCompletedLevelNumber() < threshold)
        return false;
    return true;
}

// Keeps the server's order, on which both getEventForSurfacing (first match) and getLastEvent
// (last entry) depend. Before a list was set the result is empty.
std::vector<Value> LiveEventsManager::getActiveEvents()
{
    std::vector<Value> active;
    if (m_liveEvents.getType() != Value::kVector)
        return active;
    for (auto event = m_liveEvents.vectorConstBegin(); event != m_liveEvents.vectorConstEnd(); ++event)
    {
        if (isEventActive(*event))
            active.push_back(*event);
    }
    return active;
}

// Builds the save path of one event's counter: id 42 gives "live_events/42/times_seen".
std::string LiveEventsManager::timesSeenKey(const Value& event) const
{
    // The id comes from the server: it stays one key segment whatever it holds.
    return kDataKeyLiveEvents + "/" + network::percentEncode(textOf(event.at(kLiveEventJsonTagId))) + "/" +
           kDataKeyTimesSeen;
}

namespace
{

// How often the event was shown; a negative count in the save is not used.
int timesSeen(data::DataManager& store, const std::string& key)
{
    const int seen = store.getInt(key, 0);
    if (seen >= 0)
        return seen;
    store.reportUnusableValue(key, "below 0");
    return 0;
}

} // namespace

Value LiveEventsManager::getEventForSurfacing()
{
    data::DataManager* store = data::DataManager::getInstance();
    // Without a stored time the value is 0, so the first surfacing is not held back. With 10000
    // stored, 17199 is still too early and 17200 passes.
    int64_t lastSurface = store->getInt(kDataKeyLiveEvents + "/" + kDataKeyLastSurface, 0);
    if (nowSeconds() - lastSurface < kSurfacingIntervalSeconds)
        return Value();
    for (const Value& event : getActiveEvents())
    {
        // Zero means no limit. With 1, stored counts of 0 and 1 pass and 2 stops the event; a
        // negative limit blocks it, since the count is at least 0.
        int timesToShow = event.at(kLiveEventJsonTagTimesToShow).asInt();
        // "<=" as the server expects: an event shown once may come up a second time.
        if (timesToShow == 0 || timesSeen(*store, timesSeenKey(event)) <= timesToShow)
            return event;
    }
    return Value();
}

Value LiveEventsManager::getLastEvent()
{
    std::vector<Value> active = getActiveEvents();
    return active.empty() ? Value() : active.back();
}

// Restarts the two-hour wait for all events, but raises the count of this one only. A negative
// stored count is taken as 0, so it becomes 1.
void LiveEventsManager::didSeeEvent(const Value& event)
{
    data::DataManager* store = data::DataManager::getInstance();
    store->setInt(kDataKeyLiveEvents + "/" + kDataKeyLastSurface, static_cast<int>(nowSeconds()));
    std::string key = timesSeenKey(event);
    store->setInt(key, timesSeen(*store, key) + 1);
}

int64_t LiveEventsManager::getEndTime(const Value& event)
{
    // The arithmetic is done in 64 bits because in 32 bits the microseconds would overflow beyond
    // 2147 seconds. An end at 5000 seen at 4400 gives 600000000.
    int64_t end = static_cast<int64_t>(event.at(kLiveEventJsonTagEndTime).asInt()) - offsetSeconds(event);
    return (end - nowSeconds()) * 1000000;
}

void LiveEventsManager::executeEvent(const Value& event, ResultCallback callback)
{
    if (textOf(event.at(kLiveEventJsonTagEventType)) == kLiveEventTypeResourceSale)
        executeResourceSale(event, std::move(callback));
}

void LiveEventsManager::executeResourceSale(const Value& event, ResultCallback callback)
{
    economy::Economy* economy = economy::Economy::getInstance();
    if (economy == nullptr)
        return;
    std::string incomeText = textOf(event.at(kLiveEventJsonTagResourceSaleIncome));
    std::string sku = textOf(event.at(kLiveEventJsonTagSaleSku));
    economy::Price income = economy->priceFromString(incomeText);
    economy::Price outcome = economy->priceFromString(textOf(event.at(kLiveEventJsonTagResourceSaleOutcome)));
    std::string eventId = textOf(event.at(kLiveEventJsonTagId));

    // A resource price wins: when the event has both an income text and a SKU, the store is not
    // involved.
    if (!incomeText.empty())
    {
        performAndAward(eventId, income, outcome, static_cast<int>(economy::TransactionType::Exchange),
                        std::move(callback));
        return;
    }
    if (sku.empty())
        return;
    // The store answers later, when the event reference may be gone, so the lambda holds copies of
    // the id, both prices and the callback. Nothing is awarded until success is reported.
    store().purchaseProduct(
        sku, m_callbacks.create<void(bool, int)>(
                 [this, eventId, income, outcome, callback](bool success, int error)
                 {
                     if (!success)
                     {
                         callback(error == kStoreErrorCancelled ? ResultPurchaseCancelled : ResultPurchaseFailed);
                         return;
                     }
                     performAndAward(eventId, income, outcome, static_cast<int>(economy::TransactionType::Purchase),
                                     callback);
                 }));
}

// Last step of both kinds of sale. The transaction is named after the event, such as
// "resource_sale_42", and its type decides whether affordability is checked.
void LiveEventsManager::performAndAward(const std::string& eventId, const economy::Price& income,
                                        const economy::Price& outcome, int transactionType, ResultCallback callback)
{
    economy::Economy* economy = economy::Economy::getInstance();
    auto transaction = economy->getTransactionDatabase()->makeTransaction(
        "resource_sale_" + eventId, income, outcome, static_cast<economy::TransactionType>(transactionType));
    auto manager = economy->getTransactionManager();
    // A store purchase is paid already: only a sale paid with resources can be unaffordable.
    if (transactionType == static_cast<int>(economy::TransactionType::Exchange) && !manager->canPerform(transaction))
    {
        callback(ResultCannotAfford);
        return;
    }
    // Performed before the server awards are requested, so a refused exchange above has changed
    // nothing and asked for nothing.
    manager->perform(transaction);
    awardServerResources(transaction->getOutcome(), std::move(callback));
}

// With this answer awardServerResources skips each amount and reports ResultDone before it
// returns; a subclass that returns true must also override addServerResource to grant anything.
bool LiveEventsManager::isServerControlled(const economy::ResourceAmount&) const
{
    return false;
}

void LiveEventsManager::addServerResource(const economy::ResourceAmount&, AwardCallback callback)
{
    callback(false);
}

void LiveEventsManager::awardServerResources(const std::vector<economy::ResourceAmount>& amounts,
                                             ResultCallback callback)
{
    // The count starts at one for this loop itself, so awards that answer at once cannot bring it
    // to zero before every award of the call has been asked for.
    auto pending = std::make_shared<int>(1);
    // Two awards answering later take the count 1, 2, 3, then 2 after the loop, 1 and 0. If both
    // answer at once it runs 1, 2, 1, 2, 1 and 0 at the final call. The count is a plain int, so
    // the answers must not run concurrently.
    auto answered = [pending, callback]()
    {
        if (--*pending == 0)
            callback(ResultDone);
    };
    for (const economy::ResourceAmount& amount : amounts)
    {
        if (!isServerControlled(amount))
            continue;
        ++*pending;
        std::string resource = amount.getResource().getId();
        uint64_t count = amount.getAmount();
        addServerResource(amount, m_callbacks.create<void(bool)>(
                                      [answered, resource, count](bool awarded)
                                      {
                                          // A failed award is logged but still counted as
                                          // answered, so the caller gets ResultDone either way.
                                          if (!awarded)
                                              utility::kverror("Failed to award server resource %s amount %llu",
                                                               resource.c_str(),
                                                               static_cast<unsigned long long>(count));
                                          answered();
                                      }));
    }
    // Releases the loop's own count; with no server-controlled amount this is what triggers the
    // callback.
    answered();
}

std::string LiveEventsManager::appVersion() const
{
    return native::getAppVersion();
}

int LiveEventsManager::sessionCount() const
{
    return data::DataManager::getInstance()->getSessionCount();
}

int32_t LiveEventsManager::purchaseCount() const
{
    return network::GameServerSessionManager::getInstance()->getPurchaseCount();
}

int LiveEventsManager::highestCompletedLevelNumber() const
{
    level::LevelManager* levels = level::LevelManager::getInstance();
    // The event's threshold is an absolute level number, so the level is converted before
    // isEventActive compares them.
    return levels->getAbsoluteLevelNumber(levels->getHighestCompletedLevel());
}

StoreManager& LiveEventsManager::store() const
{
    return *StoreManager::getInstance();
}

} // namespace korvane::native
