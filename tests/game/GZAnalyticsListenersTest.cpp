// The analytics facts gathered from the event bus: user properties, "viral", "iap" with the saving
// of a purchase, and "game_transaction".
#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "economy/Transactions/KVTransactionType.h"
#include "game/GZAnalyticsListeners.h"
#include "game/GZResources.h"
#include "level/KVLevelManager.h"
#include "native/KVSocialManager.h"
#include "native/Store/KVStoreManager.h"
#include "network/KVGameServerSessionManager.h"
#include "tests/native/KVNativeTestStore.h"
#include "userinterface/KVUserInterfaceState.h"
#include "utility/KVEventDispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace korvane::test {
namespace {

using data::Value;
using economy::ResourceAmount;
using glazons::AnalyticsListeners;

// Sends events over the bus and compares what the analytics listeners track with expected JSON. A
// test either calls `notify` with a payload or runs a real transaction through `perform`; the
// listeners then call the overridden hooks, which write into the journals of `RecordingAnalytics`.
// The assertions follow directly, so the listeners must have run before the call returns. The
// cases of a table share the journals, the economy and the data store, so journals are cleared
// between cases and the expected balances depend on the order of the rows. The last test records
// through `EventsOnly` to reach the default play context.
Value json(const char* text) { return data::JsonValueFormatter().parseString(text); }

// The platform's analytics and store as journals and tables.
class RecordingAnalytics : public AnalyticsListeners
{
public:
    std::vector<std::pair<std::string, Value>> events;
    // Keeps the last value for a name, so a property sent twice shows once; `events` keeps repeats
    // and their order.
    std::map<std::string, std::string> properties;
    std::map<std::string, native::StoreManager::ProductInfo> products;
    // Handed out as it stands when the event arrives, so a case must set it before it performs or
    // notifies.
    PlayContext play;

protected:
    void trackEvent(const std::string& name, const Value& params) override { events.emplace_back(name, params); }
    void updateUserProperty(const std::string& name, const std::string& value) override { properties[name] = value; }
    native::StoreManager::ProductInfo getProductInfo(const std::string& productId) override
    {
        auto found = products.find(productId);
        // An id that is not in the table gets a default-made ProductInfo, which the listener has
        // to take as an unknown product: the purchase test expects no "iap" event for it.
        return found == products.end() ? native::StoreManager::ProductInfo() : found->second;
    }
    PlayContext getPlayContext() override { return play; }
};

// Only the analytics are recorded: the play context is the game's own.
class EventsOnly : public AnalyticsListeners
{
public:
    std::vector<Value> params;

protected:
    void trackEvent(const std::string&, const Value& event) override { params.push_back(event); }
};

class GlazonsAnalyticsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        economy::Economy::init();
        glazons::Resources::init();
        // From here on every transaction of a test is heard, including one that only sets up a
        // balance; tests therefore clear `events` before they count.
        analytics.registerListeners();
        analytics.play.context = "WorldMapScene";
    }

    void TearDown() override
    {
        // Done while the economy still exists. The last test has already called it once, so a
        // second call has to be allowed.
        analytics.clear();
        economy::Economy::destroy();
    }

    static void notify(const std::string& name, const Value& payload)
    {
        utility::EventDispatcher::getInstance()->notify(name, payload);
    }

    // `income` is what the player pays and `outcome` what the player receives: an income of 50
    // gold lowers the balance by 50. The concept is built from the type's number, so an Exchange
    // is "concept_0" and a Purchase "concept_5", which return as `transaction_id`. Callers assert
    // the result, because a refused transaction would otherwise look like one that tracks nothing.
    static bool perform(economy::TransactionType type, economy::Price income, economy::Price outcome)
    {
        auto* economy = economy::Economy::getInstance();
        return economy->getTransactionManager()->perform(
            economy->getTransactionDatabase()->makeTransaction("concept_" + std::to_string(static_cast<int>(type)),
                                                               income, outcome, type));
    }

    static ResourceAmount gold(uint64_t amount) { return ResourceAmount(glazons::Resources::s_goldenGlazons, amount); }

    TemporaryStore store;
    RecordingAnalytics analytics;
};

