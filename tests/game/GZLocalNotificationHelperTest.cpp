// The game's local notifications on a virtual clock: the lives-full series, the tickets-full notice,
// the reminders of ending tournaments and the record of asks for permission.
#include "collapse/KVResources.h"
#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "game/GZEconomy.h"
#include "game/GZLocalNotificationHelper.h"
#include "game/GZResourceProducers.h"
#include "game/GZResources.h"
#include "garden/KVGarden.h"
#include "garden/KVTimeSerializer.h"
#include "platform/stage/FileUtilities.h"
#include "platform/system/Clock.h"
#include "tests/support/KVAssertGuard.h"
#include "tests/support/KVLogCapture.h"
#include "tournament/KVResources.h"
#include "tournament/KVTournamentManager.h"
#include "userinterface/Utility/KVAssetConfig.h"
#include "utility/KVAssertException.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVSha1ContentProtector.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

namespace fs = std::filesystem;
using data::Value;
using economy::ResourceAmount;
using glazons::LocalNotificationHelper;

// Checks which notifications the helper schedules and cancels, and when it allows another ask for
// permission, with a clock that moves only when a test moves it. Changes reach the helper through
// the event dispatcher or a direct call, and RecordingNotifications writes down the resulting
// platform calls in order for comparison with an expected list. The fixture has to write its
// protected data files before it starts the economy and the producers. The clock counts
// microseconds, while notifications, refill times and tournament ends are in seconds.
constexpr int64_t kSecond = 1000000;
constexpr int64_t kMinute = 60 * kSecond;
constexpr int64_t kHour = 60 * kMinute;
constexpr int64_t kStart = int64_t{1782864000} * kSecond;
// The same moment as kStart, in seconds; the two must be changed together. It has to stay below
// 2147483647, with room for the hours the tests add, because end times are stored as int.
constexpr int kStartSeconds = 1782864000;
// Used both to lock the files and as the asset configuration's salt; the two have to match for the
// files to be accepted.
constexpr const char* kSalt = "notification-test-salt";

// One type for both kinds of call, so that a single list also keeps the order of cancels and
// schedules.
struct Call
{
    bool schedule;
    int id;
    std::string text;
    int seconds;

    bool operator==(const Call& other) const
    {
        return schedule == other.schedule && id == other.id && text == other.text && seconds == other.seconds;
    }
};

// Lets a failed comparison print readable calls. It has to be in the namespace of Call for the
// test library to find it.
std::ostream& operator<<(std::ostream& out, const Call& call)
{
    return out << (call.schedule ? "schedule " : "cancel ") << call.id << " \"" << call.text << "\" " << call.seconds;
}

// A cancel has no text or delay, so these are fixed at "" and 0 and two cancels are equal when
// their ids are.
Call cancel(int id) { return {false, id, "", 0}; }

// The platform's notifications as a journal.
class RecordingNotifications : public LocalNotificationHelper
{
public:
    std::vector<Call> calls;

protected:
    void scheduleNotification(int id, const std::string& text, int seconds) override
    {
        calls.push_back({true, id, text, seconds});
    }
    void cancelNotification(int id) override { calls.push_back(cancel(id)); }
};

