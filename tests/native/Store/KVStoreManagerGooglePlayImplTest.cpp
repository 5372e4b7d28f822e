// The store over a scripted store helper: the refusals of a purchase, delivery once per order,
// stocked orders, failures and refresh reports, and the record of delivered orders.
#include "data/KVDataManager.h"
#include "data/KVValue.h"
#include "native/KVJavaCallbacks.h"
#include "native/Platform/android/Store/KVGooglePlayHelper.h"
#include "native/Platform/android/Store/KVStoreManagerGooglePlayImpl.h"
#include "tests/support/KVLogCapture.h"
#include "utility/KVCallbackList.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVEventListenerList.h"
#include "utility/KVSha1.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace korvane;
using native::StoreManager;
using native::StoreManagerGooglePlayImpl;

namespace
{

// Passed to the fixture's store and appended to the order id in the digest check, so both places
// must use this same constant.
const char* const kSalt = "Ab3dE6gH9j";

// Records the actions the store asks for as text, in call order, so a test can compare the whole
// list. The three queries, hasMethod, isPurchaseAvailable and isNetworkAvailable, are answered
// from the fields and leave no entry.
class ScriptedHelper : public native::GooglePlayHelper
{
public:
    // One method at a time can be made to look missing, by putting its name in the field.
    bool hasMethod(const std::string& name) override { return missing != name; }
    void registerProduct(const std::string& id) override { calls.push_back("register " + id); }
    void refreshProducts(bool flag) override { calls.push_back(std::string("refresh ") + (flag ? "true" : "false")); }
    bool isPurchaseAvailable() override { return available; }
    void purchaseProduct(const std::string& id) override { calls.push_back("purchase " + id); }
    // The purchase is an opaque pointer to the store. Here it must be null or point to
    // zero-terminated text, because it is cast back and read as text for the record.
    void consumePurchase(bool stocked, void* purchase) override
    {
        calls.push_back(std::string("consume ") + (stocked ? "stocked " : "") +
                        (purchase != nullptr ? static_cast<const char*>(purchase) : "null"));
    }
    bool isNetworkAvailable() override { return network; }

    std::string missing;
    bool available = true;
    bool network = true;
    std::vector<std::string> calls;
};

// Builds a store with one product of type 0, "pack", and one of type 1, "forever", on top of the
// scripted helper. Answers to callbacks, dispatched events and deliveries are collected in
// separate fields, so a test can tell which of the three ways a result took.
class StoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come before the store is built, since registering a product already calls the
        // helper.
        native::GooglePlayHelper::install(&helper);
        // The data store is shared by the whole process. An order recorded by an earlier test
        // would otherwise count as delivered here.
        data::DataManager::getInstance()->clear();
        store = std::make_unique<StoreManagerGooglePlayImpl>(kSalt);
        store->registerProduct(0, "pack", [this] { ++delivered; }, "Pack", "A pack", "$1");
        store->registerProduct(1, "forever", [this] { ++delivered; }, "Forever", "Kept", "$9");
        store->configure();
        auto* events = utility::EventDispatcher::getInstance();
        events->addListener(listeners.create([this](const std::string& name, const data::Value& payload) {
            if (name == StoreManager::kEventKeyPurchaseCompleted)
                completed.push_back(payload);
            else if (name == StoreManager::kEventKeyPurchaseRestored)
                restored.push_back(payload.asString());
            else if (name == StoreManager::kEventKeyProductsRefreshed)
                ++refreshedEvents;
        }));
        // Drops the calls made by registration and configuration, so a test starts from an empty
        // record.
        helper.calls.clear();
    }

    void TearDown() override
    {
        // The store goes first, while the helper it calls is still installed. Uninstalling
        // afterwards keeps a pointer to this fixture's member from outliving the fixture.
        store.reset();
        native::GooglePlayHelper::install(nullptr);
    }

    // Reports the products' details as the Java side does after a refresh.
    void reportDetails()
    {
        store->onProductRefreshed("pack", "Store Pack", "From the store", "1,99 EUR", 1.99, 1.39, "EUR");
        store->onProductRefreshed("forever", "Forever", "Kept", "9,99 EUR", 9.99, 6.99, "EUR");
        // The count has to be above zero for the products to count as refreshed; a report of 0
        // leaves the flag unset.
        store->onProductsRefreshDone(2);
    }

    // Every callback made here appends to the same list, so a test with two purchases clears the
    // list between their answers to tell them apart. The callbacks belong to the fixture's list.
    StoreManager::PurchaseCallback recorder()
    {
        return callbacks.create<void(bool, int)>([this](bool ok, int error) { answers.push_back({ok, error}); });
    }

    struct Answer
    {
        bool success;
        int error;
    };

    // Declared before the store, so it is destroyed after it.
    ScriptedHelper helper;
    std::unique_ptr<StoreManagerGooglePlayImpl> store;
    utility::CallbackList callbacks;
    utility::EventListenerList listeners;
    std::vector<Answer> answers;
    std::vector<data::Value> completed;
    std::vector<std::string> restored;
    int refreshedEvents = 0;
    int delivered = 0;
};

