// The game's live events: tickets granted through the game server, and the spinner around a sale
// that always goes before the caller hears the sale's result.
#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "game/GZLiveEventsManager.h"
#include "game/GZResources.h"
#include "game/Nodes/Modals/GZWaitingModal.h"
#include "native/Store/KVStoreManager.h"
#include "network/KVGameServerSessionManager.h"
#include "network/RequestService/KVGameServerDataService.h"
#include "tests/game/Nodes/Modals/GZGameModalFixture.h"
#include "tournament/KVResources.h"
#include "utility/KVCallbackList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane::test {
namespace {

using economy::ResourceAmount;

// Runs the live events manager against a scripted server and store, so that a test decides when
// each answer arrives and what it says. TestLiveEvents hands its own doubles to the manager
// through the two protected accessors. A test calls addServerResource or executeResourceSale, ends
// the request by calling the callback the double kept, and then checks what the caller heard. The
// fixture builds the economy and both sets of resources anew around each test.
data::Value json(const std::string& text) { return data::JsonValueFormatter().parseString(text); }

// Keeps the grants asked of the server; the test answers them.
class ScriptedDataService : public network::GameServerDataService
{
public:
    using network::GameServerDataService::GameServerDataService;
    // Nothing is answered here: the caller hears nothing until the test calls the stored callback.
    // Both lists grow together, so answers[i] belongs to the request asked[i].
    void addServerResourceAmount(const std::string& resourceId, int amount, Callback callback) override
    {
        asked.push_back(resourceId + ":" + std::to_string(amount));
        answers.push_back(callback);
    }
    std::vector<std::string> asked;
    std::vector<Callback> answers;
};

// A store whose purchases wait for the test to end them.
class ScriptedStore : public native::StoreManager
{
public:
    // Holds the purchase callbacks in the order the sales were started. The product id is not
    // kept, so a test can check how many purchases began but not which product they were for.
    std::vector<PurchaseCallback> pending;

    bool configure() override { return true; }
    bool purchaseAvailable() override { return true; }
    void purchaseProduct(const std::string&, PurchaseCallback callback) override { pending.push_back(callback); }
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

class TestLiveEvents : public glazons::LiveEventsManager
{
public:
    // The service is built on the session, so session has to stay declared above service: members
    // are initialised in the order of their declaration.
    TestLiveEvents() : service(session) {}
    network::GameServerSessionManager session;
    ScriptedDataService service;
    ScriptedStore scriptedStore;

protected:
    // The accessor is const but must return a reference that can be changed, hence the cast. It is
    // well defined as long as the TestLiveEvents object itself is not declared const.
    network::GameServerDataService& dataService() const override { return const_cast<ScriptedDataService&>(service); }
    native::StoreManager& store() const override { return const_cast<ScriptedStore&>(scriptedStore); }
};

class GameLiveEventsTest : public GameModalFixture
{
protected:
    GameLiveEventsTest()
    {
        // Clears the saved data before the economy starts, so that a test does not begin with what
        // an earlier one stored.
        data::DataManager::getInstance()->clear();
        economy::Economy::init();
        glazons::Resources::init();
        tournament::Resources::init();
    }
    ~GameLiveEventsTest() override
    {
        // The queue and the release pool are emptied while the economy still exists, so that what
        // they hold goes before the singletons do.
        queue().reset();
        stage::ReleasePool::instance().drain();
        economy::Economy::destroy();
        data::DataManager::getInstance()->clear();
    }

    static uint64_t amount(const economy::Resource& resource)
    {
        return economy::Economy::getInstance()->getResourceStorage()->getAmount(resource);
    }
    // Pays the whole current amount and receives the new one in a single transaction, so the total
    // ends at count whatever it was: with 3 held and a count of 9, 3 - 3 + 9 = 9. A failed ASSERT
    // leaves only this function, and the calling test goes on.
    static void setGold(uint64_t count)
    {
        auto* economy = economy::Economy::getInstance();
        const economy::Resource& gold = glazons::Resources::s_goldenGlazons;
        ASSERT_TRUE(economy->getTransactionManager()->perform(economy->getTransactionDatabase()->makeTransaction(
            "set", {ResourceAmount(gold, amount(gold))}, {ResourceAmount(gold, count)}, economy::TransactionType::Gift)));
    }