// The game's economy and producers on a virtual clock, with protected data files in an asset folder
// of their own.
class GlazonsNotificationsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Set before anything that may read the time is started, so that the economy and the
        // producers begin at kStart.
        platform::clock::setVirtual(kStart);
        // The process id keeps test processes running side by side out of each other's folder;
        // whatever is left under the same name is removed first.
        m_root = fs::path(testing::TempDir()) / ("gz_notifications_" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        stage::FileUtilities& files = stage::FileUtilities::getInstance();
        // The file utilities are shared by the whole process, so the roots are kept here and put
        // back in TearDown.
        m_savedRoots = files.getAssetRoots();
        files.reset();
        files.setAssetRoots({m_root.string()});
        userinterface::AssetConfig::getInstance()->setContentProtectedSalt(kSalt);
        writeProtected("transactions.json", R"({"simple": {}})");
        // Five lives is a full set here; the lives test relies on it when it expects only cancels
        // at first and then spends exactly five.
        writeProtected("startupResources.json", R"({"collapse_lives": 5})");
        // A life takes thirty minutes, 1800 seconds, which the expected times of the lives series
        // are worked out from.
        writeProtected("resourceProducers.json", R"({"lives": "30:00", "worldKeys": ["1:00:00"],
            "unlimited_lives": {"unlimited_lives_3": "3:00:00", "unlimited_lives_24": "24:00:00"}})");
        data::DataManager::getInstance()->clear();
        // The first callback ignores the function it is given, so nothing drives the garden by
        // itself: a test calls run after moving the clock.
        garden::Garden::init([](std::function<void(float)>) {}, [] {});
        economy::Economy::init();
        collapse::Resources::init();
        tournament::Resources::init();
        glazons::Economy::init();
        glazons::ResourceProducers::init();
    }

    // Takes the singletons down in the reverse order of their start, then restores the salt, the
    // asset roots and the system clock, which would otherwise carry over into other tests of the
    // process.
    void TearDown() override
    {
        glazons::ResourceProducers::destroy();
        economy::Economy::destroy();
        garden::Garden::destroy();
        data::DataManager::getInstance()->clear();
        userinterface::AssetConfig::getInstance()->setContentProtectedSalt("");
        stage::FileUtilities& files = stage::FileUtilities::getInstance();
        files.reset();
        files.setAssetRoots(m_savedRoots);
        fs::remove_all(m_root);
        platform::clock::useSystem();
    }

    // The content is taken by value because lock changes it in place. It is written in binary mode
    // so that no line ending is translated after locking.
    void writeProtected(const std::string& name, std::string content)
    {
        utility::Sha1ContentProtector(kSalt).lock(content);
        std::ofstream(m_root / name, std::ios::binary) << content;
    }

    // The income is what the player pays and the outcome what the player gets: perform({}, {gold
    // 3}) adds three gold, and perform({lives 5}, {}) takes five lives.
    static bool perform(economy::Price income, economy::Price outcome)
    {
        auto* economy = economy::Economy::getInstance();
        return economy->getTransactionManager()->perform(
            economy->getTransactionDatabase()->makeTransaction("test", income, outcome, economy::TransactionType::Gift));
    }

    // Announces a change of lives without changing the amount, which makes the helper work out its
    // series again from the current state.
    static void livesChanged()
    {
        Value payload(Value::kMap);
        payload[economy::Economy::kEventParamResourceId] = Value(collapse::Resources::s_lives.getId());
        utility::EventDispatcher::getInstance()->notify(economy::Economy::kEventKeyResourceAmountUpdated, payload);
    }

    fs::path m_root;
    std::vector<std::string> m_savedRoots;
};

