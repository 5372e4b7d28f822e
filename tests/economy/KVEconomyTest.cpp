/*
 * Runs the economy through its public calls: transactions, price parsing, the transaction
 * database, loading and saving of held amounts, and delivery of store products. The fixture builds
 * a new Economy around one simple storage for each test, while the data store behind it belongs to
 * the process and is cleared instead. Economy events and store flushes land in one log, so a test
 * can check their order as well as their content. An event recorder is created after the starting
 * amounts are set, which keeps those setup changes out of the log.
 */
#include "economy/KVEconomy.h"
#include "economy/ResourceStorage/KVSimpleResourceStorage.h"
#include "native/Store/KVStoreManager.h"
#include "tests/economy/KVEconomyTestSupport.h"
#include "tests/support/KVAssertGuard.h"
#include "tests/support/KVLogCapture.h"
#include "utility/KVAssertException.h"
#include "utility/KVEventDispatcher.h"
#include "data/KVDataManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace korvane;
using economy::Economy;
using economy::Price;
using economy::Resource;
using economy::ResourceAmount;
using economy::TransactionType;

namespace {

// The ids return as literals in the price strings and saved maps below, so they must stay in step.
// The storage hands back the address of the Resource it was given, so these objects have to
// outlive each fixture.
const Resource kLives("collapse_lives");
const Resource kGold("goldenGlazons");
const Resource kTickets("tournament_tickets");

// Holds one Economy with a storage the tests can read and change directly. Lives are limited to 5;
// gold and tickets have no limit.
class EconomyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The result is null when the process already created a data store of another type,
        // because the create function then comes too late and the cast fails.
        store = test::recordingDataManager();
        ASSERT_NE(store, nullptr);
        // The store outlives the test, so amounts saved by an earlier one would otherwise be read
        // as this test's save.
        store->clear();
        store->log = &log;
        // The instance has to be created first: asking for it before init fails an assert.
        Economy::init();
        economy = Economy::getInstance();
        storage = std::make_shared<economy::SimpleResourceStorage>();
        storage->addType(kLives);
        // A capacity can be set only for a type the storage already holds, so addType comes before
        // it.
        storage->setCapacity(ResourceAmount(kLives, 5));
        storage->addType(kGold);
        storage->addType(kTickets);
        // The economy reaches the amounts through its own composite, while the fixture keeps a
        // pointer to the same storage to look at them directly.
        economy->getResourceStorage()->addStorage(storage);
    }

    void TearDown() override
    {
        // The log dies with the fixture but the store lives on; a flush after this test would
        // otherwise write into a destroyed vector.
        store->log = nullptr;
        // The next SetUp calls init again, which fails an assert while an instance exists.
        Economy::destroy();
    }

    // Reduces the log to its names in order, flushes included, so that one comparison checks both
    // what happened and when.
    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const test::EconomyLogEntry& entry : log)
            result.push_back(entry.name);
        return result;
    }

    // Not owned: this is the process's data store.
    test::RecordingDataManager* store = nullptr;
    Economy* economy = nullptr;
    std::shared_ptr<economy::SimpleResourceStorage> storage;
    // Filled by the store's flushes and, while one lives, by an event recorder.
    test::EconomyLog log;
};

// Turns a price into text such as "goldenGlazons=3;collapse_lives=1;". Order and repeated
// resources are kept, so two prices that merely add up to the same amounts still differ.
std::string describe(const Price& price)
{
    std::string text;
    for (const ResourceAmount& amount : price)
        text += amount.getResource().getId() + "=" + std::to_string(amount.getAmount()) + ";";
    return text;
}

} // namespace

