/*
 * Checks how resource storages count, limit and report amounts, from a single storage through
 * composites to the facade in front of them. Most fixture tests build storages with a small helper
 * and then change them while a recorder collects the amount-updated events. Those events pass
 * through one process-wide dispatcher, so a recorder sees the changes of any storage while it
 * lives and is created after the starting amounts are in. The last tests cover the arithmetic of a
 * single amount.
 */
#include "economy/ResourceStorage/KVCompositeResourceStorage.h"
#include "economy/ResourceStorage/KVResourceStorageFacade.h"
#include "economy/ResourceStorage/KVServerControlledResourceStorage.h"
#include "economy/ResourceStorage/KVSimpleResourceStorage.h"
#include "tests/economy/KVEconomyTestSupport.h"
#include "tests/support/KVAssertGuard.h"
#include "utility/KVAssertException.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace korvane;
using economy::Resource;
using economy::ResourceAmount;

namespace {

// Storages return the address of the Resource they were given, and several checks compare against
// it, so these objects must outlive the storages.
const Resource kLives("lives");
const Resource kGold("gold");
const Resource kKeys("keys");
// Never added to a storage, so it stands for a type nobody holds.
const Resource kUnknown("unknown");
// 2^64 - 1, the value a storage reports as the capacity of a type without a limit.
constexpr uint64_t kUnlimited = ~uint64_t{0};

// The id and amount of each amount-updated event, in order.
std::vector<std::pair<std::string, int>> updates(const test::EconomyLog& log)
{
    // Other entries of the shared log are skipped. The amounts are ints because events carry the
    // value form, which saturates at 2147483647.
    std::vector<std::pair<std::string, int>> result;
    for (const test::EconomyLogEntry& entry : log)
        if (entry.name == economy::Economy::kEventKeyResourceAmountUpdated)
            result.emplace_back(entry.payload.at("resource").asString(), entry.payload.at("amount").asInt());
    return result;
}

using Updates = std::vector<std::pair<std::string, int>>;

// Supplies the log and a builder for storages that start with one type.
class ResourceStorageTest : public ::testing::Test
{
protected:
    // The order matters: a capacity needs its type to be present, and the amount is added last so
    // that the capacity already applies to it. With kUnlimited no capacity is set at all. For
    // example, makeStorage(kLives, 4, 5) holds 4 and has room for 1.
    std::shared_ptr<economy::SimpleResourceStorage> makeStorage(const Resource& resource, uint64_t amount,
                                                                 uint64_t capacity = kUnlimited)
    {
        auto storage = std::make_shared<economy::SimpleResourceStorage>();
        storage->addType(resource);
        if (capacity != kUnlimited)
            storage->setCapacity(ResourceAmount(resource, capacity));
        storage->add(ResourceAmount(resource, amount));
        return storage;
    }

    // Stays empty until a test creates a recorder, so changes made by makeStorage before that are
    // not in it.
    test::EconomyLog log;
};

} // namespace

TEST_F(ResourceStorageTest, capacityClampsEveryChangeOfASimpleStorage)
{
    auto storage = makeStorage(kLives, 3, 5);
    test::EconomyEventRecorder recorder(log);

    // 3 + 4 would be 7 and is cut to the capacity of 5; the event reports the 5 that is held, not
    // the 4 that was asked for.
    storage->add(ResourceAmount(kLives, 4));
    EXPECT_EQ(storage->getAmount(kLives), 5u);
    EXPECT_EQ(updates(log), (Updates{{"lives", 5}}));
    EXPECT_TRUE(storage->isFull(kLives));
    EXPECT_FALSE(storage->hasSpace(ResourceAmount(kLives, 1)));

    // Amounts are unsigned, so 5 - 9 has to stop at 0 instead of wrapping to a huge count.
    storage->substract(ResourceAmount(kLives, 9));
    EXPECT_EQ(storage->getAmount(kLives), 0u);
    EXPECT_TRUE(storage->isEmpty(kLives));

    // Setting an amount directly obeys the capacity as well: 7 becomes 5.
    storage->set(ResourceAmount(kLives, 7));
    EXPECT_EQ(storage->getAmount(kLives), 5u);
    EXPECT_EQ(updates(log), (Updates{{"lives", 5}, {"lives", 0}, {"lives", 5}}));

    // The comparison includes equality, so exactly 5 can be paid from 5.
    EXPECT_TRUE(storage->has(ResourceAmount(kLives, 5)));
    EXPECT_FALSE(storage->has(ResourceAmount(kLives, 6)));
    EXPECT_EQ(storage->getSpace(kLives), 0u);
}

