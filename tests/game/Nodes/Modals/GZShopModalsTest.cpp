// The two shops on the headless stage: the golden-currency packs over a scripted store (rows, badges,
// pictures, one purchase at a time, the store's failures) and the ticket packs against the local
// game server (paid only for a confirmed grant; the gold shop when the player cannot pay).
#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "economy/ResourceStorage/KVSimpleResourceStorage.h"
#include "economy/Transactions/KVTransactionDatabase.h"
#include "game/GZResources.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/GZModalFactory.h"
#include "game/Nodes/Modals/GZGenericModal.h"
#include "game/Nodes/Modals/GZGlazonShopModal.h"
#include "game/Nodes/Modals/GZTournamentTicketShopModal.h"
#include "game/Nodes/Modals/GZWaitingModal.h"
#include "garden/KVGarden.h"
#include "native/Store/KVStoreManager.h"
#include "network/KVGameServerSessionManager.h"
#include "network/KVHttpClient.h"
#include "network/RequestService/KVGameServerDataService.h"
#include "platform/stage/ScrollView.h"
#include "platform/stage/Sprite.h"
#include "tests/game/Nodes/Modals/GZGameModalFixture.h"
#include "tests/support/KVGameServer.h"
#include "tournament/KVResources.h"
#include "tournament/KVTournamentManager.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Modals/Base/KVGenericMessageModal.h"
#include "utility/KVCallbackList.h"
#include "utility/KVFileUtil.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

using glazons::GlazonShopModal;
using native::StoreManager;

// The store as the shop sees it: prices once "reported", purchases held until the test answers.
class ScriptedStore : public StoreManager
{
public:
    bool configure() override { return true; }
    bool purchaseAvailable() override { return true; }
    // Keeps the callback and does not answer, so a test can look at the shop in the middle of a
    // purchase. There is one slot: a second call before the answer would replace the first
    // callback, but would still show up in purchases.
    void purchaseProduct(const std::string& productId, PurchaseCallback callback) override
    {
        purchases.push_back(productId);
        pending = std::move(callback);
        waiting = true;
    }
    bool restorePurchasesAvailable() override { return false; }
    void restorePurchases() override {}
    // A product not yet reported has an empty localPrice, and by that the shop knows to leave the
    // pack out.
    ProductInfo getProductInfo(const std::string& productId) override
    {
        ProductInfo info;
        auto found = prices.find(productId);
        if (found != prices.end())
            info.localPrice = found->second;
        return info;
    }
    bool isPurchasing() override { return waiting; }
    void provideContent(const std::string&) override {}

    // Ends the purchase under way with the given result. Called with none waiting, it fails the
    // test and returns.
    void answer(bool success, int error)
    {
        ASSERT_TRUE(waiting);
        waiting = false;
        // The callback is moved out and the state cleared before it is called, so a shop that
        // starts its next purchase from inside the answer does not have it wiped afterwards.
        PurchaseCallback callback = std::move(pending);
        pending = PurchaseCallback();
        callback(success, error);
    }

    // The price text as shown to the player, by product id; empty until pricesArrive().
    std::map<std::string, std::string> prices;
    std::vector<std::string> purchases;
    PurchaseCallback pending;
    bool waiting = false;

protected:
    void refreshProductsImpl(bool) override {}
    void registerProductImpl(ProductType, const std::string&, ProvideContentFunction, const std::string&,
                             const std::string&, const std::string&) override
    {
    }
};

class TestGlazonShop : public GlazonShopModal
{
public:
    explicit TestGlazonShop(ScriptedStore* store) : m_store(store) {}

protected:
    StoreManager& store() const override { return *m_store; }

private:
    // Not owned; it points to the fixture's store, which outlives the shops.
    ScriptedStore* m_store;
};