TEST_F(EconomyTest, aTransactionRaisesItsResourceEventsThenOneTransactionEventThenWaitsForOneSave)
{
    // Filled before the recorder exists, so the log starts with the transaction itself.
    storage->add(ResourceAmount(kLives, 5));
    auto transaction = economy->getTransactionDatabase()->makeTransaction(
        "buy gold", {ResourceAmount(kLives, 1)}, {ResourceAmount(kGold, 10)}, TransactionType::Exchange);
    test::EconomyEventRecorder recorder(log);

    // One life is taken from 5 and ten gold are added to 0, which leaves 4 and 10.
    EXPECT_TRUE(economy->getTransactionManager()->perform(transaction));
    EXPECT_EQ(storage->getAmount(kLives), 4u);
    EXPECT_EQ(storage->getAmount(kGold), 10u);
    // The first update is the cost and the second the income. The flush comes last, so listeners
    // have run before the save. A fatal check is needed here because the lines below index the
    // log.
    ASSERT_EQ(names(), (std::vector<std::string>{Economy::kEventKeyResourceAmountUpdated,
                                                  Economy::kEventKeyResourceAmountUpdated,
                                                  Economy::kEventKeyEconomyTransaction, "flush(wait)"}));
    // An update event carries the new total, not the change: 4 lives are left, although 1 was
    // paid.
    EXPECT_EQ(log[0].payload.at("resource").asString(), "collapse_lives");
    EXPECT_EQ(log[0].payload.at("amount").asInt(), 4);
    EXPECT_EQ(log[1].payload.at("resource").asString(), "goldenGlazons");
    EXPECT_EQ(log[1].payload.at("amount").asInt(), 10);

    // The transaction event lists what the transaction states, with one entry per amount in each
    // vector.
    const data::Value& event = log[2].payload;
    EXPECT_EQ(event.at("transaction_concept").asString(), "buy gold");
    EXPECT_EQ(event.at("transaction_type").asInt(), 0);
    data::Value subtracted(data::Value::kVector);
    subtracted.pushBack(ResourceAmount(kLives, 1).toValue());
    data::Value added(data::Value::kVector);
    added.pushBack(ResourceAmount(kGold, 10).toValue());
    EXPECT_EQ(event.at("resources_subtracted"), subtracted);
    EXPECT_EQ(event.at("resources_added"), added);

    // Every held type is saved, as id -> count.
    const data::Value& saved = store->getValue(Economy::kDataKeyResources);
    // Tickets took no part in the transaction but are still written, with a count of 0.
    EXPECT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved.at("collapse_lives").asInt(), 4);
    EXPECT_EQ(saved.at("goldenGlazons").asInt(), 10);
    EXPECT_EQ(saved.at("tournament_tickets").asInt(), 0);
}

// The lives can be paid (1 of 3) but the gold cannot (3 of 2). Since the lives come first in the
// price, a payment made amount by amount would show up as a lost life.
TEST_F(EconomyTest, anUnaffordableTransactionChangesNothingAndRaisesNothing)
{
    storage->add(ResourceAmount(kGold, 2));
    storage->add(ResourceAmount(kLives, 3));
    auto transaction = economy->getTransactionDatabase()->makeTransaction(
        "too dear", {ResourceAmount(kLives, 1), ResourceAmount(kGold, 3)}, {ResourceAmount(kTickets, 1)},
        TransactionType::Exchange);
    test::EconomyEventRecorder recorder(log);

    EXPECT_FALSE(economy->getTransactionManager()->canPerform(transaction));
    EXPECT_FALSE(economy->getTransactionManager()->perform(transaction));
    EXPECT_EQ(storage->getAmount(kGold), 2u);
    EXPECT_EQ(storage->getAmount(kLives), 3u);
    EXPECT_EQ(storage->getAmount(kTickets), 0u);
    // The store logs its flushes here too, so an empty log also proves that no save took place.
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(store->hasValue(Economy::kDataKeyResources));

    // An income in a resource nobody holds can never be paid.
    const Resource stranger("stranger");
    // The cost is 0, yet it still cannot be paid: a storage answers no for a type it does not
    // hold, whatever the count.
    auto unknown = economy->getTransactionDatabase()->makeTransaction("x", {ResourceAmount(stranger, 0)}, {},
                                                                      TransactionType::Exchange);
    EXPECT_FALSE(economy->getTransactionManager()->perform(unknown));
    // A null transaction is refused with false instead of being dereferenced.
    EXPECT_FALSE(economy->getTransactionManager()->perform(nullptr));
    EXPECT_TRUE(log.empty());
}

