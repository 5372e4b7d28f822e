/*
 * Tests the ad policy of AdManager: which ad types a player may be offered, which may play, how
 * views are remembered, and how the server's list is checked and taken over. TestAdManager
 * replaces the player's state with plain fields, and the fixture holds the virtual clock at kNow
 * so that view ages are exact. View histories live in the DataManager under
 * "ad_manager/times_viewed/" plus the type, so the tests both plant them there and read them back.
 * Source plays the master configuration, whose received event makes a configured manager read its
 * list again.
 */
#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "native/Ads/KVAdManager.h"
#include "native/Ads/KVAdManagerFactory.h"
#include "platform/system/Clock.h"
#include "tests/native/KVNativeTestStore.h"
#include "tests/support/KVAssertGuard.h"
#include "utility/KVAssertException.h"
#include "utility/KVCallbackList.h"
#include "utility/KVEventDispatcher.h"

#include <gtest/gtest.h>

using namespace korvane;
using data::Value;
using native::AdManager;

namespace
{

// Fits a 32-bit int, which the casts of stored view times rely on, while kNow * kSecond needs 64
// bits.
constexpr int64_t kNow = 1800000000; // seconds
// The virtual clock counts microseconds, so this converts seconds for it; stored view times stay
// in seconds.
constexpr int64_t kSecond = 1000000;
constexpr int64_t kHour = 3600;

Value json(const char* text)
{
    return data::JsonValueFormatter().parseString(text);
}

// The player as the policy sees it.
class TestAdManager : public AdManager
{
public:
    int32_t purchases = 0;
    // Ten days, in seconds.
    int64_t accountAge = 10 * 86400;
    int highestLevel = 0;

protected:
    int32_t purchaseCount() const override { return purchases; }
    int64_t accountAgeSeconds() const override { return accountAge; }
    int highestCompletedLevelNumber() const override { return highestLevel; }
};

// A holder of the master configuration.
class Source : public level::MasterConfigSource
{
public:
    Value master = Value(Value::kMap);
    std::vector<Validator> validators;
    // Returns a reference to the member, so a test can replace master after configure() and the
    // next read sees the new value.
    const Value& getCurrentMasterJson() const override { return master; }
    void addMasterConfigValidator(Validator validator) override { validators.push_back(validator); }
    bool didConfigureFromFilesystem() const override { return false; }
};

class AdManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { platform::clock::setVirtual(kNow * kSecond); }
    // The clock is shared by the whole process, so a virtual time left in place would leak into
    // later tests.
    void TearDown() override { platform::clock::useSystem(); }

    // Replaces the saved history of one ad type with absolute times in seconds. Pass the ages from
    // oldest to newest, the order in which adViewedForAdType() leaves the list; an empty list
    // overwrites whatever an earlier case stored.
    void storeViews(int type, std::vector<int64_t> secondsAgo)
    {
        Value history(Value::kVector);
        for (int64_t ago : secondsAgo)
            history.pushBack(Value(static_cast<int>(kNow - ago)));
        data::DataManager::getInstance()->setValue("ad_manager/times_viewed/" + std::to_string(type), history);
    }

    test::TemporaryStore m_store;
};