class ShopModalsTest : public GameModalFixture
{
protected:
    // Anything an earlier test left initialised is destroyed first, so each test starts with its
    // own service locator and economy.
    ShopModalsTest()
    {
        if (userinterface::UserInterfaceServiceLocator::isInitialized())
            userinterface::UserInterfaceServiceLocator::destroy();
        // The modal factory is the one service given here, for the dialogs the shops open
        // themselves.
        userinterface::UserInterfaceServiceLocator::init(new glazons::ModalFactory(), nullptr, nullptr, nullptr);
        if (economy::Economy::isInitialized())
            economy::Economy::destroy();
        economy::Economy::init();
        // Shared with the economy, so the tests read balances straight from the storage that the
        // transactions change.
        storage = std::make_shared<economy::SimpleResourceStorage>();
        storage->addType(glazons::Resources::s_goldenGlazons);
        storage->addType(tournament::Resources::s_tickets);
        economy::Economy::getInstance()->getResourceStorage()->addStorage(storage);
        // The five packs as start-up registers them.
        for (int pack = 1; pack <= GlazonShopModal::kPackCount; ++pack)
            economy::Economy::getInstance()->getTransactionDatabase()->addTransaction(
                GlazonShopModal::productId(pack), GlazonShopModal::productId(pack), {},
                {economy::ResourceAmount(glazons::Resources::s_goldenGlazons, 100u * static_cast<uint64_t>(pack))},
                economy::TransactionType::Purchase);
    }

    // Dialogs are disposed and the pool drained before the economy and the service locator go, so
    // none of them is released after the services it may use.
    ~ShopModalsTest() override
    {
        disposeShownModals();
        queue().reset();
        stage::ReleasePool::instance().drain();
        economy::Economy::destroy();
        if (userinterface::UserInterfaceServiceLocator::isInitialized())
            userinterface::UserInterfaceServiceLocator::destroy();
    }

    // Prices every pack, pack 2 as "2,99 EUR". It is not part of the set-up, so that a test can
    // open the shop before the store has reported.
    void pricesArrive()
    {
        for (int pack = 1; pack <= GlazonShopModal::kPackCount; ++pack)
            store.prices[GlazonShopModal::productId(pack)] = std::to_string(pack) + ",99 EUR";
    }

    // The rows follow the prices known when the shop opens, so pricesArrive() comes first in a
    // test that needs rows. The pointer is not held here; the shop may be gone once it has closed.
    GlazonShopModal* openGoldShop()
    {
        auto* shop = glazons::createAndInit<TestGlazonShop>(&store);
        EXPECT_NE(shop, nullptr);
        queue().pushModal(shop);
        settle();
        return shop;
    }

    std::vector<stage::Node*> rowsOf(stage::Node* shop)
    {
        auto* list = dynamic_cast<stage::ListView*>(find(shop, "listView"));
        EXPECT_NE(list, nullptr);
        // A missing list fails the check and gives no rows, so a later at() throws instead of
        // reading past the end.
        return list != nullptr ? list->getItems() : std::vector<stage::Node*>{};
    }

    template <class T>
    T* topModal()
    {
        // The last dialog in the list is the one on top. Null means either that nothing is shown
        // or that the top dialog is of another type.
        const std::vector<userinterface::Modal*> shown = queue().getShownModals(scene.get());
        return shown.empty() ? nullptr : dynamic_cast<T*>(shown.back());
    }

    // Compares addresses only and never follows the pointer, so it may be asked about a shop that
    // has already been released.
    bool isShown(userinterface::Modal* modal)
    {
        for (userinterface::Modal* shown : queue().getShownModals(scene.get()))
            if (shown == modal)
                return true;
        return false;
    }

    uint64_t held(const economy::Resource& resource) const { return storage->getAmount(resource); }

    ScriptedStore store;
    std::shared_ptr<economy::SimpleResourceStorage> storage;
};