// With 4 lives held and room for 5, only 1 of the 5 lives fits. The transaction still succeeds.
TEST_F(EconomyTest, anOutcomeBeyondTheSpaceIsCutButTheEventStatesTheTransaction)
{
    storage->add(ResourceAmount(kLives, 4));
    auto transaction = economy->getTransactionDatabase()->makeTransaction("refill", {}, {ResourceAmount(kLives, 5)},
                                                                          TransactionType::Gift);
    test::EconomyEventRecorder recorder(log);
    EXPECT_TRUE(economy->getTransactionManager()->perform(transaction));
    EXPECT_EQ(storage->getAmount(kLives), 5u);
    // One update, one transaction event and one flush; nothing is subtracted, so no update is
    // raised for a cost.
    ASSERT_EQ(log.size(), 3u);
    // This 5 is the new total in the storage, while the 5 in the next check is the full amount the
    // transaction names.
    EXPECT_EQ(log[0].payload.at("amount").asInt(), 5);
    EXPECT_EQ(log[1].payload.at("resources_added").at(0u).at("amount").asInt(), 5);
    EXPECT_EQ(log[1].payload.at("resources_subtracted").size(), 0u);
    EXPECT_EQ(log[1].payload.at("transaction_type").asInt(), 1);
    EXPECT_EQ(log[2].name, "flush(wait)");
}

TEST_F(EconomyTest, readsPriceStringsSkippingUnknownIdsAndUnreadableCounts)
{
    // Pairs an input string with the price it should give, written in the form of describe().
    struct Case
    {
        const char* text;
        const char* price;
    };
    // A count is read up to its first non-digit, so "7x" gives 7, and a leading space is skipped
    // but a sign is not accepted. The largest 64-bit count, 18446744073709551615, is read, and one
    // more drops the item instead of wrapping to 0. A dropped item does not stop the ones after
    // it. In "goldenGlazons:1,,collapse_lives:2" the second id becomes ",collapse_lives", which no
    // storage knows. Repeated resources stay separate entries, and a count of 0 is kept.
    const Case cases[] = {
        {"goldenGlazons:24", "goldenGlazons=24;"},
        {"", ""},
        {"goldenGlazons", ""},
        {"nothing:5,goldenGlazons:2", "goldenGlazons=2;"},
        {"goldenGlazons:3,collapse_lives:1,goldenGlazons:4", "goldenGlazons=3;collapse_lives=1;goldenGlazons=4;"},
        {"goldenGlazons: 7", "goldenGlazons=7;"},
        {"goldenGlazons:7x,collapse_lives:1", "goldenGlazons=7;collapse_lives=1;"},
        {"goldenGlazons:-5,collapse_lives:1", "collapse_lives=1;"},
        {"goldenGlazons:+5", ""},
        {"goldenGlazons:,collapse_lives:2", "collapse_lives=2;"},
        {"goldenGlazons:abc", ""},
        {"goldenGlazons:18446744073709551615", "goldenGlazons=18446744073709551615;"},
        {"goldenGlazons:18446744073709551616,collapse_lives:1", "collapse_lives=1;"},
        {"goldenGlazons:99999999999999999999999", ""},
        {",,goldenGlazons:1,", ""}, // the id runs from the item's start to its colon
        {"goldenGlazons:1,,collapse_lives:2", "goldenGlazons=1;"},
        {"goldenGlazons:0", "goldenGlazons=0;"},
    };
    // The input is added to the message because the rows share one line of code.
    for (const Case& c : cases)
        EXPECT_EQ(describe(economy->priceFromString(c.text)), c.price) << c.text;
}