TEST_F(GlazonsNotificationsTest, theLivesSeriesCountsFromNowToFullLivesAndFullLivesCancelIt)
{
    RecordingNotifications notifications;
    std::vector<Call> cancels;
    for (int id = 0; id <= 10; ++id)
        cancels.push_back(cancel(id));

    // The player starts with all five lives, so the old series is cleared and no new one is
    // planned.
    livesChanged();
    EXPECT_EQ(notifications.calls, cancels);

    // Other resources leave the series alone.
    notifications.calls.clear();
    ASSERT_TRUE(perform({}, {ResourceAmount(glazons::Resources::s_goldenGlazons, 3)}));
    EXPECT_TRUE(notifications.calls.empty());

    // Five missing, thirty minutes a life, twelve minutes to the next one.
    ASSERT_TRUE(perform({ResourceAmount(collapse::Resources::s_lives, 5)}, {}));
    glazons::ResourceProducers::getInstance()->startProducingLives();
    // Eighteen of the thirty minutes for the first life pass, and the run lets the garden catch up
    // with the clock.
    platform::clock::advance(18 * kMinute);
    garden::Garden::getInstance()->run(0.0f);
    // Drops whatever was recorded while the lives were spent, so that the list holds the answer to
    // one event only.
    notifications.calls.clear();
    livesChanged();
    std::vector<Call> expected = cancels;
    // Twelve minutes to the next life and four more lives of thirty minutes: 720 + 4 * 1800 = 7920
    // seconds.
    const int full = 7920;
    // Each number is the delay in seconds after the lives are full, and the position is the
    // notification's id. The second one comes three hours after, at 7920 + 10800 = 18720 seconds
    // from now.
    const std::pair<int, const char*> series[] = {
        {0, "Your lives are full!"},
        {10800, "Holy Glazons! Your lives are full!"},
        {86400, "You have a full set of lives!"},
        {172800, "Your glazons are ready to roll!"},
        {259200, "Glazon stop believing!"},
        {432000, "What the glazon??"},
        {691200, "Mmmmmm, glazons."},
        {1123200, "Gla-zons! Gla-zons! Gla-zons!"},
        {1728000, "Can't stop, won't stop, glazon stop!"},
        {2592000, "Your lives are full!"},
        {3456000, "I glazon know what else I can say."},
    };
    // All eleven cancels come before the first schedule; a cancel after it could take away a new
    // notification.
    for (int id = 0; id <= 10; ++id)
        expected.push_back({true, id, series[id].second, full + series[id].first});
    EXPECT_EQ(notifications.calls, expected);
    // Written out as a number, 7920 + 3456000, so that the check does not rest on the sum used to
    // build the expected list.
    EXPECT_EQ(notifications.calls.back().seconds, 3463920);
}

TEST_F(GlazonsNotificationsTest, theTicketsNoticeCountsTheMissingTicketsAndTheSecondsToTheNextRefill)
{
    struct Case
    {
        const char* name;
        int maximum;
        uint64_t count;
        int refillAt;
        int seconds; // -1: nothing scheduled
    };
    // Each missing ticket counts 40 seconds, except that the next one waits for the refill time
    // instead. Three missing with a refill in 25 seconds give 3 * 40 + 25 - 40 = 105. A refill
    // time in the past counts as no wait, which gives 80 and not a negative share. With one ticket
    // missing only the wait is left: 3600 for the far refill, and 0 without a refill time.
    const Case cases[] = {
        {"at the maximum", 5, 5, kStartSeconds + 25, -1},
        {"above the maximum", 5, 9, kStartSeconds + 25, -1},
        {"no maximum", 0, 0, kStartSeconds + 25, -1},
        {"three missing", 5, 2, kStartSeconds + 25, 3 * 40 + 25 - 40},
        {"refill already due", 5, 2, kStartSeconds - 600, 3 * 40 - 40},
        {"no refill time", 5, 4, 0, 0},
        {"far refill", 5, 4, kStartSeconds + 3600, 3600},
    };
    RecordingNotifications notifications;
    for (const Case& c : cases)
    {
        notifications.calls.clear();
        notifications.updateTicketsNotification(c.maximum, c.count, c.refillAt);
        // The old notice is cancelled in every case, also when no new one follows, so a notice
        // planned earlier does not outlive a full set of tickets.
        std::vector<Call> expected = {cancel(11)};
        // A delay of 0 is still scheduled; only -1 in the table stands for no notice.
        if (c.seconds >= 0)
            expected.push_back({true, 11, "Your tournament tickets are full!", c.seconds});
        EXPECT_EQ(notifications.calls, expected) << c.name;
    }
}