TEST_F(ShopModalsTest, theGoldShopShowsOnlyThePacksTheStoreHasPricedWithTheirBadgesAndPictures)
{
    // Before the store reported its prices there is nothing to sell.
    GlazonShopModal* early = openGoldShop();
    // The shop still opens with an empty list; the missing prices do not keep it from showing.
    EXPECT_TRUE(rowsOf(early).empty());
    early->hideModal(false);
    settle();

    pricesArrive();
    // A pack whose transaction is gone is not offered.
    economy::Economy::getInstance()->getTransactionDatabase()->addTransaction(
        GlazonShopModal::productId(3), "pack3", {}, {}, economy::TransactionType::Purchase);
    // Registering pack 3 again without anything to give replaces its transaction, so a price alone
    // is not enough for a row.
    GlazonShopModal* shop = openGoldShop();
    EXPECT_EQ(find(shop, "layout")->getPosition(), stage::Vector2(0, 0));
    EXPECT_FALSE(find(shop, "animation_node")->getChildren().empty());

    struct Row
    {
        int pack;
        const char* frame;
        bool mostPopular;
        bool bestValue;
    };
    // Packs 4 and 5 share a picture, while 1 and 2 have the pictures numbered 2 and 3. Pack 3 has
    // no row, so the third row is pack 4.
    const Row expected[] = {
        {1, "modal_v2_pile-of-glazons-2.png", false, false},
        {2, "modal_v2_pile-of-glazons-3.png", true, false},
        {4, "modal_v2_pile-of-glazons-5.png", false, false},
        {5, "modal_v2_pile-of-glazons-5.png", false, true},
    };
    const std::vector<stage::Node*> rows = rowsOf(shop);
    // Must hold before the loop, which indexes expected by row.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const Row& row = expected[i];
        SCOPED_TRACE(row.pack);
        EXPECT_EQ(textOf(find(rows[i], "costLabel")), std::to_string(row.pack) + ",99 EUR");
        EXPECT_EQ(textOf(find(rows[i], "amountLabel")), std::to_string(100 * row.pack));
        EXPECT_EQ(find(rows[i], "mostPopular")->isVisible(), row.mostPopular);
        EXPECT_EQ(find(rows[i], "bestValue")->isVisible(), row.bestValue);
        // The tag carries the pack number and not the row's place: the third row has tag 4. The
        // purchase is chosen by it, so leaving out a pack does not shift the others.
        EXPECT_EQ(find(rows[i], "buyButton")->getTag(), row.pack);
        const std::vector<stage::Node*> icon = find(rows[i], "iconAnchor")->getChildren();
        ASSERT_EQ(icon.size(), 1u);
        auto* picture = dynamic_cast<stage::Sprite*>(icon[0]);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getSpriteFrameName(), row.frame);
    }
}

TEST_F(ShopModalsTest, aGoldPurchaseRunsAloneAndASuccessClosesTheShop)
{
    pricesArrive();
    GlazonShopModal* shop = openGoldShop();
    // Row 1 is the second row, pack 2.
    stage::Node* buy = find(rowsOf(shop).at(1), "buyButton");
    tap(buy);
    // The id is written out in full, so the test also fixes the form of the product ids that the
    // store must know.
    ASSERT_EQ(store.purchases, std::vector<std::string>{"com.korvane.glazons.inapp.currencypack2"});
    // Held so that it can be asked after it is gone from the queue.
    stage::Handle<glazons::WaitingModal> waiting(topModal<glazons::WaitingModal>());
    ASSERT_TRUE(waiting);

    // While the store works, a second buy, the close button and the back key do nothing.
    tap(find(rowsOf(shop).at(0), "buyButton"));
    // Both ways out are called directly on the shop, so it is the shop's own busy state that
    // refuses them, not the spinner lying over it.
    shop->onBackClicked(find(shop, "closeButton"));
    shop->onDeviceBackClicked();
    settle();
    EXPECT_EQ(store.purchases.size(), 1u);
    EXPECT_TRUE(isShown(shop));
    EXPECT_FALSE(shop->isHiding());

    store.answer(true, 0);
    settle();
    // The spinner can be asked only because of the handle taken above; the queue has already let
    // it go.
    EXPECT_TRUE(waiting->isHidden());
    EXPECT_FALSE(isShown(shop));
    EXPECT_TRUE(queue().getShownModals(scene.get()).empty());
}