TEST_F(ResourceStorageTest, aTypeWithoutCapacityIsUnlimited)
{
    auto storage = makeStorage(kGold, 0);
    storage->addType(kLives);
    storage->setCapacity(ResourceAmount(kLives, 5));
    // A missing capacity reads as 2^64 - 1, not as 0.
    EXPECT_EQ(storage->getCapacity(kGold), kUnlimited);
    EXPECT_FALSE(storage->hasLimitedCapacity(kGold));
    EXPECT_TRUE(storage->hasLimitedCapacity(kLives));
    // A type the storage does not hold counts as limited, which fits its capacity of 0.
    EXPECT_TRUE(storage->hasLimitedCapacity(kUnknown));

    const data::Value capacities = storage->getCapacityToValue();
    // No limit is written as -1, which keeps it apart from a real capacity that saturates at
    // 2147483647.
    EXPECT_EQ(capacities.at("resources").at("gold").asInt(), -1);
    EXPECT_EQ(capacities.at("resources").at("lives").asInt(), 5);
    EXPECT_EQ(capacities.at("resources").size(), 2u);

    // Even the largest count fits without wrapping around.
    storage->add(ResourceAmount(kGold, kUnlimited));
    // Unchecked, 2^64 - 1 plus 10 would wrap around to 9.
    storage->add(ResourceAmount(kGold, 10));
    EXPECT_EQ(storage->getAmount(kGold), kUnlimited);
}

TEST_F(ResourceStorageTest, typesAStorageDoesNotHoldAreIgnoredAndReadAsNothing)
{
    auto storage = makeStorage(kLives, 3, 5);
    test::EconomyEventRecorder recorder(log);
    // Changes to a type that is not held do nothing and raise no event, so the log stays empty.
    storage->add(ResourceAmount(kUnknown, 3));
    storage->substract(ResourceAmount(kUnknown, 3));
    storage->set(ResourceAmount(kUnknown, 3));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(storage->getAmount(kUnknown), 0u);
    EXPECT_EQ(storage->getCapacity(kUnknown), 0u);
    // Even a count of 0 is refused. A transaction that costs 0 of an unheld resource can therefore
    // not be paid.
    EXPECT_FALSE(storage->has(ResourceAmount(kUnknown, 0)));
    EXPECT_FALSE(storage->hasSpace(ResourceAmount(kUnknown, 0)));
    // With no amount and no room, such a type is both empty and full.
    EXPECT_TRUE(storage->isEmpty(kUnknown));
    EXPECT_TRUE(storage->isFull(kUnknown));
    EXPECT_EQ(storage->getResource("unknown"), nullptr);
    // The lookup by id returns the object passed to addType itself, not a copy of it.
    EXPECT_EQ(storage->getResource("lives"), &kLives);
    EXPECT_EQ(storage->getResourceAmount(kUnknown).getAmount(), 0u);

    // Removing a type keeps its capacity for when it comes back.
    storage->removeType(kLives);
    EXPECT_FALSE(storage->hasType(kLives));
    storage->addType(kLives);
    // No capacity is set again after the type returns, yet 9 is cut to 5, so the old limit still
    // applies.
    storage->add(ResourceAmount(kLives, 9));
    EXPECT_EQ(storage->getAmount(kLives), 5u);
}

