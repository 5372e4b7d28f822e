/*
 * Tests LiveEventsManager: which events are active for a player, which one surfaces and how often,
 * how a sale is paid for, and when its result is reported. TestLiveEvents supplies the player's
 * state from plain fields, ScriptedStore ends purchases as told, and server awards wait in a list
 * until the test answers them. The fixture freezes the clock and builds an economy with one simple
 * storage for three resources, whose amounts show what a sale took and gave. Surfacing keeps its
 * state in the DataManager under "live_events/", so those tests also write and read the saved
 * keys.
 */
#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "economy/ResourceStorage/KVSimpleResourceStorage.h"
#include "garden/KVGarden.h"
#include "native/Events/KVLiveEventsManager.h"
#include "native/Events/KVLiveEventsManagerFactory.h"
#include "tests/support/KVAssertGuard.h"
#include "utility/KVAssertException.h"
#include "native/Store/KVStoreManager.h"
#include "platform/system/Clock.h"
#include "tests/native/KVNativeTestStore.h"
#include "tests/support/KVLogCapture.h"
#include "utility/KVCallbackList.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVEventListenerList.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace korvane;
using data::Value;
using economy::Resource;
using economy::ResourceAmount;
using native::LiveEventsManager;

namespace
{

constexpr int64_t kNow = 1800000000; // seconds
// Microseconds in a second, the unit of the virtual clock and of getEndTime(); event times in the
// JSON are seconds.
constexpr int64_t kSecond = 1000000;

const Resource kGold("goldenGlazons");
const Resource kLives("collapse_lives");
// The one resource TestLiveEvents treats as granted by the server; gold and lives go straight to
// the local storage.
const Resource kTickets("tournament_tickets");

Value json(const std::string& text)
{
    return data::JsonValueFormatter().parseString(text);
}

// A store whose purchases end as the test says.
class ScriptedStore : public native::StoreManager
{
public:
    bool succeed = true;
    // Passed to the callback when succeed is false; a successful purchase reports 0 whatever this
    // holds.
    int error = 0;
    std::vector<std::string> bought;

    bool configure() override { return true; }
    bool purchaseAvailable() override { return true; }
    // Answers before it returns, so a test can check the sale's result right after executeEvent().
    void purchaseProduct(const std::string& productId, PurchaseCallback callback) override
    {
        bought.push_back(productId);
        callback(succeed, succeed ? 0 : error);
    }
    bool restorePurchasesAvailable() override { return false; }
    void restorePurchases() override {}
    ProductInfo getProductInfo(const std::string&) override { return {}; }
    bool isPurchasing() override { return false; }
    void provideContent(const std::string&) override {}

protected:
    void refreshProductsImpl(bool) override {}
    void registerProductImpl(ProductType, const std::string&, ProvideContentFunction, const std::string&,
                             const std::string&, const std::string&) override
    {
    }
};

// The player and the game's server-granted resource (tickets), with awards answered by the test.
class TestLiveEvents : public LiveEventsManager
{
public:
    std::string version = "1.2.0";
    // Above the limit for a new player, which the activity cases place between 2 and 3 sessions.
    int sessions = 5;
    int32_t purchases = 0;
    int highestLevel = 0;
    ScriptedStore scriptedStore;
    // Requested server awards in order, each as "id:amount" with the callback that still waits for
    // an answer.
    std::vector<std::pair<std::string, AwardCallback>> awards;