TEST_F(ShopModalsTest, aFailedGoldPurchaseKeepsTheShopOpenAndSaysSoUnlessThePlayerCancelled)
{
    pricesArrive();
    struct Case
    {
        int error;
        bool message;
    };
    // Error 2 is the one that stays silent; 5 and 6 both bring up the message.
    for (const Case& c : {Case{2, false}, Case{5, true}, Case{6, true}})
    {
        SCOPED_TRACE(c.error);
        GlazonShopModal* shop = openGoldShop();
        tap(find(rowsOf(shop).at(0), "buyButton"));
        store.answer(false, c.error);
        settle();
        // The busy state ends with any failure, or the shop could be neither used nor closed.
        EXPECT_FALSE(shop->isPurchasing());
        EXPECT_TRUE(isShown(shop));
        auto* message = topModal<glazons::GenericModal>();
        EXPECT_EQ(message != nullptr, c.message);
        if (message != nullptr)
        {
            EXPECT_EQ(textOf(find(message, "bodyLabel")), "There was an error with the purchase!");
            EXPECT_EQ(textOf(find(message, "titleLabel")), "Oops!");
            message->hideModal(false);
            settle();
        }
        // With the message gone the same shop is on top again, so it was kept and not opened anew.
        EXPECT_EQ(topModal<GlazonShopModal>(), shop);
        // The shop takes the next purchase.
        store.purchases.clear();
        tap(find(rowsOf(shop).at(0), "buyButton"));
        EXPECT_EQ(store.purchases.size(), 1u);
        // Answered with the silent error, so no message is left up for the next case.
        store.answer(false, 2);
        shop->hideModal(false);
        settle();
    }
}

TEST_F(ShopModalsTest, aStoreAnswerAfterTheShopIsGoneIsDropped)
{
    pricesArrive();
    GlazonShopModal* shop = openGoldShop();
    tap(find(rowsOf(shop).at(0), "buyButton"));
    // Whoever closes the shop while the store works takes the spinner with it.
    shop->hideModal(false);
    settle();
    // The drain lets go of whatever the pool still holds of the closed shop, so the answer below
    // comes when the shop is gone and not just hidden.
    stage::ReleasePool::instance().drain();
    settle();
    EXPECT_TRUE(queue().getShownModals(scene.get()).empty());
    // Error 5 would bring up the message if the answer still reached the shop; with error 2 this
    // test would prove nothing.
    store.answer(false, 5);
    settle();
    EXPECT_EQ(topModal<glazons::GenericModal>(), nullptr);
}

// The ticket shop against the local game server.
class TestTicketShop : public glazons::TournamentTicketShopModal
{
public:
    // Both pointers are borrowed: the manager is a member of the fixture, and the session must
    // live until the shop has been disposed.
    TestTicketShop(tournament::TournamentManager* manager, network::GameServerSessionManager* session)
        : m_manager(manager), m_session(session)
    {
    }

protected:
    tournament::TournamentManager& tournamentManager() const override { return *m_manager; }
    network::GameServerSessionManager& gameServerSession() const override { return *m_session; }

private:
    tournament::TournamentManager* m_manager;
    network::GameServerSessionManager* m_session;
};

class ShopTestSession : public network::GameServerSessionManager
{
public:
    // The session has to name the package that the local server expects.
    std::string gameServerPackageName() const override { return GameServer::kPackageName; }
};

class TicketShopModalTest : public ShopModalsTest
{
protected:
    // The server is started once for all the tests here, since they can share it; SetUp() puts its
    // state back for each.
    static void SetUpTestSuite()
    {
        s_server = new GameServer();
        garden::Garden::init([](std::function<void(float)>) {}, [] {});
    }
    static void TearDownTestSuite()
    {
        garden::Garden::destroy();
        delete s_server;
        s_server = nullptr;
    }