// With "max_times" 3 the third view inside the period ends eligibility. Ages of 86,399 s, 20 h and
// 10 h make 3 views and a refusal, while one second more on the oldest leaves 2 and the ad stays
// eligible.
TEST_F(AdManagerTest, countsViewsOfTheLastDayUpTo86399SecondsAgo)
{
    TestAdManager ads;
    ads.setAdConfigs(json(R"([{"ad_type":1,"ios":true,"android":true,"segment":0,"probability":100,"max_times":3}])"));
    struct Case
    {
        const char* what;
        std::vector<int64_t> secondsAgo;
        int views;
        bool eligible;
    } cases[] = {
        {"nothing stored", {}, 0, true},
        {"10 h, 20 h and 25 h ago", {25 * kHour, 20 * kHour, 10 * kHour}, 2, true},
        {"86,399 s ago counts", {86399, 20 * kHour, 10 * kHour}, 3, false},
        {"86,400 s ago does not", {86400, 20 * kHour, 10 * kHour}, 2, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // One manager serves all cases because the views are taken from the store at the time of
        // the question, not when the configuration is set.
        storeViews(1, c.secondsAgo);
        EXPECT_EQ(ads.viewsForAdTypeInPeriod(1), c.views);
        EXPECT_EQ(ads.eligibleForAd(1), c.eligible);
    }
}

// Type 1 has two entries that disagree on segment, probability and "max_times". The first one
// answers the eligibility questions, the last one limits how many views are kept.
TEST_F(AdManagerTest, theFirstMatchingConfigurationDecidesAndTheLastSetsTheHistoryLength)
{
    TestAdManager ads;
    ads.setAdConfigs(json(R"([
        {"ad_type":2,"ios":true,"android":true,"segment":0,"probability":0,"max_times":0},
        {"ad_type":1,"ios":true,"android":true,"segment":0,"probability":100,"max_times":0},
        {"ad_type":1,"ios":true,"android":false,"segment":2,"probability":0,"max_times":2}])"));
    // A "max_times" of 0 does not block the ad, so zero means no limit here.
    EXPECT_TRUE(ads.eligibleForAd(1));
    EXPECT_TRUE(ads.canViewAd(1));
    // Probability plays no part in eligibleForAd(): type 2 has probability 0, so it is eligible
    // and yet canViewAd() refuses it.
    EXPECT_TRUE(ads.eligibleForAd(2));
    EXPECT_FALSE(ads.canViewAd(2));
    EXPECT_FALSE(ads.eligibleForAd(3));

    // The history keeps the last configuration's two newest views.
    for (int view = 0; view < 4; ++view)
    {
        // Advancing before each view gives the times kNow + 60, 120, 180 and 240, of which the
        // last two must remain.
        platform::clock::advance(60 * kSecond);
        ads.adViewedForAdType(1);
    }
    Value expected(Value::kVector);
    expected.pushBack(Value(static_cast<int>(kNow + 180)));
    expected.pushBack(Value(static_cast<int>(kNow + 240)));
    EXPECT_EQ(data::DataManager::getInstance()->getValue("ad_manager/times_viewed/1"), expected);
    // A kind without configuration keeps only the newest view; no configuration at all, none.
    ads.adViewedForAdType(7);
    EXPECT_EQ(data::DataManager::getInstance()->getValue("ad_manager/times_viewed/7").size(), 1u);
    TestAdManager unconfigured;
    unconfigured.adViewedForAdType(8);
    EXPECT_FALSE(data::DataManager::getInstance()->hasValue("ad_manager/times_viewed/8"));
}

// Segment 0 takes everybody, 1 takes non-payers whose account is old enough, and 2 takes nobody.
// Both the age limit and the level threshold are inclusive: 3 of 3 days and level 10 of 10 pass.
TEST_F(AdManagerTest, segmentsAndTheLevelThresholdDecideWhoIsOffered)
{
    struct Case
    {
        const char* what;
        const char* config;
        int32_t purchases;
        int64_t ageDays;
        int highestLevel;
        bool eligible;
    } cases[] = {
        {"everybody, paying", R"({"segment":0})", 3, 0, 0, true},
        {"nobody", R"({"segment":2})", 0, 30, 0, false},
        {"non-payers, a payer", R"({"segment":1})", 1, 30, 0, false},
        {"non-payers, account 2 of 3 days", R"({"segment":1,"days_until_non_payer":3})", 0, 2, 0, false},
        {"non-payers, account 3 of 3 days", R"({"segment":1,"days_until_non_payer":3})", 0, 3, 0, true},
        {"disabled on this platform", R"({"segment":0,"android":false})", 0, 30, 0, false},
        {"below the level threshold", R"({"segment":0,"level_completed_threshold":10})", 0, 30, 9, false},
        {"at the level threshold", R"({"segment":0,"level_completed_threshold":10})", 0, 30, 10, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The base entry leaves out the segment, which each case supplies. With probability 100,
        // canViewAd() must give the same answer as eligibleForAd().
        Value config = json(R"({"ad_type":4,"ios":true,"android":true,"probability":100})");
        Value extra = json(c.config);
        // Members of the case win over the base entry, which is how "android":false switches the
        // ad off.
        for (auto it = extra.mapBegin(); it != extra.mapEnd(); ++it)
            config[it->first] = it->second;
        Value configs(Value::kVector);
        configs.pushBack(config);
        TestAdManager ads;
        ads.setAdConfigs(configs);
        ads.purchases = c.purchases;
        ads.accountAge = c.ageDays * 86400;
        ads.highestLevel = c.highestLevel;
        EXPECT_EQ(ads.eligibleForAd(4), c.eligible);
        EXPECT_EQ(ads.canViewAd(4), c.eligible);
    }
}

// A master without "ad_configs" is valid, since the list is optional. An entry that lacks several
// fields reports "ad_type" first, as the {"ios":1} case shows; the other field cases lack one
// field each.
TEST_F(AdManagerTest, validatesTheServerListAndFollowsEveryNewConfiguration)
{
    struct Case
    {
        const char* master;
        bool valid;
        const char* error;
    } cases[] = {
        {R"({})", true, ""},
        {R"({"ad_configs":{}})", false, "Ad Configs is not a list!"},
        {R"({"ad_configs":[1]})", false, "Individual ad configs must be maps!"},
        {R"({"ad_configs":[{"ios":1}]})", false, "Ad configs must have an 'ad_type' field!"},
        {R"({"ad_configs":[{"ad_type":1,"android":1,"segment":0,"probability":1}]})", false,
         "Ad configs must have an 'ios' field!"},
        {R"({"ad_configs":[{"ad_type":1,"ios":1,"segment":0,"probability":1}]})", false,
         "Ad configs must have an 'android' field!"},
        {R"({"ad_configs":[{"ad_type":1,"ios":1,"android":1,"probability":1}]})", false,
         "Ad configs must have an 'segment' field!"},
        {R"({"ad_configs":[{"ad_type":1,"ios":1,"android":1,"segment":0}]})", false,
         "Ad configs must have an 'probability' field!"},
        {R"({"ad_configs":[{"ad_type":1,"ios":1,"android":1,"segment":0,"probability":1}]})", true, ""},
    };
    for (const Case& c : cases)
    {
        // Fresh for each case, because a valid master must leave the text empty.
        std::string error;
        EXPECT_EQ(AdManager::validateAdConfigs(json(c.master), error), c.valid) << c.master;
        EXPECT_EQ(error, c.error) << c.master;
    }

    Source source;
    source.master = json(R"({"ad_configs":[{"ad_type":1,"ios":1,"android":1,"segment":0,"probability":100}]})");
    TestAdManager ads;
    ads.configure(source);
    EXPECT_EQ(source.validators.size(), 1u);
    EXPECT_TRUE(ads.eligibleForAd(1));
    source.master = json(R"({"ad_configs":[{"ad_type":1,"ios":1,"android":0,"segment":0,"probability":100}]})");
    // Replacing source.master alone changes nothing in the manager; this event makes it fetch the
    // list again, and "android" 0 then turns the ad off.
    utility::EventDispatcher::getInstance()->notify(level::MasterConfigSource::kEventKeyMasterConfigReceived);
    EXPECT_FALSE(ads.eligibleForAd(1));
    // A value that is not a list is ignored and the previous single entry stays in force.
    ads.setAdConfigs(Value("not a list"));
    EXPECT_EQ(ads.getAdConfigs().size(), 1u);
}

// The manager remembers the callback of the latest show, but the callback runs only while the
// CallbackList that created it exists.
TEST_F(AdManagerTest, aFinishedVideoReachesTheCallbackOfTheLastShowWhileItsOwnerLives)
{
    TestAdManager ads;
    std::vector<std::string> calls;
    {
        utility::CallbackList owner;
        // The show reports false here, yet its callback is kept and receives the completion that
        // follows. The flag is printed as a number, hence "1 25".
        EXPECT_FALSE(ads.showIncentivizedVideo(owner.create<void(bool, int)>(
            [&](bool completed, int amount) { calls.push_back(std::to_string(completed) + " " + std::to_string(amount)); })));
        ads.didCompleteIncentivizedVideo(true, 25);
        ads.showIncentivizedVideo(owner.create<void(bool, int)>([&](bool, int) { calls.push_back("gone"); }));
    }
    // The owner went out of scope with the block, so the second callback must stay silent and
    // "gone" must not appear.
    ads.didCompleteIncentivizedVideo(false, 0);
    EXPECT_EQ(calls, std::vector<std::string>{"1 25"});
    // Makes a failed check throw, so that the refusal of a null create function can be observed.
    test::AssertThrowingScope throwing;
    EXPECT_THROW(native::AdManagerFactory::setCreateFunc(nullptr), utility::AssertException);
}

} // namespace