    bool isServerControlled(const ResourceAmount& amount) const override { return amount.getResource() == kTickets; }
    // Leaves the callback unanswered, so a test can settle awards late, out of order or as
    // failures.
    void addServerResource(const ResourceAmount& amount, AwardCallback callback) override
    {
        awards.emplace_back(amount.getResource().getId() + ":" + std::to_string(amount.getAmount()), callback);
    }

protected:
    std::string appVersion() const override { return version; }
    int sessionCount() const override { return sessions; }
    int32_t purchaseCount() const override { return purchases; }
    int highestCompletedLevelNumber() const override { return highestLevel; }
    // The accessor is const but must hand out a mutable store. The cast is defined only while the
    // manager object itself is not const, so declare TestLiveEvents variables without const.
    native::StoreManager& store() const override { return const_cast<ScriptedStore&>(scriptedStore); }
};

// Every resource is granted by the server, and every grant answers at once.
class InstantAwards : public LiveEventsManager
{
public:
    bool isServerControlled(const ResourceAmount&) const override { return true; }
    // The answer arrives inside the request, before the next award has been asked for. A count of
    // open awards raised one request at a time would drop to zero after the first and report too
    // early.
    void addServerResource(const ResourceAmount&, AwardCallback callback) override { callback(true); }
};

// A sale active now for every player; the extra members (JSON object members after a comma) replace
// or add to its own.
Value event(const std::string& id, const std::string& extra = "")
{
    // The window runs from 100 seconds before kNow to 100 seconds after it, so a test that moves
    // the clock further must pass its own "end_time".
    Value e = json(R"({"id":")" + id + R"(","event_type":"resource_sale","start_time":)" +
                   std::to_string(kNow - 100) + R"(,"end_time":)" + std::to_string(kNow + 100) +
                   R"(,"show_newusers":true,"show_spenders":true,"show_nonspenders":true})");
    // The extra text starts with a comma, which is cut off before parsing. Empty text needs its
    // own branch, because substr(1) on an empty string throws.
    Value members = json("{" + (extra.empty() ? std::string() : extra.substr(1)) + "}");
    // Copying member by member lets a case replace a default, such as "end_time", as well as add
    // new members.
    for (auto it = members.mapBegin(); it != members.mapEnd(); ++it)
        e[it->first] = it->second;
    return e;
}

// Turns an event back into JSON so that several can be joined into the text of a list.
std::string text(const Value& value)
{
    return data::JsonValueFormatter().serializeToString(value);
}

class LiveEventsTest : public ::testing::Test
{
protected:
    // The order matters: Economy::getInstance() is used to register the storage, so
    // Economy::init() must come first. The types are added up front, giving each case a known set
    // of resources.
    void SetUp() override
    {
        platform::clock::setVirtual(kNow * kSecond);
        garden::Garden::init([](std::function<void(float)>) {}, [] {});
        economy::Economy::init();
        m_storage = std::make_shared<economy::SimpleResourceStorage>();
        m_storage->addType(kGold);
        m_storage->addType(kLives);
        m_storage->addType(kTickets);
        economy::Economy::getInstance()->getResourceStorage()->addStorage(m_storage);
    }
    // Takes things down in reverse order of SetUp and gives the process its system clock back.
    void TearDown() override
    {
        economy::Economy::destroy();
        garden::Garden::destroy();
        platform::clock::useSystem();
    }

    uint64_t amount(const Resource& resource) { return m_storage->getAmount(resource); }

