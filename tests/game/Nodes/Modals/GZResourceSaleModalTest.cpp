// The live event's sale dialog on the headless stage: its caption by the kind of sale, the
// countdown and its end, the server-named background, and what a finished sale does.
#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "game/GZResourceProducers.h"
#include "game/GZResources.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/Modals/GZResourceSaleModal.h"
#include "garden/KVGarden.h"
#include "native/Events/KVLiveEventsManager.h"
#include "native/Store/KVStoreManager.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/Texture.h"
#include "platform/system/Clock.h"
#include "tests/game/Nodes/Modals/GZGameModalFixture.h"
#include "tournament/KVResources.h"
#include "userinterface/Nodes/Base/KVButton.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

using economy::ResourceAmount;
using glazons::Resources;

// Prices by product id; a product it does not list has price 0, as an unrefreshed store gives.
class PricedStore : public native::StoreManager
{
public:
    // A test lists a product here before opening a dialog; a sku left out of the map is how a case
    // gets a product without a price.
    std::map<std::string, ProductInfo> products;

    bool configure() override { return true; }
    bool purchaseAvailable() override { return true; }
    void purchaseProduct(const std::string&, PurchaseCallback) override {}
    bool restorePurchasesAvailable() override { return false; }
    void restorePurchases() override {}
    ProductInfo getProductInfo(const std::string& id) override
    {
        // Looked up with find, so asking for an unknown id returns an empty ProductInfo and does
        // not add an entry for it.
        auto it = products.find(id);
        return it != products.end() ? it->second : ProductInfo{};
    }
    bool isPurchasing() override { return false; }
    void provideContent(const std::string&) override {}

protected:
    void refreshProductsImpl(bool) override {}
    void registerProductImpl(ProductType, const std::string&, ProvideContentFunction, const std::string&,
                             const std::string&, const std::string&) override
    {
    }
};

// Answers every sale with the result the test sets.
class AnsweringLiveEvents : public native::LiveEventsManager
{
public:
    // The answer is given inside the call, so the dialog has handled the result before this
    // returns and no test has to wait for it.
    void executeEvent(const data::Value&, ResultCallback callback) override
    {
        ++executed;
        callback(result);
    }
    // Read at the moment of the call, so a test sets it before tapping the action button.
    int result = ResultDone;
    // Counts over the whole test and not per dialog; a test that opens two dialogs sees it go from
    // 1 to 2.
    int executed = 0;
};

// Puts the test's two doubles behind the accessors through which the dialog reaches its services;
// the dialog's own code runs otherwise unchanged.
class TestSale : public glazons::ResourceSaleModal
{
public:
    TestSale(const data::Value& sale, AnsweringLiveEvents* events, PricedStore* store)
        : glazons::ResourceSaleModal(sale), m_events(events), m_store(store)
    {
    }

protected:
    native::LiveEventsManager& liveEventsManager() const override { return *m_events; }
    native::StoreManager& store() const override { return *m_store; }

private:
    // Neither pointer is owned. Both point at members of the fixture, which must outlive every
    // dialog.
    AnsweringLiveEvents* m_events;
    PricedStore* m_store;
};

class ResourceSaleModalTest : public GameModalFixture
{
protected:
    // The stored data is cleared before anything is set up, and again in the destructor, so values
    // kept by one test cannot reach the next.
    ResourceSaleModalTest()
    {
        data::DataManager::getInstance()->clear();
        economy::Economy::init();
        Resources::init();
        tournament::Resources::init();
        glazons::ResourceProducers::init();
        // Both fields are filled because they serve different ends: price 0 stands for a product
        // that is not priced, while the caption shows the localPrice text, "BUY FOR $1.99".
        store.products["sku.sale"].price = 1.99;
        store.products["sku.sale"].localPrice = "$1.99";
    }

    // The dialogs go first: the queue, the scene and the test's own handles let go, and the drain
    // releases what still waits in the pool. Only then are the producers and the economy
    // destroyed, so a dialog being released still finds them.
    ~ResourceSaleModalTest() override
    {
        queue().reset();
        if (scene)
            scene->removeAllChildren();
        held.clear();
        stage::ReleasePool::instance().drain();
        glazons::ResourceProducers::destroy();
        economy::Economy::destroy();
        data::DataManager::getInstance()->clear();
    }

    // Builds a sale as the server would send it. The extra members are raw JSON without a leading
    // comma, and an empty string adds none. The default of 3723 seconds is 1 hour, 2 minutes and 3
    // seconds.
    static data::Value record(const std::string& members, int64_t secondsLeft = 3723)
    {
        // The division drops the fraction, so the end falls on a whole second: at 1000.9 with 3723
        // left, end_time is 4723.
        const int64_t now = platform::clock::nowMicros() / 1000000;
        return data::JsonValueFormatter().parseString(
            R"({"id":"s1","event_type":"resource_sale","name":"Gold rush","text":"Only today","end_time":)" +
            std::to_string(now + secondsLeft) + (members.empty() ? "" : "," + members) + "}");
    }