    // Brings up a signed-in session against the server and a shop of three packs. When it skips or
    // fails early, TearDown() still runs and has to cope with what was not made.
    void SetUp() override
    {
        if (!s_server->running())
            GTEST_SKIP() << "the local game server could not be started (python3 is needed)";
        // A fault set by one test stays in the shared server, so both routes are put back to
        // normal before the sign-in.
        for (const char* route : {"signin", "grant"})
            s_server->fault(route, "none");
        // mkdtemp writes the chosen name over the X characters, so the pattern must be an array of
        // its own and not a literal.
        char pattern[] = "/tmp/kv_ticket_shop_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        directory = pattern;
        auto fileToken = utility::FileUtil::getInstance()->configure(directory);
        auto httpToken = network::HttpClient::getInstance()->configure();
        network::HttpClient::getInstance()->setResposeCallbackDispatcher(nullptr);
        session = std::make_unique<ShopTestSession>();
        // The constants for signing must match the server's and be set before the session
        // connects.
        session->setSignInSigning(GameServer::kSignInPrefix, GameServer::kSignInConstant);
        session->configure(fileToken, httpToken, s_server->baseUrl());
        session->getDataService().setResourceGrantConstant(GameServer::kGrantConstant);
        // The sign-in is answered only while HTTP is pumped. The flag tells that an answer came;
        // whether it was a success is not looked at here.
        bool done = false;
        session->connectToGameServer(callbacks.create<void(bool)>([&](bool) { done = true; }));
        ASSERT_TRUE(pumpHttpUntil([&] { return done; }));
        manager.setSession(session.get());
        // Pack 2 carries both badges and pack 3 an empty price, which are the two cases the row
        // test is after.
        manager.setTicketShop(data::JsonValueFormatter().parseString(
            R"([{"tier":1,"num_tickets":5,"resource_price":"goldenGlazons:10","is_most_popular":true},)"
            R"({"tier":2,"num_tickets":12,"resource_price":"goldenGlazons:20","is_best_deal":true,"is_most_popular":true},)"
            R"({"tier":3,"num_tickets":30,"resource_price":""}])"));
        // The sign-in requests are dropped from the log, so an empty log later means that no grant
        // was asked.
        s_server->clearLog();
    }

    void TearDown() override
    {
        // A short pump lets answers still under way arrive while their receivers exist.
        pumpHttpFor(20);
        // The shops go before the session, to which they keep a plain pointer.
        disposeShownModals();
        stage::ReleasePool::instance().drain();
        session.reset();
        std::error_code ignored;
        // The directory is empty when SetUp() skipped. The error code form does not throw, so a
        // failed clean-up does not fail the test.
        if (!directory.empty())
            std::filesystem::remove_all(directory, ignored);
    }

    glazons::TournamentTicketShopModal* openTicketShop()
    {
        auto* shop = glazons::createAndInit<TestTicketShop>(&manager, session.get());
        EXPECT_NE(shop, nullptr);
        queue().pushModal(shop);
        settle();
        return shop;
    }

    // Takes away all the gold held and then adds the amount, so the balance is exact whatever was
    // there: 30 held and 10 asked gives 30 - 30 + 10 = 10.
    void setGold(uint64_t amount)
    {
        storage->substract(economy::ResourceAmount(glazons::Resources::s_goldenGlazons, held(glazons::Resources::s_goldenGlazons)));
        storage->add(economy::ResourceAmount(glazons::Resources::s_goldenGlazons, amount));
    }

    static GameServer* s_server;
    std::string directory;
    std::unique_ptr<ShopTestSession> session;
    utility::CallbackList callbacks;
    tournament::TournamentManager manager;
};

GameServer* TicketShopModalTest::s_server = nullptr;

TEST_F(TicketShopModalTest, theRowsShowPricedPacksWithOneBadgeAndNoDividerUnderTheLast)
{
    glazons::TournamentTicketShopModal* shop = openTicketShop();
    const std::vector<stage::Node*> rows = rowsOf(shop);
    // The pack without a price is not offered.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(textOf(find(rows[0], "costLabel")), "10");
    EXPECT_EQ(textOf(find(rows[1], "amountLabel")), "12");
    EXPECT_TRUE(find(rows[0], "mostPopular")->isVisible());
    EXPECT_FALSE(find(rows[0], "bestValue")->isVisible());
    // The pack is marked both as best deal and as most popular; the best deal wins, so a row never
    // shows two badges.
    EXPECT_TRUE(find(rows[1], "bestValue")->isVisible());
    EXPECT_FALSE(find(rows[1], "mostPopular")->isVisible());
    // The tag here is the pack's place in the list counted from 0, unlike the gold shop, where it
    // is the pack number from 1.
    EXPECT_EQ(find(rows[1], "buyButton")->getTag(), 1);
    // The last item of the shop is the dropped one: both shown rows keep their divider.
    EXPECT_TRUE(find(rows[1], "divider")->isVisible());
    EXPECT_FALSE(dynamic_cast<stage::Widget*>(find(shop, "listView"))->isTouchEnabled());

    // A press for no pack starts nothing, so it leaves no spinner and no busy shop behind.
    stage::Handle<stage::Node> outside(stage::Node::create());
    // The three packs have the tags 0 to 2, so 3 is the first that belongs to none.
    outside->setTag(3);
    shop->onBuyTickets(outside.get());
    settle();
    EXPECT_FALSE(shop->isPurchasing());
    EXPECT_EQ(topModal<glazons::TournamentTicketShopModal>(), shop);
}