    // Makes the callbacks handed to the manager. As a fixture member it outlives a manager
    // declared in a test's body.
    utility::CallbackList owner;
};

TEST_F(GameLiveEventsTest, onlyTicketsAreGrantedByTheServerAndOnlyAMapAnswerCounts)
{
    TestLiveEvents events;
    const ResourceAmount tickets(tournament::Resources::s_tickets, 3);
    const ResourceAmount gold(glazons::Resources::s_goldenGlazons, 3);
    EXPECT_TRUE(events.isServerControlled(tickets));
    EXPECT_FALSE(events.isServerControlled(gold));

    std::vector<bool> heard;
    // Reusable, because the same callback goes into five requests; the other tests use create for
    // a single one.
    auto record = owner.createReusable<void(bool)>([&](bool granted) { heard.push_back(granted); });
    // Gold is not server controlled, so no request goes out. The later check that heard is still
    // empty covers this call too: its caller is not told of a refusal.
    events.addServerResource(gold, record);
    EXPECT_TRUE(events.service.asked.empty());

    const uint64_t ticketsBefore = amount(tournament::Resources::s_tickets);
    for (int i = 0; i < 4; ++i)
        events.addServerResource(tickets, record);
    // Four equal grants make four requests; they are not merged.
    ASSERT_EQ(events.service.asked, std::vector<std::string>(4, "tournament_tickets:3"));
    EXPECT_TRUE(heard.empty());
    // Only the first text parses to a map. The last entry is never parsed: the loop passes a
    // default Value in its place.
    const char* answers[] = {R"({"amount":3})", "[1,2]", R"("ok")", "null"};
    for (size_t i = 0; i < 4; ++i)
        events.service.answers[i](i == 3 ? data::Value() : json(answers[i]));
    EXPECT_EQ(heard, (std::vector<bool>{true, false, false, false}));
    // Even the granted answer leaves the local amount alone: the manager reports the grant and
    // does not add the tickets itself.
    EXPECT_EQ(amount(tournament::Resources::s_tickets), ticketsBefore);
}

TEST_F(GameLiveEventsTest, anAnswerAfterTheManagerWentIsDropped)
{
    std::vector<network::GameServerDataService::Callback> answers;
    std::vector<bool> heard;
    {
        TestLiveEvents events;
        events.addServerResource(ResourceAmount(tournament::Resources::s_tickets, 1),
                                 owner.create<void(bool)>([&](bool granted) { heard.push_back(granted); }));
        // Copied out because the service, and its list with it, ends with this scope.
        answers = events.service.answers;
    }
    ASSERT_EQ(answers.size(), 1u);
    // The same kind of map answer counts as a grant while the manager lives, so the silence comes
    // from its end and not from the answer.
    answers[0](json(R"({"amount":1})"));
    EXPECT_TRUE(heard.empty());
}

TEST_F(GameLiveEventsTest, theSpinnerIsGoneBeforeTheCallerHearsTheResult)
{
    struct Case
    {
        const char* what;
        bool storeSucceeds;
        // Passed on as the store's error code: 2 has to come out as a cancelled purchase and 6 as
        // a failed one.
        int storeError;
        int result;
    } cases[] = {
        {"bought", true, 0, native::LiveEventsManager::ResultDone},
        {"cancelled", false, 2, native::LiveEventsManager::ResultPurchaseCancelled},
        {"failed", false, 6, native::LiveEventsManager::ResultPurchaseFailed},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestLiveEvents events;
        std::vector<int> results;
        bool spinnerWasHidden = false;
        stage::Handle<glazons::WaitingModal> spinner;
        events.executeResourceSale(json(R"({"id":"s","sale_sku":"sku.sale","resource_sale_outcome":"goldenGlazons:4"})"),
                                   owner.create<void(int)>(
                                       [&](int result)
                                       {
                                           results.push_back(result);
                                           // Looked at inside the callback, since a check after
                                           // the purchase ended could not tell which came first.
                                           // The test needs its own handle because getWaitingModal
                                           // is already null by then.
                                           spinnerWasHidden = spinner && spinner->isHidden() &&
                                                              events.getWaitingModal() == nullptr;
                                       }));
        spinner = events.getWaitingModal();
        ASSERT_NE(spinner.get(), nullptr);
        // Lets the spinner come fully on before the store answers.
        settle();
        EXPECT_TRUE(spinner->isRunning());
        EXPECT_FALSE(spinner->isHidden());
        ASSERT_EQ(events.scriptedStore.pending.size(), 1u);
        events.scriptedStore.pending[0](c.storeSucceeds, c.storeError);
        EXPECT_EQ(results, std::vector<int>{c.result});
        EXPECT_TRUE(spinnerWasHidden);
        // At the time of the callback the spinner is only hidden; it has stopped running once the
        // scene has settled again.
        settle();
        EXPECT_FALSE(spinner->isRunning());
    }
}

TEST_F(GameLiveEventsTest, anUnaffordableSaleAnswersAtOnceWithNoSpinnerLeft)
{
    // One short of the sale's price of 10.
    setGold(9);
    TestLiveEvents events;
    std::vector<int> results;
    bool spinnerGone = false;
    events.executeResourceSale(json(R"({"id":"s","resource_sale_income":"goldenGlazons:10"})"),
                               owner.create<void(int)>(
                                   [&](int result)
                                   {
                                       results.push_back(result);
                                       spinnerGone = events.getWaitingModal() == nullptr;
                                   }));
    // Checked without settling first: the result has to arrive inside executeResourceSale itself.
    EXPECT_EQ(results, std::vector<int>{native::LiveEventsManager::ResultCannotAfford});
    EXPECT_TRUE(spinnerGone);
    settle();
    // Looks through the scene as well, since a null getWaitingModal alone would not show a modal
    // left behind there.
    EXPECT_EQ(countOf<glazons::WaitingModal>(scene.get()), 0u);
    EXPECT_EQ(amount(glazons::Resources::s_goldenGlazons), 9u);
}

} // namespace
} // namespace korvane::test