    test::TemporaryStore m_store;
    // Shared with the economy, so the tests can set and read amounts directly.
    std::shared_ptr<economy::SimpleResourceStorage> m_storage;
    // Owns the result callbacks for the length of a test.
    utility::CallbackList m_owner;
};

// Each case changes one thing about an otherwise active event. Versions compare part by part as
// numbers, so 1.10 beats 1.9, and a missing part makes 1.2 older than 1.2.0. Both ends of the time
// window belong to it: shifts of -100 and 100 are active, -101 and 101 are not.
TEST_F(LiveEventsTest, decidesActivityByVersionWindowAndKindOfPlayer)
{
    struct Case
    {
        const char* what;
        std::string extra;
        // Adjusts the player before the check; null keeps the defaults of TestLiveEvents.
        std::function<void(TestLiveEvents&)> player;
        // Seconds added to kNow. The clock moves and the event's times stay where they are.
        int64_t clockShift;
        bool active;
    } cases[] = {
        {"a plain event", "", nullptr, 0, true},
        {"the minimum version is met", R"(,"minimum_app_version":"1.2.0")", nullptr, 0, true},
        {"1.2 is older than 1.2.0", R"(,"minimum_app_version":"1.2.0")", [](TestLiveEvents& e) { e.version = "1.2"; },
         0, false},
        {"1.10 is newer than 1.9", R"(,"minimum_app_version":"1.9")", [](TestLiveEvents& e) { e.version = "1.10"; }, 0,
         true},
        {"at the end time", "", nullptr, 100, true},
        {"one second after the end", "", nullptr, 101, false},
        {"at the start time", "", nullptr, -100, true},
        {"before the start", "", nullptr, -101, false},
        {"local time on this platform is UTC", R"(,"is_local_time":true)", nullptr, 100, true},
        {"a new player without show_newusers", R"(,"show_newusers":false)",
         [](TestLiveEvents& e) { e.sessions = 2; }, 0, false},
        {"a player of three sessions without show_newusers", R"(,"show_newusers":false)",
         [](TestLiveEvents& e) { e.sessions = 3; }, 0, true},
        {"a spender without show_spenders", R"(,"show_spenders":false)",
         [](TestLiveEvents& e) { e.purchases = 1; }, 0, false},
        {"a non-spender without show_nonspenders", R"(,"show_nonspenders":false)", nullptr, 0, false},
        {"a spender without show_nonspenders", R"(,"show_nonspenders":false)",
         [](TestLiveEvents& e) { e.purchases = 2; }, 0, true},
        {"below the level threshold", R"(,"level_completed_threshold":5)",
         [](TestLiveEvents& e) { e.highestLevel = 4; }, 0, false},
        {"at the level threshold", R"(,"level_completed_threshold":5)",
         [](TestLiveEvents& e) { e.highestLevel = 5; }, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestLiveEvents events;
        // Calling an empty std::function throws, so cases without a player step must skip it.
        if (c.player)
            c.player(events);
        platform::clock::setVirtual((kNow + c.clockShift) * kSecond);
        Value e = event("e", c.extra);
        EXPECT_EQ(events.isEventActive(e), c.active);
        // Despite its name, getEndTime() gives the time left until the end, in microseconds. It
        // goes negative once the event is over: a shift of 101 gives -1 second.
        EXPECT_EQ(events.getEndTime(e), (100 - c.clockShift) * kSecond);
    }
}

// Covers the announcement of active events, then the two-hour pause between surfacings and the
// limit on how often one event is shown.
TEST_F(LiveEventsTest, surfacesTheFirstQualifyingEventOnceTwoHoursHavePassed)
{
    TestLiveEvents events;
    utility::EventListenerList listeners;
    int announced = 0;
    utility::EventDispatcher::getInstance()->addListener(
        listeners.create([&](const std::string&, const Value&) { ++announced; }),
        LiveEventsManager::kEventKeyActiveLiveEvents);
    // This event ended long ago, so setting a list without any active event must not announce
    // anything.
    events.setLiveEvents(json("[" + text(event("old", R"(,"end_time":1)")) + "]"));
    EXPECT_EQ(announced, 0);
    // Far enough ahead to outlast the loop below, which moves the clock by 4 * 7200 = 28,800
    // seconds.
    std::string later = std::to_string(kNow + 99999);
    events.setLiveEvents(json("[" + text(event("once", R"(,"times_to_show":1,"end_time":)" + later)) + "," +
                              text(event("always", R"(,"times_to_show":0,"end_time":)" + later)) + "]"));
    EXPECT_EQ(announced, 1);
    // Both events end at the same time, and the later one in the list counts as the last.
    EXPECT_EQ(events.getLastEvent().at("id"), Value("always"));

    // The saved time is in seconds. At 7199 seconds the pause still holds, and the single second
    // added next completes the 7200.
    data::DataManager::getInstance()->setInt("live_events/last_surface", static_cast<int>(kNow - 7199));
    EXPECT_TRUE(events.getEventForSurfacing().isNull());
    platform::clock::advance(kSecond);
    // Asking does not use up a show. The count grows in didSeeEvent(), so "once" still surfaces
    // twice in the loop after this call.
    Value first = events.getEventForSurfacing();
    EXPECT_EQ(first.at("id"), Value("once"));

    // "times_to_show" 1 surfaces twice (seen counts 0 and 1), then the unlimited one each time.
    const char* expected[] = {"once", "once", "always", "always"};
    for (const char* id : expected)
    {
        platform::clock::advance(7200 * kSecond);
        Value surfaced = events.getEventForSurfacing();
        EXPECT_EQ(surfaced.at("id"), Value(id));
        events.didSeeEvent(surfaced);
        EXPECT_TRUE(events.getEventForSurfacing().isNull()) << "two hours must pass again";
    }
    // Three questions returned "once", but didSeeEvent() received it twice.
    EXPECT_EQ(data::DataManager::getInstance()->getInt("live_events/once/times_seen", 0), 2);
}

// The damaged count is treated as 0 both when choosing the event and when counting the show, so
// one view turns -1000 into 1, not -999.
TEST_F(LiveEventsTest, aNegativeSavedShowCountCountsAsZeroWithOneLine)
{
    TestLiveEvents events;
    std::string later = std::to_string(kNow + 99999);
    events.setLiveEvents(json("[" + text(event("once", R"(,"times_to_show":1,"end_time":)" + later)) + "]"));
    data::DataManager* store = data::DataManager::getInstance();
    // Far below the limit: read as it is, the event would come up again and again.
    store->setInt("live_events/once/times_seen", -1000);
    // Capturing starts before the first call that reads the damaged count, or its message would be
    // missed.
    test::LogCapture log;
    Value surfaced = events.getEventForSurfacing();
    ASSERT_EQ(surfaced.at("id"), Value("once"));
    events.didSeeEvent(surfaced);
    EXPECT_EQ(store->getInt("live_events/once/times_seen", 0), 1);
    EXPECT_TRUE(log.contains("live_events/once/times_seen is below 0"));
}

// A sale with "resource_sale_income" is paid from the storage even when it also has a "sale_sku";
// without an income it goes to the store. The result is 0 when paid, 1 when the player cannot pay,
// 2 when the store reports error 2, and 3 for its error 6. The outcome is granted only with result
// 0.
TEST_F(LiveEventsTest, runsSalesPaidWithResourcesOrThroughTheStore)
{
    struct Case
    {
        // In the first case 15 gold pays the price of 10, leaving 5 gold and 3 lives without a
        // store call.
        const char* what;
        std::string extra;
        uint64_t gold;
        bool storeSucceeds;
        int storeError;
        int result;
        uint64_t goldAfter;
        uint64_t livesAfter;
        size_t storeCalls;
    } cases[] = {
        {"paid with resources", R"(,"resource_sale_income":"goldenGlazons:10","resource_sale_outcome":"collapse_lives:3","sale_sku":"sku.sale")",
         15, true, 0, 0, 5, 3, 0},
        {"cannot pay", R"(,"resource_sale_income":"goldenGlazons:10","resource_sale_outcome":"collapse_lives:3")", 9,
         true, 0, 1, 9, 0, 0},
        {"bought in the store", R"(,"resource_sale_outcome":"collapse_lives:3","sale_sku":"sku.sale")", 0, true, 0, 0,
         0, 3, 1},
        {"store purchase cancelled", R"(,"resource_sale_outcome":"collapse_lives:3","sale_sku":"sku.sale")", 0, false,
         2, 2, 0, 0, 1},
        {"store purchase failed", R"(,"resource_sale_outcome":"collapse_lives:3","sale_sku":"sku.sale")", 0, false, 6,
         3, 0, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The storage outlives the cases, so gold and lives are emptied before the case's own gold
        // is added.
        m_storage->substract(ResourceAmount(kGold, amount(kGold)));
        m_storage->substract(ResourceAmount(kLives, amount(kLives)));
        m_storage->add(ResourceAmount(kGold, c.gold));
        TestLiveEvents events;
        events.scriptedStore.succeed = c.storeSucceeds;
        events.scriptedStore.error = c.storeError;
        std::vector<int> results;
        events.executeEvent(event("sale", c.extra),
                            m_owner.create<void(int)>([&](int result) { results.push_back(result); }));
        // Comparing the whole list also proves that the callback ran exactly once.
        EXPECT_EQ(results, std::vector<int>{c.result});
        EXPECT_EQ(amount(kGold), c.goldAfter);
        EXPECT_EQ(amount(kLives), c.livesAfter);
        EXPECT_EQ(events.scriptedStore.bought.size(), c.storeCalls);
    }

    TestLiveEvents events;
    std::vector<int> results;
    // Reusable because the same callback is handed to two events.
    auto record = m_owner.createReusable<void(int)>([&](int result) { results.push_back(result); });
    events.executeEvent(json(R"({"id":"x","event_type":"banner"})"), record);
    // A sale without income, outcome or sku has nothing to run, so like the banner it ends without
    // calling back.
    events.executeEvent(event("nothing"), record);
    EXPECT_TRUE(results.empty());
}

// Two sales wait for server awards at the same time, and each must count its own. The awards are
// requested as 2 and 3 tickets for the first sale and 7 for the second, then answered in a
// different order.
TEST_F(LiveEventsTest, overlappingSalesCountTheirServerAwardsApart)
{
    TestLiveEvents events;
    test::LogCapture log;
    std::vector<std::string> results;
    auto sale = [&](const char* name)
    {
        // The name is captured by value because the parameter is gone by the time the callback
        // runs; results lives in the test itself and can be captured by reference.
        return m_owner.create<void(int)>([&results, name](int result)
                                         { results.push_back(std::string(name) + " " + std::to_string(result)); });
    };
    // The lives in the middle are not server-controlled, so this sale waits for two awards and the
    // list holds three in total.
    std::vector<ResourceAmount> first = {ResourceAmount(kTickets, 2), ResourceAmount(kLives, 1),
                                         ResourceAmount(kTickets, 3)};
    events.awardServerResources(first, sale("first"));
    events.awardServerResources({ResourceAmount(kTickets, 7)}, sale("second"));
    ASSERT_EQ(events.awards.size(), 3u);
    EXPECT_EQ(events.awards[0].first, "tournament_tickets:2");

    events.awards[2].second(true); // the second sale's only award
    EXPECT_EQ(results, std::vector<std::string>{"second 0"});
    // A refused award is logged with its resource and amount but still counts as answered, so the
    // sale can finish, and it finishes with 0.
    events.awards[0].second(false);
    EXPECT_TRUE(log.contains("tournament_tickets amount 2"));
    EXPECT_EQ(results.size(), 1u) << "the first sale still waits for one award";
    events.awards[1].second(true);
    EXPECT_EQ(results, (std::vector<std::string>{"second 0", "first 0"}));

    // Nothing server-controlled, or awards that answer at once: answered exactly once.
    events.awardServerResources({ResourceAmount(kLives, 1)}, sale("none"));
    InstantAwards plain;
    plain.awardServerResources({ResourceAmount(kTickets, 1), ResourceAmount(kTickets, 2)}, sale("plain"));
    EXPECT_EQ(results, (std::vector<std::string>{"second 0", "first 0", "none 0", "plain 0"}));
}

} // namespace

namespace
{

// Checks the refusal twice: first with failed checks that do not throw, to see that the old list
// survives, then with throwing ones, to read the message.
TEST_F(LiveEventsTest, refusesAListThatIsNotAVectorAndKeepsTheOldOne)
{
    TestLiveEvents events;
    events.setLiveEvents(json("[" + text(event("kept")) + "]"));
    events.setLiveEvents(json(R"({"id":"x"})"));
    ASSERT_EQ(events.getActiveEvents().size(), 1u);
    // Created only now, since the refused map above must return normally for the list to be
    // inspected.
    test::AssertThrowingScope throwing;
    try
    {
        events.setLiveEvents(Value("x"));
        // Without this failure the test would pass silently if the check did not throw.
        ADD_FAILURE() << "no check";
    }
    catch (const utility::AssertException& exception)
    {
        // The expected text includes where the check sits in KVLiveEventsManager.cpp, so moving
        // that check means updating this string.
        EXPECT_NE(std::string(exception.what()).find("KVLiveEventsManager.cpp(96): Live events object must be a vector!"),
                  std::string::npos)
            << exception.what();
    }
    EXPECT_THROW(native::LiveEventsManagerFactory::setCreateFunc(nullptr), utility::AssertException);
}

} // namespace