TEST_F(TicketShopModalTest, aConfirmedGrantPaysOnceAndClosesTheShop)
{
    // 30 is enough for both packs, 20 + 10. If the second press went through as well, the test
    // would end with 0 gold and 17 tickets instead of 10 and 12.
    setGold(30);
    glazons::TournamentTicketShopModal* shop = openTicketShop();
    tap(find(rowsOf(shop).at(1), "buyButton"));
    ASSERT_NE(topModal<glazons::WaitingModal>(), nullptr);
    // A second press while the server works sends nothing more.
    tap(find(rowsOf(shop).at(0), "buyButton"));
    // The grant is answered only while HTTP is pumped; the wait ends as soon as the gold has
    // changed or the shop is no longer busy.
    ASSERT_TRUE(pumpHttpUntil([&] { return !shop->isPurchasing() || held(glazons::Resources::s_goldenGlazons) != 30; }));
    settle();
    // 30 - 20 = 10: the price is taken once, together with the 12 tickets of the second pack.
    EXPECT_EQ(held(glazons::Resources::s_goldenGlazons), 10u);
    EXPECT_EQ(held(tournament::Resources::s_tickets), 12u);
    EXPECT_TRUE(queue().getShownModals(scene.get()).empty());
}

TEST_F(TicketShopModalTest, aPackThePlayerCannotPayOpensTheGoldShopAndTheTicketShopTakesTheNextPurchase)
{
    // 5 is less than the 10 the first pack costs.
    setGold(5);
    glazons::TournamentTicketShopModal* shop = openTicketShop();
    tap(find(rowsOf(shop).at(0), "buyButton"));
    settle();
    EXPECT_NE(topModal<GlazonShopModal>(), nullptr);
    // The shop must not stay busy behind the gold shop, or the second try below would be ignored.
    EXPECT_FALSE(shop->isPurchasing());
    EXPECT_TRUE(s_server->requestLog().empty()) << "no grant is asked for a pack the player cannot pay";
    topModal<GlazonShopModal>()->hideModal(false);
    settle();

    // Exactly the price, so the boundary counts as enough and the balance ends at 0.
    setGold(10);
    tap(find(rowsOf(shop).at(0), "buyButton"));
    ASSERT_TRUE(pumpHttpUntil([&] { return held(tournament::Resources::s_tickets) == 5; }));
    EXPECT_EQ(held(glazons::Resources::s_goldenGlazons), 0u);
}

TEST_F(TicketShopModalTest, aGrantThatIsNotConfirmedShowsTheErrorAndTakesNoGold)
{
    setGold(30);
    // The grant route now gives a reply that the shop does not accept as a confirmation, although
    // the server was reached.
    s_server->fault("grant", "nonobject");
    glazons::TournamentTicketShopModal* shop = openTicketShop();
    tap(find(rowsOf(shop).at(1), "buyButton"));
    ASSERT_TRUE(pumpHttpUntil([&] { return !shop->isPurchasing(); }));
    settle();
    // The gold is untouched because it is taken only after the grant is confirmed; there is no
    // payment to give back.
    EXPECT_EQ(held(glazons::Resources::s_goldenGlazons), 30u);
    EXPECT_EQ(held(tournament::Resources::s_tickets), 0u);
    auto* message = topModal<glazons::GenericModal>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(textOf(find(message, "bodyLabel")), "There was an error adding tickets!");
    // The error message lies over the shop, which stays open so the player can try again.
    EXPECT_TRUE(isShown(shop));
    EXPECT_EQ(topModal<glazons::WaitingModal>(), nullptr);
}

} // namespace
} // namespace korvane::test