TEST_F(ResourceStorageTest, aCapacityLoweredBelowTheAmountLeavesNoRoom)
{
    auto storage = makeStorage(kLives, 4, 5);
    storage->setCapacity(ResourceAmount(kLives, 2));
    // The room would be 2 - 4, which must give 0 and not wrap around.
    EXPECT_EQ(storage->getSpace(kLives), 0u);
    EXPECT_TRUE(storage->isFull(kLives));
    // The 4 held stay as they are: lowering the capacity takes nothing away, and a later add does
    // not trim the amount to 2.
    storage->add(ResourceAmount(kLives, 100));
    EXPECT_EQ(storage->getAmount(kLives), 4u);
}

TEST_F(ResourceStorageTest, compositeFillsAndDrainsItsMembersInOrder)
{
    // The first member has room for 1 more and the second for 3, so the changes below have to
    // spill from one to the other.
    auto a = makeStorage(kLives, 4, 5);
    auto b = makeStorage(kLives, 0, 3);
    economy::CompositeResourceStorage composite;
    composite.addStorage(a);
    composite.addStorage(b);
    EXPECT_EQ(composite.getCapacity(kLives), 8u);
    EXPECT_TRUE(composite.hasLimitedCapacity(kLives));

    test::EconomyEventRecorder recorder(log);
    // The first member takes 1 and the second the remaining 2. Each raises its own event with its
    // own total, so no event shows the composite's 7.
    composite.add(ResourceAmount(kLives, 3));
    EXPECT_EQ(a->getAmount(kLives), 5u);
    EXPECT_EQ(b->getAmount(kLives), 2u);
    EXPECT_EQ(composite.getAmount(kLives), 7u);
    EXPECT_EQ(updates(log), (Updates{{"lives", 5}, {"lives", 2}}));

    log.clear();
    // Draining starts at the first member too: it gives its 5, and the second gives the 1 that is
    // left.
    composite.substract(ResourceAmount(kLives, 6));
    EXPECT_EQ(a->getAmount(kLives), 0u);
    EXPECT_EQ(b->getAmount(kLives), 1u);
    EXPECT_EQ(updates(log), (Updates{{"lives", 0}, {"lives", 1}}));

    // More than fits is cut to the composite's space before it is routed.
    log.clear();
    // Of the 50 only 7 fit, because 1 of 8 is held. The first member takes 5 and the second 2.
    composite.add(ResourceAmount(kLives, 50));
    EXPECT_EQ(composite.getAmount(kLives), 8u);
    EXPECT_EQ(updates(log), (Updates{{"lives", 5}, {"lives", 3}}));

    log.clear();
    // Setting works by the difference. From 8 to 2 is 6 less, taken in order: 5 from the first
    // member and 1 from the second.
    composite.set(ResourceAmount(kLives, 2));
    EXPECT_EQ(a->getAmount(kLives), 0u);
    EXPECT_EQ(b->getAmount(kLives), 2u);
    // From 2 to 6 is 4 more, and all of it fits into the first member. Refilling from nothing
    // would have given 5 and 1 instead.
    composite.set(ResourceAmount(kLives, 6));
    EXPECT_EQ(a->getAmount(kLives), 4u);
    EXPECT_EQ(b->getAmount(kLives), 2u);
}