TEST_F(GlazonsAnalyticsTest, connectionsBecomeUserPropertiesAndRequestsAndPostsViralEvents)
{
    // Null payloads must leave both journals empty. So must the connection on network 2, although
    // it carries a uid: of the two networks used here only network 1 sets a user property.
    notify(network::GameServerSessionManager::kEventKeyGameServerConnected, Value());
    notify(native::SocialManager::kEventKeyNetworkConnected, json(R"({"network": 2, "uid": "g-1"})"));
    notify(native::SocialManager::kEventKeyNetworkConnected, Value());
    notify(native::SocialManager::kEventKeySentRequests, Value());
    notify(native::SocialManager::kEventKeySocialPost, Value());
    EXPECT_TRUE(analytics.properties.empty());
    EXPECT_TRUE(analytics.events.empty());

    Value connected(Value::kMap);
    connected[network::GameServerSessionManager::kEventParamGameServerConnectedUserId] = Value("u-42");
    notify(network::GameServerSessionManager::kEventKeyGameServerConnected, connected);
    notify(native::SocialManager::kEventKeyNetworkConnected, json(R"({"network": 1, "uid": "fb-7"})"));
    // The whole map is compared, so any further property would fail as well.
    EXPECT_EQ(analytics.properties, (std::map<std::string, std::string>{{"user_id", "u-42"}, {"facebook_uid", "fb-7"}}));

    // The network number becomes a name, 1 "Facebook" and 2 "Google Play Games". `num_sent` does
    // not reach the event, which the comparison of the complete value also proves.
    notify(native::SocialManager::kEventKeySentRequests, json(R"({"network": 1, "num_sent": 3})"));
    notify(native::SocialManager::kEventKeySocialPost, json(R"({"network": 2})"));
    ASSERT_EQ(analytics.events.size(), 2u);
    EXPECT_EQ(analytics.events[0].first, "viral");
    EXPECT_EQ(analytics.events[0].second, json(R"({"viral_type": "SocialRequests", "social_connection": "Facebook"})"));
    EXPECT_EQ(analytics.events[1].second,
              json(R"({"viral_type": "SocialPost", "social_connection": "Google Play Games"})"));
}