TEST_F(GlazonsNotificationsTest, aRefreshRemindsOfTheEndingTournamentsOfStadiumsThePlayerCanEnter)
{
    // One world key held: stadiums needing 0 or 1 keys are open, and the starter stadium always.
    ASSERT_TRUE(perform({}, {ResourceAmount(glazons::Resources::s_worldKey, 1)}));
    tournament::TournamentManager manager;
    // The starter stadium asks for level 5 while the player holds a single key, so it can only be
    // open because of its internal name.
    manager.setStadiums(data::JsonValueFormatter().parseString(R"([
        {"id": 1, "internal_name": "starter_stadium", "required_achievement_level": 5},
        {"id": 2, "internal_name": "city", "required_achievement_level": 1},
        {"id": 3, "internal_name": "far", "required_achievement_level": 3}])"));
    struct Entry
    {
        int id;
        int stadium;
        const char* name;
        // Microseconds from kStart, like the clock; divided by kSecond below to give the end time
        // in seconds.
        int64_t endsIn;
        bool boughtIn;
    };
    // Far's stadium needs three keys and the player has one, and Nowhere names stadium 9, which is
    // not in the list. Reminder ids are 10000000 plus the tournament's id, so Huge would need
    // 2157483000, above the int maximum of 2147483647.
    const Entry entries[] = {
        {1, 1, "Starter", 2 * kHour, false},
        {2, 2, "City", 30 * kMinute, true},
        {3, 2, "Later", 4 * kHour, true},
        {4, 3, "Far", 1 * kHour, false},
        {5, 2, "Entered", 2 * kHour, true},
        {6, 9, "Nowhere", 1 * kHour, false},
        {2147483000, 2, "Huge", 1 * kHour, false},
    };
    Value answer(Value::kMap);
    answer["running_tournaments"] = Value(Value::kVector);
    for (const Entry& entry : entries)
    {
        Value tournament(Value::kMap);
        tournament["id"] = Value(entry.id);
        tournament["stadium_id"] = Value(entry.stadium);
        tournament["name"] = Value(entry.name);
        tournament["end_time"] = Value(static_cast<int>(kStartSeconds + entry.endsIn / kSecond));
        Value state(Value::kMap);
        state["tournament_id"] = Value(entry.id);
        state["bought_in"] = Value(entry.boughtIn);
        tournament["user_tournament_state"] = state;
        answer["running_tournaments"].pushBack(tournament);
    }
    manager.setActiveTournaments(answer);

    RecordingNotifications notifications;
    // Has to come before the event, as the helper takes the tournaments from this manager when it
    // hears of the refresh.
    notifications.setTournamentManager(&manager);
    LogCapture log;
    utility::EventDispatcher::getInstance()->notify(tournament::TournamentManager::kEventKeyTournamentsRefreshed);

    // The tournaments come in the manager's own order: compare each id's calls.
    auto callsFor = [&](int id) {
        std::vector<Call> calls;
        for (const Call& call : notifications.calls)
            if (call.id == id)
                calls.push_back(call);
        return calls;
    };
    // The refresh also goes over the tickets notice, which here is only cancelled.
    EXPECT_EQ(callsFor(11), std::vector<Call>{cancel(11)});
    // The player has not bought in, so the text adds the call to enter; the reminders for the
    // tournaments already entered leave it out.
    EXPECT_EQ(callsFor(10000001),
              (std::vector<Call>{{true, 10000001, "Starter tournament ends in 3 hours! Don't miss your chance to enter!", -3600}}));
    // With half an hour left both reminders apply, and they share one id, so their order counts:
    // the one for the last hour comes second.
    EXPECT_EQ(callsFor(10000002), (std::vector<Call>{{true, 10000002, "City tournament ends in 3 hours!", -9000},
                                                     {true, 10000002, "City tournament ends in an hour!", -1800}}));
    EXPECT_EQ(callsFor(10000005), (std::vector<Call>{{true, 10000005, "Entered tournament ends in 3 hours!", -3600}}));
    // One cancel, one call for Starter, two for City and one for Entered: the other entries left
    // no call under any id.
    EXPECT_EQ(notifications.calls.size(), 5u);
    EXPECT_TRUE(log.contains("No ending reminder for tournament 2147483000"));
}