TEST_F(ResourceStorageTest, compositeRoutesEachTypeToTheMembersThatHoldIt)
{
    auto lives = makeStorage(kLives, 1, 5);
    auto gold = makeStorage(kGold, 10);
    // One member may hold several types; keys have no capacity here.
    gold->addType(kKeys);
    economy::CompositeResourceStorage composite;
    composite.addStorage(lives);
    composite.addStorage(gold);

    test::EconomyEventRecorder recorder(log);
    composite.add(ResourceAmount(kGold, 5));
    composite.add(ResourceAmount(kKeys, 2));
    composite.substract(ResourceAmount(kLives, 1));
    // No member holds this type, so the call changes nothing and leaves no event among the three
    // checked below.
    composite.add(ResourceAmount(kUnknown, 1));
    EXPECT_EQ(gold->getAmount(kGold), 15u);
    EXPECT_EQ(gold->getAmount(kKeys), 2u);
    EXPECT_EQ(lives->getAmount(kLives), 0u);
    EXPECT_EQ(updates(log), (Updates{{"gold", 15}, {"keys", 2}, {"lives", 0}}));

    EXPECT_EQ(composite.getResource("keys"), &kKeys);
    EXPECT_EQ(composite.getResource("unknown"), nullptr);
    EXPECT_TRUE(composite.isFull(kUnknown));
    EXPECT_TRUE(composite.hasLimitedCapacity(kUnknown));

    // The amounts of the members are merged into one map by id, whereas the capacities further
    // down stay a list with one entry per member in the order they were added.
    const data::Value resources = composite.getResourcesToValue();
    EXPECT_EQ(resources.size(), 3u);
    EXPECT_EQ(resources.at("gold").asInt(), 15);
    EXPECT_EQ(resources.at("lives").asInt(), 0);
    const data::Value capacities = composite.getCapacityToValue();
    // Fatal, because the next lines index the list.
    ASSERT_EQ(capacities.size(), 2u);
    EXPECT_EQ(capacities.at(0u).at("resources").at("lives").asInt(), 5);
    EXPECT_EQ(capacities.at(1u).at("resources").at("gold").asInt(), -1);
}

TEST_F(ResourceStorageTest, compositeWithAnUnlimitedMemberIsUnlimited)
{
    economy::CompositeResourceStorage composite;
    composite.addStorage(makeStorage(kGold, 3, 10));
    composite.addStorage(makeStorage(kGold, 4));
    // One member without a limit is enough to lift the limit of the sum, although the other stops
    // at 10.
    EXPECT_EQ(composite.getCapacity(kGold), kUnlimited);
    EXPECT_FALSE(composite.hasLimitedCapacity(kGold));
    EXPECT_EQ(composite.getAmount(kGold), 7u);

    // Sums that would pass 2^64 - 1 stay at all ones.
    economy::CompositeResourceStorage huge;
    // One below the maximum, because the helper reads the maximum itself as no capacity.
    // Unchecked, the amounts would wrap to 3 and the capacities to 8.
    huge.addStorage(makeStorage(kGold, kUnlimited - 1, kUnlimited - 1));
    huge.addStorage(makeStorage(kGold, 5, 10));
    EXPECT_EQ(huge.getAmount(kGold), kUnlimited);
    EXPECT_EQ(huge.getCapacity(kGold), kUnlimited);
}