TEST_F(GlazonsAnalyticsTest, shopExchangesAndStorePurchasesTrackTheGoldenCurrencyMovedAndHeld)
{
    // The starting balance for the table: 170 - 50 = 120, then + 200 = 320, then - 20 = 300. The
    // balance in an event is thus the one after the transaction. Reordering rows breaks these
    // numbers.
    ASSERT_TRUE(perform(economy::TransactionType::Gift, {}, {gold(170)}));
    analytics.events.clear();

    struct Case
    {
        const char* name;
        economy::TransactionType type;
        economy::Price income;
        economy::Price outcome;
        AnalyticsListeners::PlayContext play;
        const char* expected; // null: nothing tracked
    };
    AnalyticsListeners::PlayContext map{"WorldMapScene"};
    // The numbers are, in order, tournament id, tournament level and global level, with -1 for one
    // that does not apply. Here only 12 is sent, as `global_level_number`; the tournament context
    // below sends 31 and 2 instead.
    AnalyticsListeners::PlayContext level{"LevelScene", true, false, -1, -1, 12};
    AnalyticsListeners::PlayContext tournament{"LevelScene/PauseModal", true, true, 31, 2, -1};
    // An exchange is measured by the gold paid and a purchase by the gold received. The fourth row
    // shows the difference: it pays a bowling ball and receives 5 gold, yet its event has neither
    // `vc_delta` nor `vc_balance`.
    const Case cases[] = {
        {"shop purchase of 50", economy::TransactionType::Exchange, {gold(50)},
         {ResourceAmount(glazons::Resources::s_bowlingBalls, 1)}, map,
         R"({"vc_delta": -50, "vc_balance": 120, "context": "WorldMapScene", "transaction_id": "concept_0"})"},
        {"store pack in a level", economy::TransactionType::Purchase, {}, {gold(200)}, level,
         R"({"vc_delta": 200, "vc_balance": 320, "context": "LevelScene", "global_level_number": 12,
             "transaction_id": "concept_5"})"},
        {"exchange in a tournament level", economy::TransactionType::Exchange, {gold(20)}, {}, tournament,
         R"({"vc_delta": -20, "vc_balance": 300, "context": "LevelScene/PauseModal", "tournament_id": 31,
             "tournament_level_number": 2, "transaction_id": "concept_0"})"},
        {"exchange without golden currency", economy::TransactionType::Exchange,
         {ResourceAmount(glazons::Resources::s_bowlingBalls, 1)}, {gold(5)}, map,
         R"({"context": "WorldMapScene", "transaction_id": "concept_0"})"},
        {"reward", economy::TransactionType::Reward, {}, {gold(5)}, map, nullptr},
        {"gift", economy::TransactionType::Gift, {}, {gold(5)}, map, nullptr},
        {"level consumption", economy::TransactionType::Consumption, {gold(5)}, {}, level, nullptr},
    };
    for (const Case& c : cases)
    {
        analytics.events.clear();
        analytics.play = c.play;
        ASSERT_TRUE(perform(c.type, c.income, c.outcome)) << c.name;
        // The transaction has still succeeded and moved the balance; just the event is absent.
        if (c.expected == nullptr)
        {
            EXPECT_TRUE(analytics.events.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(analytics.events.size(), 1u) << c.name;
        EXPECT_EQ(analytics.events[0].first, "game_transaction") << c.name;
        EXPECT_EQ(analytics.events[0].second, json(c.expected)) << c.name;
    }

    // Of several golden entries the last one counts; a null payload tracks nothing.
    analytics.events.clear();
    analytics.play = map;
    // Sent straight to the bus, so the list can name one resource twice. Type 5 is a Purchase, so
    // the added resources are read: 3 and then 9 must give 9, not 3 and not the sum 12.
    notify(economy::Economy::kEventKeyEconomyTransaction,
           json(R"({"transaction_type": 5, "transaction_concept": "pack", "resources_subtracted": [],
                    "resources_added": [{"resource": "goldenGlazons", "amount": 3}, {"resource": "worldKey", "amount": 1},
                                        {"resource": "goldenGlazons", "amount": 9}]})"));
    notify(economy::Economy::kEventKeyEconomyTransaction, Value());
    ASSERT_EQ(analytics.events.size(), 1u);
    EXPECT_EQ(analytics.events[0].second.at("vc_delta"), Value(9));
}

TEST_F(GlazonsAnalyticsTest, aCompletedPurchaseTracksAKnownProductAndIsAlwaysOnDisk)
{
    native::StoreManager::ProductInfo pack;
    // The event reports the price times 100: 2.5 becomes an `amount_local` of 250.0.
    pack.price = 2.5;
    pack.currencyCode = "EUR";
    analytics.products["com.korvane.glazons.inapp.currencypack1"] = pack;
    // Gives the economy 100 gold to save. The completed-purchase event adds nothing to it, so each
    // case expects the same 100 on disk.
    ASSERT_TRUE(perform(economy::TransactionType::Purchase, {}, {gold(100)}));

    struct Case
    {
        const char* name;
        Value payload;
        AnalyticsListeners::PlayContext play;
        const char* expected; // null: nothing tracked
    };
    const Case cases[] = {
        {"known product on the map", json(R"({"productId": "com.korvane.glazons.inapp.currencypack1", "receiptId": "r-1"})"),
         {"WorldMapScene"},
         R"({"success": true, "amount_local": 250.0, "local_currency_type": "EUR",
             "store_sku": "com.korvane.glazons.inapp.currencypack1", "transaction_id": "r-1", "context": "WorldMapScene"})"},
        {"known product in a level", json(R"({"productId": "com.korvane.glazons.inapp.currencypack1", "receiptId": "r-2"})"),
         {"LevelScene", true, false, -1, -1, 4},
         R"({"success": true, "amount_local": 250.0, "local_currency_type": "EUR",
             "store_sku": "com.korvane.glazons.inapp.currencypack1", "transaction_id": "r-2", "context": "LevelScene",
             "global_level_number": 4})"},
        {"unknown product", json(R"({"productId": "com.example.unknown", "receiptId": "r-3"})"), {"WorldMapScene"}, nullptr},
        {"no payload", Value(), {"WorldMapScene"}, nullptr},
    };
    data::DataManager* data = data::DataManager::getInstance();
    for (const Case& c : cases)
    {
        analytics.events.clear();
        analytics.play = c.play;
        // Unsaved changes: only the listener's save and flush bring them to disk.
        data->setValue(economy::Economy::kDataKeyResources, Value("stale"));
        // The text differs from case to case, so a file written by an earlier case cannot satisfy
        // the check.
        data->setString("marker", c.name);
        notify(native::StoreManager::kEventKeyPurchaseCompleted, c.payload);
        if (c.expected == nullptr)
        {
            EXPECT_TRUE(analytics.events.empty()) << c.name;
        }
        else
        {
            ASSERT_EQ(analytics.events.size(), 1u) << c.name;
            EXPECT_EQ(analytics.events[0].first, "iap") << c.name;
            EXPECT_EQ(analytics.events[0].second, json(c.expected)) << c.name;
        }
        // Forgets the values in memory and loads the file again; otherwise the checks would read
        // back what was just set. The saved resources must be the economy's 100 instead of
        // "stale", also for the unknown product and the null payload, where no event is tracked.
        data->clear();
        data->configure(utility::ConfigToken<utility::FileUtil>::valid(),
                        utility::ConfigToken<network::HttpClient>::valid());
        EXPECT_EQ(data->getString("marker", ""), c.name);
        EXPECT_EQ(data->getValue(economy::Economy::kDataKeyResources).at("goldenGlazons").asInt(), 100) << c.name;
    }
}