// Each row puts one obstacle in the way and leaves the other conditions met, then expects one
// immediate answer with that obstacle's code. A missing availability method gives the same code 1
// as an unsupported purchase, while a missing purchase method has its own code, 10.
TEST_F(StoreTest, refusesAPurchaseWithTheFirstFailingCode)
{
    struct Case
    {
        const char* name;
        const char* product;
        bool refreshed;
        bool available;
        bool network;
        const char* missing;
        int error;
        const char* logText;
    };
    const Case cases[] = {
        {"unregistered", "unknown", true, true, true, "", 4, "Cannot purchase unregistered product"},
        {"not refreshed", "pack", false, true, true, "", 6, "Product needs to be refreshed before purchasing"},
        {"not supported", "pack", true, false, true, "", 1, "Purchase operation is not supported"},
        {"availability method missing", "pack", true, true, true, "isPurchaseAvailableStatic", 1,
         "Missing JNI method isPurchaseAvailableStatic"},
        {"offline", "pack", true, true, false, "", 5, "Cannot purchase without an internet connection"},
        {"purchase method missing", "pack", true, true, true, "purchaseProductStatic", 10,
         "Missing JNI method purchaseProductStatic"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The framework has already run this once for the test. Each row needs it again for a
        // fresh store: the first row reports the details, and without a new store the second row
        // would find its product refreshed.
        SetUp();
        if (c.refreshed)
            reportDetails();
        helper.available = c.available;
        helper.network = c.network;
        helper.missing = c.missing;
        // The comparison below covers the calls made by the purchase attempt alone.
        helper.calls.clear();
        test::LogCapture log;
        store->purchaseProduct(c.product, recorder());
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_FALSE(answers[0].success);
        EXPECT_EQ(answers[0].error, c.error);
        EXPECT_TRUE(log.contains(c.logText));
        EXPECT_FALSE(store->isPurchasing());
        // Only the refusal for missing details starts a refresh.
        std::vector<std::string> expected;
        if (c.error == 6)
            expected.push_back("refresh false");
        EXPECT_EQ(helper.calls, expected);
        // The fixture lives on across the rows, so without this the next row would find two
        // answers instead of one.
        answers.clear();
        // The framework runs this once more after the last row; resetting an empty pointer then
        // does nothing.
        TearDown();
    }
}

// Follows one purchase from the request to the Java report. The request leaves the store
// purchasing, and the report delivers the content, answers the callback with error 0, dispatches
// the completed event and consumes the purchase.
TEST_F(StoreTest, deliversAPurchaseOnceAndRecordsItsOrderBySaltedHash)
{
    reportDetails();
    EXPECT_TRUE(store->productsRefreshed);
    EXPECT_EQ(refreshedEvents, 1);
    EXPECT_EQ(store->getProductInfo("pack").localPrice, "1,99 EUR");

    store->purchaseProduct("pack", recorder());
    EXPECT_TRUE(store->isPurchasing());
    // Starting a purchase only hands it to the helper. Nothing is delivered or answered until the
    // Java side reports.
    EXPECT_EQ(helper.calls, std::vector<std::string>{"purchase pack"});

    // A second purchase while the first runs is refused and leaves the first one's callback pending.
    StoreManager::PurchaseCallback second = recorder();
    // Refused with code 3 at once. The final list of helper calls has no "purchase forever", so
    // the request does not reach the helper.
    store->purchaseProduct("forever", second);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].error, 3);
    answers.clear();

    // Stands for the Java purchase object; its text reappears in the consume entries, which shows
    // that the same pointer was handed on.
    char purchase[] = "java-purchase";
    native::JavaCallbacks::get().productPurchased("pack", "GPA.1", purchase);
    EXPECT_EQ(delivered, 1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].success);
    EXPECT_EQ(answers[0].error, 0);
    EXPECT_FALSE(store->isPurchasing());
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0].at("productId").asString(), "pack");
    EXPECT_EQ(completed[0].at("receiptId").asString(), "GPA.1");

    utility::Sha1 digest;
    // The digest is taken over the order id directly followed by the salt, with no separator.
    // Changing that order or the salt changes every key, so orders already recorded would no
    // longer be found.
    digest.update(std::string("GPA.1") + kSalt);
    std::string key = std::string("iap/gp_verified_order_ids/") + digest.final();
    // The hash alone is the part after the last slash; the rest of the key is the path in the data
    // store.
    EXPECT_EQ(store->hashOrderId("GPA.1"), key.substr(key.rfind('/') + 1));
    EXPECT_EQ(data::DataManager::getInstance()->getValue(key), data::Value(true));

    // The Java side reports the same order again: consumed again, nothing delivered, still announced.
    native::JavaCallbacks::get().productPurchased("pack", "GPA.1", purchase);
    // The record found under the order's key stops a second delivery, but the completed event is
    // dispatched again, hence two entries.
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(completed.size(), 2u);
    EXPECT_EQ(helper.calls, (std::vector<std::string>{"purchase pack", "consume java-purchase", "consume java-purchase"}));
}