    // Creates, shows and steps a sale once. Returns null if the dialog could not be created;
    // otherwise the pointer stays valid until the end of the test, because held keeps a reference.
    TestSale* open(const data::Value& sale)
    {
        stage::Handle<TestSale> modal(glazons::createAndInit<TestSale>(sale, &events, &store));
        if (!modal)
            return nullptr;
        // Held by the test, so a dialog that closed itself can still be asked about.
        held.push_back(modal);
        queue().pushModal(modal.get());
        host.step();
        return modal.get();
    }

    // On screen and not on its way out.
    static bool isShown(TestSale* sale) { return sale->getParent() != nullptr && !sale->isHiding(); }

    // Reads through the economy singleton, so it works only between the fixture's init and
    // destroy.
    static uint64_t amount(const economy::Resource& resource)
    {
        return economy::Economy::getInstance()->getResourceStorage()->getAmount(resource);
    }

    // Declared before held, so that even in member destruction, which runs backwards, the handles
    // go before the doubles their dialogs point to.
    AnsweringLiveEvents events;
    PricedStore store;
    std::vector<stage::Handle<TestSale>> held;
};

// A sku that is not empty decides alone: if its product has no price the dialog closes, even when
// an income is given beside it. Only a missing or empty sku lets the income be used.
TEST_F(ResourceSaleModalTest, theCaptionComesFromTheStoreOrTheGoldenPriceAndWithoutOneTheDialogCloses)
{
    struct Case
    {
        const char* what;
        std::string members;
        std::string caption; // empty: the dialog closes
    } cases[] = {
        {"store product", R"("sale_sku":"sku.sale")", "BUY FOR $1.99"},
        {"a sku wins over an income", R"("sale_sku":"sku.sale","resource_sale_income":"goldenGlazons:150")",
         "BUY FOR $1.99"},
        {"golden price", R"("resource_sale_income":"goldenGlazons:150")", "BUY FOR 150 GOLDEN GLAZONS"},
        {"empty sku falls to the income", R"("sale_sku":"","resource_sale_income":"goldenGlazons:7")",
         "BUY FOR 7 GOLDEN GLAZONS"},
        {"product without a price", R"("sale_sku":"sku.unknown","resource_sale_income":"goldenGlazons:150")", ""},
        {"empty price string", R"("resource_sale_income":"")", ""},
        {"unreadable price string", R"("resource_sale_income":"nonsense")", ""},
        {"no price at all", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestSale* sale = open(record(c.members));
        ASSERT_NE(sale, nullptr);
        // The texts are checked before settling, and for the closing cases too, since the dialog
        // sets them whether or not it finds a price.
        EXPECT_EQ(textOf(find(sale, "headerLabel")), "Gold rush");
        EXPECT_EQ(textOf(find(sale, "descriptionLabel")), "Only today");
        settle();
        if (c.caption.empty())
        {
            EXPECT_EQ(sale->getParent(), nullptr);
        }
        else
        {
            EXPECT_TRUE(isShown(sale));
            EXPECT_EQ(textOf(find(sale, "actionButtonLabel")), c.caption);
            // Closed by hand so the next case starts with no dialog up; the settle below finishes
            // either way of closing.
            sale->hideModal(false);
        }
        settle();
    }
}

TEST_F(ResourceSaleModalTest, theCountdownShowsHoursMinutesAndSecondsAndClosesBelowOneSecond)
{
    // 3723 = 1 * 3600 + 2 * 60 + 3, which gives the labels 01, 02 and 03, each padded to two
    // digits.
    TestSale* sale = open(record(R"("resource_sale_income":"goldenGlazons:10")", 3723));
    ASSERT_NE(sale, nullptr);
    host.step();
    EXPECT_EQ(textOf(find(sale, "hourLabel")), "01");
    EXPECT_EQ(textOf(find(sale, "minuteLabel")), "02");
    EXPECT_EQ(textOf(find(sale, "secondLabel")), "03");
    // The end is counted in whole seconds: the dialog goes within the sale's last second.
    host.advance(3721.0);
    // About two of the 3723 seconds are left here. The loop keeps the last text seen while the
    // dialog was still shown, so the check below proves it closed from "01" and never stayed up
    // with "00".
    std::string lastSeconds;
    double waited = 0.0;
    // The limit of 3 seconds ends the loop if the dialog fails to close, so the test fails instead
    // of hanging.
    while (isShown(sale) && waited < 3.0)
    {
        lastSeconds = textOf(find(sale, "secondLabel"));
        host.advance(0.1);
        waited += 0.1;
    }
    EXPECT_FALSE(isShown(sale));
    EXPECT_EQ(lastSeconds, "01");
    EXPECT_EQ(textOf(find(sale, "hourLabel")), "00");
    EXPECT_EQ(textOf(find(sale, "minuteLabel")), "00");
    // Two seconds were left and the loop moves by 0.1, so 2.1 allows for one step past the end.
    EXPECT_LE(waited, 2.1);
    settle();
    EXPECT_EQ(sale->getParent(), nullptr);
}

TEST_F(ResourceSaleModalTest, onlyAPlainNameInTheSalesFolderReplacesTheBackground)
{
    struct Case
    {
        const char* what;
        std::string path;
        bool replaced;
    } cases[] = {
        {"shipped picture", "sale_background.png", true},
        {"parent folder", "../sales/sale_background.png", false},
        {"absolute", "/Glazons/Modal/sales/sale_background.png", false},
        {"backslash", "sub\\sale_background.png", false},
        {"missing picture", "none.png", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        data::Value sale = record(R"("resource_sale_income":"goldenGlazons:10")");
        // Set on the parsed value and not through the JSON text, so the backslash case needs no
        // escaping for the parser.
        sale["background_image_path"] = c.path;
        TestSale* modal = open(sale);
        ASSERT_NE(modal, nullptr);
        auto* background = dynamic_cast<stage::Sprite*>(find(modal, "background"));
        ASSERT_NE(background, nullptr);
        stage::Texture2D* texture = background->getTexture();
        // A sprite without a texture gives an empty key, which counts as not replaced.
        const std::string key = texture != nullptr ? texture->getKey() : std::string();
        EXPECT_EQ(key == "Glazons/Modal/sales/sale_background.png", c.replaced) << key;
        modal->hideModal(false);
        settle();
    }
    // The length of 3 keeps the zero byte inside the string; built from the literal alone it would
    // end after "a" and be a valid name.
    EXPECT_FALSE(glazons::ResourceSaleModal::isSafeBackgroundName(std::string("a\0b", 3)));
    EXPECT_FALSE(glazons::ResourceSaleModal::isSafeBackgroundName(""));
    // A subfolder is allowed: a forward slash is refused at the start of a name, not within it.
    EXPECT_TRUE(glazons::ResourceSaleModal::isSafeBackgroundName("winter/bg.png"));
}

TEST_F(ResourceSaleModalTest, aDoneSaleStartsUnlimitedLivesOnlyWithAnItemHeldAndCloses)
{
    // The round without an item comes first, while the storage is still empty.
    for (bool itemHeld : {false, true})
    {
        SCOPED_TRACE(itemHeld ? "item held" : "no item");
        if (itemHeld)
        {
            auto* economy = economy::Economy::getInstance();
            // The scripted event grants nothing itself, so the item is given by a free gift
            // transaction before the dialog opens.
            ASSERT_TRUE(economy->getTransactionManager()->perform(economy->getTransactionDatabase()->makeTransaction(
                "give", {}, {ResourceAmount(Resources::s_unlimitedLives3, 1)}, economy::TransactionType::Gift)));
        }
        events.result = native::LiveEventsManager::ResultDone;
        TestSale* sale = open(record(R"("resource_sale_income":"goldenGlazons:10")"));
        ASSERT_NE(sale, nullptr);
        settle();
        tap(find(sale, "actionButton"));
        EXPECT_EQ(events.executed, itemHeld ? 2 : 1);
        // The item the sale gave is spent on its period; without one nothing is spent.
        EXPECT_EQ(amount(Resources::s_unlimitedLives3), 0u);
        // In the second round the three-hour item went from 1 to 0, which shows it was spent; in
        // the first both amounts were 0 all along.
        EXPECT_EQ(amount(Resources::s_unlimitedLives24), 0u);
        EXPECT_FALSE(isShown(sale));
        settle();
    }
}

TEST_F(ResourceSaleModalTest, anyOtherResultLeavesTheDialogOpen)
{
    for (int result : {native::LiveEventsManager::ResultPurchaseCancelled, native::LiveEventsManager::ResultPurchaseFailed})
    {
        events.result = result;
        TestSale* sale = open(record(R"("sale_sku":"sku.sale")"));
        ASSERT_NE(sale, nullptr);
        settle();
        // The event has answered by now, so the dialog being shown means it chose to stay, not
        // that it is still waiting.
        tap(find(sale, "actionButton"));
        EXPECT_TRUE(isShown(sale)) << result;
        // The close button must still work after the failed sale, so the dialog is not left
        // blocked.
        tap(find(sale, "closeButton"));
        EXPECT_FALSE(isShown(sale));
        settle();
    }
}

} // namespace
} // namespace korvane::test