TEST_F(ResourceStorageTest, valueFormsOfAmountsSaturateAtTheLargestInt)
{
    // An unsigned count and the int it should become.
    struct Case
    {
        uint64_t count;
        int value;
    };
    // The middle rows sit on both sides of the largest int. Keeping just the low 32 bits would
    // turn 2^32 + 5 into 5 and the largest count into -1, so both would pass for ordinary values.
    const Case cases[] = {
        {0, 0},
        {5, 5},
        {2147483647u, 2147483647},
        {2147483648u, 2147483647},
        {(uint64_t{1} << 32) + 5, 2147483647},
        {kUnlimited, 2147483647},
    };
    for (const Case& c : cases)
    {
        const data::Value value = ResourceAmount(kGold, c.count).toValue();
        EXPECT_EQ(value.at("resource").asString(), "gold");
        EXPECT_EQ(value.at("amount").asInt(), c.value) << c.count;

        // The capacity equals the count, so the same row tests the capacity's value form. The
        // largest count is lowered by one because as a capacity it would mean no limit and be
        // written as -1.
        auto storage = makeStorage(kGold, 0, c.count == kUnlimited ? kUnlimited - 1 : c.count);
        test::EconomyEventRecorder recorder(log);
        // The log is shared by the rows and still holds the previous row's event.
        log.clear();
        storage->set(ResourceAmount(kGold, c.count));
        EXPECT_EQ(storage->getResourcesToValue().at("gold").asInt(), c.value) << c.count;
        EXPECT_EQ(storage->getCapacityToValue().at("resources").at("gold").asInt(), c.value) << c.count;
        // The row with 0 sets what is already held and still raises one event.
        ASSERT_EQ(updates(log).size(), 1u);
        EXPECT_EQ(updates(log)[0].second, c.value) << c.count;
    }

    // A composite's sums saturate too.
    economy::CompositeResourceStorage composite;
    // Each amount fits an int on its own, but the sum of 4000000000 does not.
    composite.addStorage(makeStorage(kGold, 2000000000u));
    composite.addStorage(makeStorage(kGold, 2000000000u));
    EXPECT_EQ(composite.getResourcesToValue().at("gold").asInt(), 2147483647);
}

TEST_F(ResourceStorageTest, addFromValueSkipsUnknownIdsAndReadsNegativeCountsAsZero)
{
    auto storage = makeStorage(kLives, 1, 5);
    storage->addType(kGold);
    storage->add(ResourceAmount(kGold, 10));
    data::Value map(data::Value::kMap);
    map["unknown"] = 4;
    map["lives"] = 2;
    map["gold"] = -3;
    // Lives rise from 1 to 3. The -3 for gold counts as 0, so adding it does not take any gold
    // away, and the unknown id is passed over.
    storage->addFromValue(map);
    EXPECT_EQ(storage->getAmount(kLives), 3u);
    EXPECT_EQ(storage->getAmount(kGold), 10u);

    map["gold"] = 4;
    // Subtracting reads the same map: 3 - 2 lives and 10 - 4 gold.
    storage->substractFromValue(map);
    EXPECT_EQ(storage->getAmount(kLives), 1u);
    EXPECT_EQ(storage->getAmount(kGold), 6u);

    // Not a map: nothing to add.
    storage->addFromValue(data::Value(7));
    storage->addFromValue(data::Value(data::Value::kVector));
    EXPECT_EQ(storage->getAmount(kLives), 1u);
}

TEST_F(ResourceStorageTest, serverControlledStorageIsNeverSpentLocally)
{
    auto storage = std::make_shared<economy::ServerControlledResourceStorage>();
    storage->addType(kKeys);
    storage->add(ResourceAmount(kKeys, 4));
    test::EconomyEventRecorder recorder(log);
    // Local spending is ignored without an event, so listeners do not see a change that did not
    // happen.
    storage->substract(ResourceAmount(kKeys, 3));
    EXPECT_EQ(storage->getAmount(kKeys), 4u);
    EXPECT_TRUE(log.empty());
    // Setting can lower the amount where subtracting cannot.
    storage->set(ResourceAmount(kKeys, 2));
    EXPECT_EQ(storage->getAmount(kKeys), 2u) << "the server's count is set as it comes";
    // Adding works as in a simple storage: 2 + 7 = 9.
    storage->add(ResourceAmount(kKeys, 7));
    EXPECT_EQ(storage->getAmount(kKeys), 9u);
}