TEST_F(EconomyTest, readsPriceValuesAndWritesThemBack)
{
    Price price{ResourceAmount(kGold, 3), ResourceAmount(kLives, 0)};
    // A price becomes a vector of maps, one per amount, and a zero amount keeps its place in it.
    const data::Value value = economy::getValueFromPrice(price);
    ASSERT_EQ(value.size(), 2u);
    EXPECT_EQ(value.at(0u).at("resource").asString(), "goldenGlazons");
    EXPECT_EQ(value.at(0u).at("amount").asInt(), 3);
    EXPECT_EQ(describe(economy->priceFromValue(value)), "goldenGlazons=3;collapse_lives=0;");
    // A map is not a list of amounts, so it reads as an empty price.
    EXPECT_EQ(economy->priceFromValue(data::Value(data::Value::kMap)).size(), 0u);

    data::Value negative(data::Value::kMap);
    negative["resource"] = "goldenGlazons";
    negative["amount"] = -4;
    // Counts are unsigned, so a converted -4 would become a huge amount; it reads as 0 instead.
    EXPECT_EQ(economy->resourceAmountFromValue(negative).getAmount(), 0u);

    // A price is free when no amount in it is above 0. Three gold are enough to make this one not
    // free, and an empty price is free.
    EXPECT_FALSE(economy::isFree(price));
    EXPECT_TRUE(economy::isFree({}));
    EXPECT_TRUE(economy::isFree({ResourceAmount(kGold, 0), ResourceAmount(kLives, 0)}));

    // From here to the end of the test a failed assert throws, which makes it visible to
    // EXPECT_THROW.
    test::AssertThrowingScope throwing;
    EXPECT_THROW(economy->resourceAmountFromValue(data::Value(3)), utility::AssertException);
    // The map is well formed now, but its id names no held resource, and that fails an assert as
    // well.
    negative["resource"] = "unknown";
    EXPECT_THROW(economy->resourceAmountFromValue(negative), utility::AssertException);
}

TEST_F(EconomyTest, databaseReplacesNamedTransactionsAndClampsTierIndexes)
{
    auto database = economy->getTransactionDatabase();
    // Both calls use the name "pack". The second replaces the first for lookups, while the first
    // object stays alive through the pointer held here.
    auto first = database->addTransaction("pack", "pack", {}, {ResourceAmount(kGold, 1)}, TransactionType::Reward);
    auto second = database->addTransaction("pack", "pack", {}, {ResourceAmount(kGold, 2)}, TransactionType::Reward);
    EXPECT_NE(first, second);
    EXPECT_EQ(database->getTransaction("pack"), second);
    EXPECT_EQ(database->getTransaction("missing"), nullptr);

    std::vector<std::shared_ptr<economy::Transaction>> tiers;
    // Tiers are numbered from 0 in the order they are added, so the one costing 1 gold is tier 0
    // and the one costing 3 is tier 2.
    for (int i = 1; i <= 3; ++i)
        tiers.push_back(database->addTieredTransaction("moves", "moves", {ResourceAmount(kGold, i)}, {},
                                                       TransactionType::Consumption));
    EXPECT_EQ(database->getTierGroupSize("moves"), 3);
    EXPECT_EQ(database->getTierGroupSize("missing"), 0);
    EXPECT_EQ(database->getTieredTransaction("moves", 1), tiers[1]);
    // An index past the end gives the last tier and a negative one the first. A group that does
    // not exist has nothing to clamp to and gives null.
    EXPECT_EQ(database->getTieredTransaction("moves", 5), tiers[2]);
    EXPECT_EQ(database->getTieredTransaction("moves", -2), tiers[0]);
    EXPECT_EQ(database->getTieredTransaction("missing", 0), nullptr);

    // The same two indexes that were clamped above also fail an assert, which throws from now on;
    // index 2 is the last one that passes.
    test::AssertThrowingScope throwing;
    EXPECT_THROW(database->getTieredTransaction("moves", 5), utility::AssertException);
    EXPECT_THROW(database->getTieredTransaction("moves", -2), utility::AssertException);
    EXPECT_NO_THROW(database->getTieredTransaction("moves", 2));
}