TEST_F(GlazonsNotificationsTest, asksAreRecordedAndAskingWaitsADayAndStopsAfterThree)
{
    RecordingNotifications notifications;
    struct Case
    {
        level::LevelId level;
        bool ask;
    };
    // With no ask on record only the level decides: LevelId(0, 0) and LevelId(0, 1) are too early,
    // and LevelId(0, 2) is the first that is not. The null level does not hold the ask back.
    const Case fresh[] = {
        {level::LevelId::Null, true},     {level::LevelId(0, 0), false}, {level::LevelId(0, 1), false},
        {level::LevelId(0, 2), true},     {level::LevelId(1, 0), true},  {level::LevelId(7, 3), true},
    };
    for (const Case& c : fresh)
        EXPECT_EQ(notifications.shouldAskForNotifications(c.level), c.ask) << c.level.asString();

    data::DataManager* store = data::DataManager::getInstance();
    const level::LevelId later(1, 0);
    for (int ask = 1; ask <= 3; ++ask)
    {
        notifications.askedForNotifications();
        EXPECT_EQ(store->getInt(LocalNotificationHelper::kDataKeyAskTimes, 0), ask);
        // The clock is a day further on in each round, so a time left from the round before would
        // not match.
        EXPECT_EQ(store->getString(LocalNotificationHelper::kDataKeyLastAskTime, ""),
                  garden::TimeSerializer::toString(platform::clock::nowMicros()));
        EXPECT_FALSE(notifications.shouldAskForNotifications(later)) << ask;
        // One second short of a day is still too soon, and the second added below makes it exactly
        // 24 hours, which is enough. After the third ask even a full day does not help.
        platform::clock::advance(24 * kHour - kSecond);
        EXPECT_FALSE(notifications.shouldAskForNotifications(later)) << ask;
        platform::clock::advance(kSecond);
        EXPECT_EQ(notifications.shouldAskForNotifications(later), ask < 3) << ask;
        // The level rule still holds between asks.
        EXPECT_FALSE(notifications.shouldAskForNotifications(level::LevelId(0, 1))) << ask;
    }
}

TEST_F(GlazonsNotificationsTest, aNegativeSavedAskCountCountsAsZeroWithOneLine)
{
    RecordingNotifications notifications;
    data::DataManager* store = data::DataManager::getInstance();
    // Read as it is, the player would be asked far more than three times.
    store->setInt(LocalNotificationHelper::kDataKeyAskTimes, -50);
    // More than a day ago, so that the waiting time is over and only the count can decide.
    store->setString(LocalNotificationHelper::kDataKeyLastAskTime,
                     garden::TimeSerializer::toString(platform::clock::nowMicros() - 25 * kHour));
    LogCapture capture;
    EXPECT_TRUE(notifications.shouldAskForNotifications(level::LevelId(1, 0)));
    notifications.askedForNotifications();
    // Counted up from 0 and not from -50, which would have left -49 and many more asks to go.
    EXPECT_EQ(store->getInt(LocalNotificationHelper::kDataKeyAskTimes, 0), 1);
    EXPECT_TRUE(capture.contains("kNotificationAskTimes is below 0"));
}

TEST_F(GlazonsNotificationsTest, theSingletonIsMadeOnceAndCheckedBeforeIt)
{
    {
        // Turns the failed assertion into an exception that the test can expect, for this block
        // only.
        AssertThrowingScope throwing;
        EXPECT_THROW(LocalNotificationHelper::getInstance(), utility::AssertException);
    }
    LocalNotificationHelper::init();
    LocalNotificationHelper* first = LocalNotificationHelper::getInstance();
    // A second init must keep the existing object, since others may already hold its pointer.
    LocalNotificationHelper::init();
    EXPECT_EQ(LocalNotificationHelper::getInstance(), first);
    // Driven by events only: a change of lives reaches the platform without a crash.
    livesChanged();
    // Done while the economy and the producers still exist, as TearDown destroys them next.
    LocalNotificationHelper::destroy();
}

} // namespace
} // namespace korvane::test