TEST_F(StoreTest, aStockedOrderIsDeliveredOnceAndAnnouncedAsRestored)
{
    reportDetails();
    char purchase[] = "owned";
    native::JavaCallbacks::get().productStocked("pack", "GPA.7", purchase);
    // No purchase was started here, so no callback is answered, and the event is the restored one
    // instead of the completed one.
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(restored, std::vector<std::string>{"pack"});
    EXPECT_TRUE(completed.empty());
    EXPECT_TRUE(answers.empty());

    // Once recorded, a stocked report is only consumed, as stocked.
    native::JavaCallbacks::get().productStocked("pack", "GPA.7", purchase);
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(restored.size(), 1u);
    // The first report delivers and consumes without the stocked mark. The second finds the order
    // recorded and consumes with the mark.
    EXPECT_EQ(helper.calls, (std::vector<std::string>{"consume owned", "consume stocked owned"}));

    // A non-consumable product is delivered and never consumed.
    helper.calls.clear();
    // Product type 1 marks content that is kept, so the helper gets no consume call.
    native::JavaCallbacks::get().productStocked("forever", "GPA.8", purchase);
    EXPECT_EQ(delivered, 2);
    EXPECT_TRUE(helper.calls.empty());
}

TEST_F(StoreTest, onlyAStoredBooleanCountsAsDelivered)
{
    reportDetails();
    std::string key = std::string("iap/gp_verified_order_ids/") + store->hashOrderId("GPA.9");
    // Plants the text "true" under the exact key of the order. It must not pass for the boolean
    // true, or the customer's order would be treated as delivered.
    data::DataManager::getInstance()->setString(key, "true");
    EXPECT_FALSE(store->isContentProvided("GPA.9"));
    native::JavaCallbacks::get().productPurchased("pack", "GPA.9", nullptr);
    EXPECT_EQ(delivered, 1);
    // The delivery has replaced the text with a boolean, so the order now counts.
    EXPECT_TRUE(store->isContentProvided("GPA.9"));
}