TEST_F(EconomyTest, startingAmountsComeFromTheSaveWhenThereIsOneElseFromTheDefaults)
{
    data::Value defaults(data::Value::kMap);
    defaults["goldenGlazons"] = 100;
    defaults["collapse_lives"] = 5;
    // SetUp cleared the store, so there is no save and the defaults apply.
    economy->addResourcesFromSavedData(defaults);
    EXPECT_EQ(storage->getAmount(kGold), 100u);
    EXPECT_EQ(storage->getAmount(kLives), 5u);

    // A saved map replaces the defaults entirely; a negative saved count reads as 0.
    storage->set(ResourceAmount(kGold, 0));
    // Both amounts go back to 0, so what is held after the next load can come only from that load.
    storage->set(ResourceAmount(kLives, 0));
    data::Value saved(data::Value::kMap);
    saved["goldenGlazons"] = 7;
    saved["tournament_tickets"] = -3;
    store->setValue(Economy::kDataKeyResources, saved);
    // The save has no entry for lives, and they stay at 0 instead of taking the default of 5.
    economy->addResourcesFromSavedData(defaults);
    EXPECT_EQ(storage->getAmount(kGold), 7u);
    EXPECT_EQ(storage->getAmount(kLives), 0u);
    EXPECT_EQ(storage->getAmount(kTickets), 0u);

    // Takes the saved counts away again: 7 held less 7 saved leaves 0.
    economy->substractAllSavedResources();
    EXPECT_EQ(storage->getAmount(kGold), 0u);
}

