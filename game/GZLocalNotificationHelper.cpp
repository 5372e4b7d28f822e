/*
 * Turns two events, a resource amount change and a tournament refresh, into local notifications
 * set again from the current state. The constructor subscribes to both; a lives change leads to
 * resetAllLivesNotifications(), a refresh to the ticket notice and then the tournament reminders.
 * Scheduling and cancelling go through two virtual methods to the platform, where a repeated id
 * replaces the pending notification, so the id ranges must stay apart. Separately,
 * askedForNotifications() saves the time and count that shouldAskForNotifications() reads. init()
 * has to come before getInstance().
 */
#include "game/GZLocalNotificationHelper.h"

#include "collapse/KVResources.h"
#include "data/KVDataManager.h"
#include "economy/KVEconomy.h"
#include "game/GZResourceProducers.h"
#include "game/GZResources.h"
#include "garden/KVTimeSerializer.h"
#include "native/KVNative.h"
#include "platform/system/Clock.h"
#include "tournament/KVTournamentManager.h"
#include "utility/KVAssertHandler.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVLog.h"

#include <algorithm>
#include <limits>

namespace korvane::glazons {

namespace {

// One row of the lives series. Scheduling walks the table but cancelling walks kLivesFirstId to
// kLivesLastId, so a row whose id lies outside that range would never be cancelled.
struct LivesNotification
{
    int id;
    int delay;
    const char* text;
};

// Seconds after the moment the lives are full.
const LivesNotification kLivesSeries[] = {
    {0, 0, "Your lives are full!"},
    {1, 10800, "Holy Glazons! Your lives are full!"},
    {2, 86400, "You have a full set of lives!"},
    {3, 172800, "Your glazons are ready to roll!"},
    {4, 259200, "Glazon stop believing!"},
    {5, 432000, "What the glazon??"},
    {6, 691200, "Mmmmmm, glazons."},
    {7, 1123200, "Gla-zons! Gla-zons! Gla-zons!"},
    {8, 1728000, "Can't stop, won't stop, glazon stop!"},
    {9, 2592000, "Your lives are full!"},
    {10, 3456000, "I glazon know what else I can say."},
};

// One ticket comes back every refill period; the server's time of the next one already counts one.
constexpr int kTicketRefillSeconds = 40;
// Tournaments in the stadium of this internal name get reminders without a world key.
constexpr const char* kStarterStadium = "starter_stadium";
// 24 hours in microseconds, the unit of nowMicros(). The product, 86400000000, does not fit 32
// bits, hence the 64-bit first factor.
constexpr int64_t kAskInterval = int64_t{86400} * 1000000;
constexpr int kMaxAsks = 3;

int64_t nowSeconds() { return platform::clock::nowMicros() / 1000000; }

// Delays are summed in 64 bits and pinned to the int range here, because the platform call takes
// an int and a plain cast could turn a long delay into a wrong one.
int clampToInt(int64_t seconds)
{
    return static_cast<int>(std::clamp<int64_t>(seconds, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

// How often the player was asked; a negative count in the save is not used.
int askTimes(data::DataManager& store)
{
    const int asked = store.getInt(LocalNotificationHelper::kDataKeyAskTimes, 0);
    if (asked >= 0)
        return asked;
    store.reportUnusableValue(LocalNotificationHelper::kDataKeyAskTimes, "below 0");
    return 0;
}

} // namespace

LocalNotificationHelper* LocalNotificationHelper::s_instance = nullptr;

void LocalNotificationHelper::init()
{
    if (s_instance == nullptr)
        s_instance = new LocalNotificationHelper();
}

LocalNotificationHelper* LocalNotificationHelper::getInstance()
{
    KV_ASSERT(s_instance != nullptr, "Must call init() before getInstance()");
    return s_instance;
}

void LocalNotificationHelper::destroy()
{
    KV_ASSERT(s_instance != nullptr, "Cannot destroy an uninitialized instance");
    delete s_instance;
    // Cleared so that peekInstance() gives null again and a later init() can create a new helper.
    s_instance = nullptr;
}

// Only subscribes; nothing is scheduled until the first event arrives.
LocalNotificationHelper::LocalNotificationHelper()
{
    utility::EventDispatcher* events = utility::EventDispatcher::getInstance();
    events->addListener(create([this](const std::string& name, const data::Value& payload) {
                            resourcesUpdated(name, payload);
                        }),
                        economy::Economy::kEventKeyResourceAmountUpdated);
    events->addListener(create([this](const std::string& name, const data::Value& payload) {
                            tournamentsRefreshed(name, payload);
                        }),
                        tournament::TournamentManager::kEventKeyTournamentsRefreshed);
}

void LocalNotificationHelper::scheduleNotification(int id, const std::string& text, int seconds)
{
    native::scheduleLocalNotification(id, text, seconds);
}

void LocalNotificationHelper::cancelNotification(int id) { native::cancelLocalNotification(id); }

tournament::TournamentManager& LocalNotificationHelper::tournaments() const
{
    // Looked up on each call, so a manager set after construction takes effect at the next
    // refresh.
    return m_tournaments != nullptr ? *m_tournaments : *tournament::TournamentManager::getInstance();
}

void LocalNotificationHelper::resourcesUpdated(const std::string&, const data::Value& payload)
{
    // The event reports changes of other resources too; the type is checked before the id is read
    // as a string, and only the lives lead to a rebuild.
    const data::Value& resource = payload.at(economy::Economy::kEventParamResourceId);
    if (resource.getType() == data::Value::kString && resource.asString() == collapse::Resources::s_lives.getId())
        resetAllLivesNotifications();
}

// Cancels the whole series before deciding whether to set it again, so the early returns for full
// lives, a missing economy or missing producers leave no outdated notice pending.
void LocalNotificationHelper::resetAllLivesNotifications()
{
    for (int id = kLivesFirstId; id <= kLivesLastId; ++id)
        cancelNotification(id);
    if (!economy::Economy::isInitialized() ||
        economy::Economy::getInstance()->getResourceStorage()->isFull(collapse::Resources::s_lives))
        return;
    ResourceProducers* producers = ResourceProducers::getInstance();
    if (producers == nullptr)
        return;
    // Microseconds become seconds here. If the lives are full in 1800000000 microseconds, full is
    // 1800, and the row with delay 10800 is scheduled 12600 seconds ahead.
    const int64_t full = producers->getTimeForFullLives() / 1000000;
    for (const LivesNotification& notification : kLivesSeries)
        scheduleNotification(notification.id, notification.text, clampToInt(full + notification.delay));
}

void LocalNotificationHelper::setTicketsFullNotifications(int seconds)
{
    scheduleNotification(kTicketsFullId, "Your tournament tickets are full!", seconds);
}

void LocalNotificationHelper::clearTicketsNotifications() { cancelNotification(kTicketsFullId); }

// The payload is ignored; the manager is asked for its current state. Tickets come first, then
// each tournament is matched to its stadium by id, and one whose stadium is not in the list gets
// no reminder.
void LocalNotificationHelper::tournamentsRefreshed(const std::string&, const data::Value&)
{
    tournament::TournamentManager& manager = tournaments();
    updateTicketsNotification(manager.getMaxFreeTickets(), manager.getTicketCount(), manager.getNextTicketRefillTime());
    for (const auto& entry : manager.getTournaments())
    {
        const std::shared_ptr<tournament::Tournament>& tournament = entry.second;
        if (!tournament)
            continue;
        for (const tournament::Stadium& stadium : manager.getStadiums())
        {
            if (stadium.getId() != tournament->getStadiumId())
                continue;
            // A reminder is set only for a stadium the player can enter: the world key of its
            // required level is held, or it is the starter stadium.
            if (Resources::hasWorldKey(stadium.getRequiredAchievementLevel()) ||
                stadium.getInternalName() == kStarterStadium)
                setTournamentEndingNotifications(tournament->getId(), tournament->getName(),
                                                 tournament->getEndTime(), tournament->getIsBoughtIn());
            // The first stadium with the matching id settles the tournament, whether or not a
            // reminder was set.
            break;
        }
    }
}

// Replaces the tickets-full notice with one for the moment the last missing ticket arrives; with
// no ticket missing, the old notice is just cancelled.
void LocalNotificationHelper::updateTicketsNotification(int maximum, uint64_t count, int nextRefillAt)
{
    clearTicketsNotifications();
    // A negative maximum is raised to 0 before the cast; otherwise it would become a huge unsigned
    // number and the count would never reach it.
    if (count >= static_cast<uint64_t>(std::max(0, maximum)))
        return;
    // The server gives the next refill as a Unix time; a time already past counts as now.
    const int64_t toNextRefill = std::max<int64_t>(0, nextRefillAt - nowSeconds());
    // The wait for the next ticket is already in toNextRefill, so one full period is taken off.
    // With maximum 5, count 3 and the next refill in 10 seconds: 2 * 40 + 10 - 40 = 50 seconds.
    const int64_t missing = maximum - static_cast<int64_t>(count);
    setTicketsFullNotifications(clampToInt(missing * kTicketRefillSeconds + toNextRefill - kTicketRefillSeconds));
}

void LocalNotificationHelper::setTournamentEndingNotifications(int tournamentId, const std::string& name,
                                                               int endTime, bool boughtIn)
{
    const int64_t remaining = static_cast<int64_t>(endTime) - nowSeconds();
    if (remaining > 10799)
        return;
    // The base keeps these ids clear of 0 to 11, used by the lives and tickets: tournament 42 gets
    // 10000042. The sum is made in 64 bits so that a tournament id above 2137483647 is caught
    // below instead of overflowing.
    const int64_t id = kTournamentEndingIdBase + tournamentId;
    if (id > std::numeric_limits<int>::max())
    {
        utility::kverror("No ending reminder for tournament %d: its notification id does not fit", tournamentId);
        return;
    }
    const int notificationId = static_cast<int>(id);
    if (!boughtIn)
    {
        scheduleNotification(notificationId, name + " tournament ends in 3 hours! Don't miss your chance to enter!",
                             clampToInt(remaining - 10800));
        return;
    }
    scheduleNotification(notificationId, name + " tournament ends in 3 hours!", clampToInt(remaining - 10800));
    if (remaining < 3600)
        scheduleNotification(notificationId, name + " tournament ends in an hour!", clampToInt(remaining - 3600));
}

void LocalNotificationHelper::askedForNotifications()
{
    data::DataManager* store = data::DataManager::getInstance();
    store->setString(kDataKeyLastAskTime, garden::TimeSerializer::toString(platform::clock::nowMicros()));
    // The first ask stores 1. A negative saved count is read as 0 by askTimes(), so it also moves
    // on to 1.
    store->setInt(kDataKeyAskTimes, store->hasValue(kDataKeyAskTimes) ? askTimes(*store) + 1 : 1);
}

// Applies two gates: the saved record of earlier asks, then the player's progress. Without a saved
// ask time the count is not looked at.
bool LocalNotificationHelper::shouldAskForNotifications(const level::LevelId& levelId) const
{
    data::DataManager* store = data::DataManager::getInstance();
    if (store->hasValue(kDataKeyLastAskTime))
    {
        const garden::TimePoint last =
            garden::TimeSerializer::toTimePoint(store->getString(kDataKeyLastAskTime, ""));
        // Either condition refuses: less than 24 hours since the last ask, or three asks already
        // made. After the third ask the answer stays false however much time passes.
        if (platform::clock::nowMicros() - last < kAskInterval || askTimes(*store) >= kMaxAsks)
            return false;
    }
    // Level ids keep no negative world apart from the null id.
    if (levelId.isNull())
        return true;
    if (levelId.getWorldNumber() >= 1)
        return true;
    // Only world 0 gets this far: its level 1 gives false and its level 2 gives true, while level
    // 1 of world 1 was accepted above.
    return levelId.getLevelNumber() >= 2;
}

} // namespace korvane::glazons