// The two failure reports take different routes into the store, yet both pass the Java side's
// error number to the callback unchanged, 7 and then 2, and both end the purchasing state so that
// another purchase can start.
TEST_F(StoreTest, failureReportsEndThePurchase)
{
    reportDetails();
    // A failure without a product id fails the purchase last started.
    store->purchaseProduct("pack", recorder());
    native::JavaCallbacks::get().productPurchaseFailed("", "", nullptr, 7);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].success);
    EXPECT_EQ(answers[0].error, 7);
    EXPECT_FALSE(store->isPurchasing());

    store->purchaseProduct("pack", recorder());
    native::JavaCallbacks::get().productPurchaseStartFailed("pack", 2);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1].error, 2);
    EXPECT_FALSE(store->isPurchasing());
    EXPECT_EQ(delivered, 0);
}

TEST_F(StoreTest, refreshReportsOfNothingOrOfUnknownProductsChangeNothing)
{
    store->onProductsRefreshDone(0);
    EXPECT_FALSE(store->productsRefreshed);
    EXPECT_EQ(refreshedEvents, 0);
    // Details for an unregistered product must not create one: the lookup below still returns an
    // empty name and logs the product as unregistered.
    store->onProductRefreshed("unknown", "x", "y", "z", 1, 1, "EUR");
    test::LogCapture log;
    StoreManager::ProductInfo info = store->getProductInfo("unknown");
    EXPECT_TRUE(info.name.empty());
    EXPECT_TRUE(log.contains("Attempting to get product info for an unregistered product: unknown"));

    StoreManager::ProductInfo pack = store->getProductInfo("pack");
    // Without a refresh the texts given at registration remain.
    EXPECT_EQ(pack.name, "Pack");
    // Sets numbers that show the rounding of the text form: 19.99 comes out as 20, while 13.5
    // keeps its decimal. The info is a copy, so the store's own product is not touched.
    pack.price = 19.99;
    pack.revenue = 13.5;
    pack.currencyCode = "EUR";
    EXPECT_EQ(pack.asString(), "name=Pack, desc=A pack, localPrice=$1, price=20, revenue=13.5 ,currencyCode=EUR");
}

TEST_F(StoreTest, registrationReachesTheJavaSideOrLogsTheMissingMethod)
{
    StoreManagerGooglePlayImpl fresh(kSalt);
    fresh.registerProduct(0, "late", [] {}, "", "", "");
    // Registration calls the helper right away, without waiting for configure.
    EXPECT_EQ(helper.calls, std::vector<std::string>{"register late"});
    helper.missing = "registerProductStatic";
    test::LogCapture log;
    fresh.registerProduct(0, "other", [] {}, "", "", "");
    EXPECT_TRUE(log.contains("Missing JNI method registerProductStatic"));
}

} // namespace