TEST_F(EconomyTest, aSavedCountThatIsNoCountOrOutOfRangeIsDroppedForTheStartingAmount)
{
    data::Value defaults(data::Value::kMap);
    defaults["goldenGlazons"] = 100;
    defaults["collapse_lives"] = 5;
    data::Value map(data::Value::kMap);
    map["x"] = 1;
    // One saved entry, the amount held after loading it, and the error it should log.
    struct Case
    {
        const char* id;
        data::Value stored;
        uint64_t expected;
        const char* line; // empty: none
    };
    // The row with 9 lives expects 5, which clamping to the capacity would give too, so the logged
    // line is what shows that the count was dropped. A text that reads as an int, "12", is
    // accepted, while 1e12 is too large for one and falls back to 100. Tickets have no default and
    // therefore end at 0.
    const Case cases[] = {
        {"collapse_lives", data::Value(3), 3, ""},
        {"collapse_lives", data::Value(-7), 5, "economy/resources/collapse_lives is below 0"},
        {"collapse_lives", data::Value(9), 5, "economy/resources/collapse_lives is above the capacity of 5"},
        {"collapse_lives", data::Value("three"), 5, "economy/resources/collapse_lives is a text, not an int"},
        {"collapse_lives", map, 5, "economy/resources/collapse_lives is a map, not an int"},
        {"goldenGlazons", data::Value("12"), 12, ""},
        {"goldenGlazons", data::Value(1e12), 100, "economy/resources/goldenGlazons is a number, not an int"},
        {"tournament_tickets", data::Value(-3), 0, "economy/resources/tournament_tickets is below 0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.id) + " " + c.line);
        // The storage is shared by the rows, so amounts loaded by the previous row have to go
        // first.
        for (const Resource* resource : {&kLives, &kGold, &kTickets})
            storage->set(ResourceAmount(*resource, 0));
        store->clear();
        data::Value saved(data::Value::kMap);
        saved[c.id] = c.stored;
        store->setValue(Economy::kDataKeyResources, saved);
        // Created right before the load, so it holds no lines from preparing the row.
        test::LogCapture capture;
        economy->addResourcesFromSavedData(defaults);
        // The ids in the table are held types, so the lookup does not give null here.
        EXPECT_EQ(storage->getAmount(*economy->getResourceStorage()->getResource(c.id)), c.expected);
        std::vector<std::string> errors;
        // Lines of other priorities are let through, so ordinary logging does not fail a row.
        for (const test::LogLine& line : capture.lines())
            if (line.priority == 6)
                errors.push_back(line.text);
        if (std::string(c.line).empty())
        {
            EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
            continue;
        }
        // One bad entry must log exactly one error. The check is fatal because the next line reads
        // the first element.
        ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
        EXPECT_NE(errors[0].find(c.line), std::string::npos) << errors[0];
    }

    // A saved value that is no map of amounts at all gives the starting amounts.
    storage->set(ResourceAmount(kLives, 0));
    store->clear();
    // Here the whole saved value is a text, so there are no entries to judge one by one.
    store->setValue(Economy::kDataKeyResources, data::Value("lots"));
    test::LogCapture capture;
    economy->addResourcesFromSavedData(defaults);
    EXPECT_EQ(storage->getAmount(kLives), 5u);
    EXPECT_TRUE(capture.contains("economy/resources is not a map of amounts"));
}

// A sync replaces the saved map behind the economy's back. The economy must take over usable
// amounts, keep its own where the new ones are unusable, and not lose them to its next save.
TEST_F(EconomyTest, theAmountsASyncBroughtIntoTheStoreAreHeldAndNoSaveWritesOverThem)
{
    // What the sync leaves in the store for gold, and how much gold is held afterwards, starting
    // from 50.
    struct Case
    {
        const char* what;
        data::Value stored;
        uint64_t held;
    };
    const Case cases[] = {
        {"more from the server", data::Value(60), 60},
        {"fewer from the server", data::Value(20), 20},
        {"a count as text", data::Value("75"), 75},
        {"below 0: kept", data::Value(-3), 50},
        {"no count: kept", data::Value("lots"), 50},
        {"missing: kept", data::Value(), 50},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        storage->set(ResourceAmount(kGold, 50));
        storage->set(ResourceAmount(kLives, 4));
        // Stores the economy's own 50 gold and 4 lives first, so the map written below differs
        // from its last save, as it would after a sync.
        economy->saveResources();
        data::Value saved(data::Value::kMap);
        // A null value stands for a missing entry, so the key is left out entirely.
        if (!c.stored.isNull())
            saved["goldenGlazons"] = c.stored;
        saved["collapse_lives"] = 9; // above the capacity of 5: kept
        // An id that no storage holds must not disturb the entries beside it.
        saved["unknown"] = 3;
        store->setValue(Economy::kDataKeyResources, saved);
        EXPECT_EQ(storage->getAmount(kGold), 50u) << "the store alone changes nothing held";
        // This event is what makes the economy compare the store with what it holds.
        utility::EventDispatcher::getInstance()->notify(data::DataManager::kEventKeySyncClientUpdated);
        EXPECT_EQ(storage->getAmount(kGold), c.held);
        // Nine lives do not fit into 5, so the 4 held are kept instead of being filled up to the
        // limit.
        EXPECT_EQ(storage->getAmount(kLives), 4u);
    }
    // Another listener of the sync's event that performs a transaction saves before the economy's
    // own listener ran: the save keeps both the server's amount and the transaction's.
    storage->set(ResourceAmount(kGold, 50));
    economy->saveResources();
    data::Value merged = store->getValue(Economy::kDataKeyResources);
    // The store now says 60 where the economy last saved 50, and no event has been raised yet.
    merged["goldenGlazons"] = 60;
    store->setValue(Economy::kDataKeyResources, merged);
    storage->add(ResourceAmount(kGold, 5));
    // The save has to bring in the 10 that came from outside before writing: 50 + 10 + 5 = 65.
    // Writing the held 55 would lose the server's change.
    economy->saveResources();
    EXPECT_EQ(storage->getAmount(kGold), 65u);
    EXPECT_EQ(store->getValue(Economy::kDataKeyResources).at("goldenGlazons").asInt(), 65);
    // The event arrives after the save already took the change in, so the 10 must not be added a
    // second time.
    utility::EventDispatcher::getInstance()->notify(data::DataManager::kEventKeySyncClientUpdated);
    EXPECT_EQ(storage->getAmount(kGold), 65u);

    // An amount held beyond the largest int is saved saturated: a sync of that saved value keeps it.
    storage->set(ResourceAmount(kGold, uint64_t{1} << 40));
    // The store now holds 2147483647 for an amount of 2^40. Taking that at face value on the sync
    // would cut the held amount down to it.
    economy->saveResources();
    utility::EventDispatcher::getInstance()->notify(data::DataManager::kEventKeySyncClientUpdated);
    EXPECT_EQ(storage->getAmount(kGold), uint64_t{1} << 40);
}

TEST_F(EconomyTest, savedAmountsSaturateAtTheLargestInt)
{
    storage->add(ResourceAmount(kGold, uint64_t{1} << 40));
    economy->saveResources();
    EXPECT_EQ(store->getValue(Economy::kDataKeyResources).at("goldenGlazons").asInt(), 2147483647);
    // No recorder exists in this test, so the log shows the save's single waiting flush and
    // nothing else.
    EXPECT_EQ(names(), (std::vector<std::string>{"flush(wait)"}));
}

TEST_F(EconomyTest, aRegisteredStoreProductPerformsItsTransactionWhenDelivered)
{
    // A purchase has no cost in resources, since the payment happens in the store; its outcome is
    // the parsed 24 gold.
    auto pack = economy->getTransactionDatabase()->addTransaction(
        "com.example.pack1", "com.example.pack1", {}, economy->priceFromString("goldenGlazons:24"),
        TransactionType::Purchase);
    economy->registerIap(0, "com.example.pack1", pack, "Pack", "24 golden", "$0.99");
    // Registering a product links it to its transaction but does not perform it.
    EXPECT_EQ(storage->getAmount(kGold), 0u);

    // Delivery finds the transaction by product id and performs it.
    native::StoreManager::getInstance()->provideContent("com.example.pack1");
    EXPECT_EQ(storage->getAmount(kGold), 24u);
    test::LogCapture capture;
    // An id that was never registered is logged and leaves the amounts as they were.
    native::StoreManager::getInstance()->provideContent("com.example.unknown");
    EXPECT_EQ(storage->getAmount(kGold), 24u);
    EXPECT_TRUE(capture.contains("Cannot provide content to unregistered product"));
}

// A plain test without the fixture, whose SetUp would already have created the instance. It counts
// on earlier fixtures having destroyed theirs.
TEST(EconomyLifecycleTest, initOnceGetInstanceAfterInitAndDestroyOnlyWhatExists)
{
    test::AssertThrowingScope throwing;
    EXPECT_FALSE(Economy::isInitialized());
    EXPECT_THROW(Economy::getInstance(), utility::AssertException);
    EXPECT_THROW(Economy::destroy(), utility::AssertException);
    Economy::init();
    Economy* instance = Economy::getInstance();
    // The failed second init must leave the existing instance in place, which the next line checks
    // by address.
    EXPECT_THROW(Economy::init(), utility::AssertException);
    EXPECT_EQ(Economy::getInstance(), instance);
    // The facade and the manager work on the same storages.
    EXPECT_NE(instance->getResourceStorage()->getStorage(), nullptr);
    Economy::destroy();
    EXPECT_FALSE(Economy::isInitialized());
}