TEST_F(GlazonsAnalyticsTest, theGamesPlayContextHasLevelFieldsOnlyWhileALevelIsPlayed)
{
    // Takes the fixture's recorder out first, so that `events` alone records the transactions
    // below.
    analytics.clear();
    EventsOnly events;
    events.registerListeners();
    userinterface::UserInterfaceState* state = userinterface::UserInterfaceState::getInstance();
    struct Case
    {
        level::LevelId level;
        int tournamentId; // -1: not a tournament level
        std::vector<std::string> levelFields;
    };
    const Case cases[] = {
        {level::LevelId::Null, -1, {}},
        {level::LevelId(2, 5), -1, {"global_level_number"}},
        {level::LevelId(level::LevelManager::kTournamentVaultId, 1), 7, {"tournament_id", "tournament_level_number"}},
    };
    for (const Case& c : cases)
    {
        // Starts each case from no level, so nothing of the previous one remains. The tournament
        // numbers are added after the level is set.
        state->clearCurrentLevel();
        state->setCurrentLevel(c.level);
        if (c.tournamentId >= 0)
            state->setCurrentLevelTournament(c.tournamentId, 2);
        events.params.clear();
        ASSERT_TRUE(perform(economy::TransactionType::Purchase, {}, {gold(10)}));
        ASSERT_EQ(events.params.size(), 1u);
        const Value& params = events.params[0];
        // Without a running scene the context reads "unknown".
        EXPECT_EQ(params.at("context"), Value("unknown"));
        // Checks both directions: a listed field must be present and an unlisted one absent, so a
        // tournament level must not also send a global level number.
        for (const char* field : {"global_level_number", "tournament_id", "tournament_level_number"})
            EXPECT_EQ(params.exists(field),
                      std::find(c.levelFields.begin(), c.levelFields.end(), field) != c.levelFields.end())
                << c.level.asString() << " " << field;
        if (c.tournamentId >= 0)
        {
            EXPECT_EQ(params.at("tournament_id"), Value(c.tournamentId));
            EXPECT_EQ(params.at("tournament_level_number"), Value(2));
        }
    }
    // The state is a shared instance that outlives this test, so the tournament level must not
    // stay set.
    state->clearCurrentLevel();
}

} // namespace
} // namespace korvane::test