// Delivered orders are keyed by the salt: without one, an order is neither recorded nor delivered
// (nor consumed, so the store reports it again), and the first salt set is the one kept.
TEST_F(StoreTest, withoutItsOrderIdSaltTheStoreRecordsAndDeliversNothingUntilTheSaltIsSet)
{
    // The salt is set through a static call and not on one store, so this runs before the
    // replacement store is built.
    StoreManagerGooglePlayImpl::setOrderIdSalt("");
    store = std::make_unique<StoreManagerGooglePlayImpl>("");
    store->registerProduct(0, "pack", [this] { ++delivered; }, "Pack", "A pack", "$1");
    store->configure();
    reportDetails();
    helper.calls.clear();

    test::LogCapture log;
    store->purchaseProduct("pack", recorder());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].success);
    // The helper reports purchases as available and the details are refreshed, so the refusal
    // comes from the salt.
    EXPECT_EQ(answers[0].error, StoreManager::ErrorNotSupported);
    char purchase[] = "owned";
    native::JavaCallbacks::get().productStocked("pack", "GPA.3", purchase);
    native::JavaCallbacks::get().productPurchased("pack", "GPA.4", purchase);
    EXPECT_EQ(delivered, 0);
    EXPECT_TRUE(helper.calls.empty());
    EXPECT_TRUE(restored.empty());
    EXPECT_TRUE(completed.empty());
    EXPECT_FALSE(store->isPurchasing());
    // Looks at the parent of all order keys, so a record under any hash would be noticed.
    EXPECT_EQ(data::DataManager::getInstance()->getValue("iap/gp_verified_order_ids").getType(), data::Value::kNull);
    int errors = 0;
    for (const test::LogLine& line : log.lines())
        errors += line.text.find("no order-id salt") != std::string::npos ? 1 : 0;
    // The purchase attempt and both reports run into the missing salt, yet the error is logged a
    // single time.
    EXPECT_EQ(errors, 1);

    // Takes effect on the existing store, which needs no new configuration; the repeated report of
    // GPA.3 is now delivered.
    StoreManagerGooglePlayImpl::setOrderIdSalt(kSalt);
    native::JavaCallbacks::get().productStocked("pack", "GPA.3", purchase);
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(restored, std::vector<std::string>{"pack"});
    // A salt set later does not move the one in use.
    StoreManagerGooglePlayImpl::setOrderIdSalt("another salt");
    native::JavaCallbacks::get().productStocked("pack", "GPA.3", purchase);
    // With a moved salt the order would hash to another key, not be found, and raise this count to
    // 2.
    EXPECT_EQ(delivered, 1);
    // Repeats the call the test began with, because a static setting would carry over into later
    // tests.
    StoreManagerGooglePlayImpl::setOrderIdSalt("");
}

// In a process without a Java VM no store method is missing: there is no Java side at all. The store
// registers, refreshes and refuses purchases with no error line, and the absence is one information
// line (said by whichever call into Java came first in the process).
TEST(StoreWithoutJava, aProcessWithoutAJavaVmLogsNoMissingMethodsAndOneInformationLine)
{
    // With no helper installed, get returns a default one that can tell whether a Java side
    // exists.
    native::GooglePlayHelper::install(nullptr);
    ASSERT_TRUE(native::GooglePlayHelper::get().isJavaSideAbsent());
    test::LogCapture log;
    StoreManagerGooglePlayImpl store("without-java-salt");
    for (int i = 0; i < 12; ++i)
        store.registerProduct(0, "pack" + std::to_string(i), [] {}, "", "", "");
    store.configure();
    utility::CallbackList callbacks;
    int answers = 0;
    store.purchaseProduct("pack0", callbacks.create<void(bool, int)>([&](bool ok, int) {
        EXPECT_FALSE(ok);
        ++answers;
    }));
    EXPECT_EQ(answers, 1);
    int absent = 0;
    for (const test::LogLine& line : log.lines())
    {
        // Checks every captured line, so one error from any of the twelve registrations, the
        // configuration or the purchase fails the test.
        EXPECT_LT(line.priority, platform::log::kError) << line.tag << ": " << line.text;
        absent += line.text.find("No Java VM") != std::string::npos ? 1 : 0;
    }
    // Zero is allowed as well, since an earlier call in the process may have logged the line
    // before capturing began.
    EXPECT_LE(absent, 1);
    // An installed helper stands in for the Java side: it is never absent.
    class Present : public native::GooglePlayHelper
    {
    } present;
    EXPECT_FALSE(present.isJavaSideAbsent());
}