TEST_F(ResourceStorageTest, facadeReadsThroughTheCompositeAndAnswersSafelyOnceItIsGone)
{
    auto composite = std::make_shared<economy::CompositeResourceStorage>();
    // The facade does not keep the composite alive; the pointer in this test is what does.
    economy::ResourceStorageFacade facade(composite);
    // The new member goes into the composite, so it is visible through both.
    facade.addStorage(makeStorage(kLives, 3, 5));
    EXPECT_EQ(facade.getStorage(), composite);
    EXPECT_EQ(facade.getAmount(kLives), 3u);
    EXPECT_EQ(facade.getCapacity(kLives), 5u);
    EXPECT_EQ(facade.getSpace(kLives), 2u);
    EXPECT_TRUE(facade.has(ResourceAmount(kLives, 3)));
    EXPECT_TRUE(facade.hasSpace(ResourceAmount(kLives, 2)));
    EXPECT_FALSE(facade.isFull(kLives));
    EXPECT_FALSE(facade.isEmpty(kLives));
    EXPECT_TRUE(facade.hasType(kLives));
    EXPECT_TRUE(facade.hasLimitedCapacity(kLives));
    EXPECT_EQ(facade.getResource("lives"), &kLives);
    EXPECT_EQ(facade.getResourcesToValue().at("lives").asInt(), 3);
    EXPECT_EQ(facade.getCapacityToValue().size(), 1u);

    // Drops the last owner, which destroys the composite while the facade still exists.
    composite.reset();
    EXPECT_EQ(facade.getStorage(), nullptr);
    // With no composite to take it, the storage is dropped, and the call has to cope with that.
    facade.addStorage(makeStorage(kGold, 1));
    // The answers now match those for a type nobody holds: nothing held, nothing payable, both
    // empty and full.
    EXPECT_EQ(facade.getAmount(kLives), 0u);
    EXPECT_FALSE(facade.has(ResourceAmount(kLives, 0)));
    EXPECT_TRUE(facade.isFull(kLives));
    EXPECT_TRUE(facade.isEmpty(kLives));
    EXPECT_FALSE(facade.hasType(kLives));
    EXPECT_EQ(facade.getResource("lives"), nullptr);
    EXPECT_EQ(facade.getResourcesToValue().size(), 0u);
}

TEST(ResourceAmountTest, arithmeticKeepsTheResourceAndFloorsAtZero)
{
    ResourceAmount amount(kGold, 5);
    EXPECT_EQ((amount + 3).getAmount(), 8u);
    EXPECT_EQ((amount - 9).getAmount(), 0u);
    // The result refers to the same Resource object, not to a copy with an equal id.
    EXPECT_EQ(&(amount - 1).getResource(), &kGold);
    // Assigning a number returns a new amount with the same resource and leaves the left side at
    // 5, unlike the compound operators below, which change it in place.
    const ResourceAmount other = (amount = 42);
    EXPECT_EQ(other.getAmount(), 42u);
    EXPECT_EQ(amount.getAmount(), 5u) << "assigning a count makes a new amount";
    // 5 - 7 stops at 0, so the 2 added next gives exactly 2.
    amount -= 7;
    EXPECT_EQ(amount.getAmount(), 0u);
    amount += 2;
    // The right side uses a separate Resource object, so equality cannot depend on the address.
    EXPECT_EQ(amount, ResourceAmount(Resource("gold"), 2)) << "resources compare by id";
    EXPECT_NE(amount, ResourceAmount(kLives, 2));
    EXPECT_NE(amount, ResourceAmount(kGold, 3));
}

TEST(ResourceAmountTest, checksForANullResourceAndAnUnknownCapacityType)
{
    // An amount may be built without a resource; the missing one matters when it is read.
    ResourceAmount empty(nullptr, 3);
    EXPECT_EQ(empty.getResource().getId(), "");
    economy::SimpleResourceStorage storage;
    // Setting a capacity for a type that is not held does not add the type as a side effect.
    storage.setCapacity(ResourceAmount(kLives, 5));
    EXPECT_FALSE(storage.hasType(kLives));

    // The same two calls went through above because a failed assert did not throw there; inside
    // this scope it does.
    test::AssertThrowingScope throwing;
    EXPECT_THROW(empty.getResource(), utility::AssertException);
    EXPECT_THROW(storage.setCapacity(ResourceAmount(kLives, 5)), utility::AssertException);
}
