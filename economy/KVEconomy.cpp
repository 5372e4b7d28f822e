/*
 * Keeps resource amounts in a storage, in step with the map of amounts in the data store, and
 * reads prices for them. A load checks the saved amounts and adds them to the storage; a sync
 * event applies only the difference between a stored amount and the one last noted in
 * m_storedAmounts; a save takes such differences first, then writes, notes and flushes. The notes
 * must be renewed after each load or save, or the next sync would apply a change twice. init()
 * comes before getInstance(), and the data manager and event dispatcher must be usable by then, as
 * the constructor calls both.
 */
#include "economy/KVEconomy.h"

#include "data/KVDataManager.h"
#include "native/Store/KVStoreManager.h"
#include "utility/KVAssertHandler.h"
#include "utility/KVEventDispatcher.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace korvane::economy {

const std::string Economy::kEventKeyEconomyTransaction = "kEventKeyEconomyTransaction";
const std::string Economy::kEventKeyResourceAmountUpdated = "kEventKeyResourceAmountUpdated";
const std::string Economy::kEventParamTransactionConcept = "transaction_concept";
const std::string Economy::kEventParamResourcesSubtracted = "resources_subtracted";
const std::string Economy::kEventParamResourcesAdded = "resources_added";
const std::string Economy::kEventParamTransactionType = "transaction_type";
const std::string Economy::kEventParamResourceId = "resource";
const std::string Economy::kEventParamResourceAmount = "amount";
const std::string Economy::kDataKeyResources = "economy/resources";

Economy* Economy::s_instance = nullptr;

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The count of a price item: blanks, then decimal digits up to the first other character. Price texts
// come from the server, so a sign, a missing digit or a count beyond 64 bits makes the item unreadable.
bool readCount(const std::string& text, size_t& position, uint64_t& count)
{
    size_t p = position;
    while (p < text.size() && isBlank(text[p]))
        ++p;
    if (p >= text.size() || text[p] < '0' || text[p] > '9')
        return false;
    uint64_t number = 0;
    constexpr uint64_t largest = std::numeric_limits<uint64_t>::max();
    for (; p < text.size() && text[p] >= '0' && text[p] <= '9'; ++p)
    {
        const uint64_t digit = static_cast<uint64_t>(text[p] - '0');
        // Tests before multiplying, as the product could wrap. With 1844674407370955161 read so
        // far, a digit 5 gives exactly the largest value and passes, while a 6 is refused.
        if (number > (largest - digit) / 10)
            return false;
        number = number * 10 + digit;
    }
    // The outputs are set only on success, so after a failure the caller's position is where it
    // was. For "12abc" the count is 12 and position stops at the 'a'.
    position = p;
    count = number;
    return true;
}

} // namespace

// The facade and the transaction manager get the same storage. Members are initialised in the
// order of their declaration, not of this list, so m_storage has to be declared before them.
Economy::Economy()
    : m_storage(std::make_shared<CompositeResourceStorage>()),
      m_facade(std::make_shared<ResourceStorageFacade>(m_storage)),
      m_transactionManager(std::make_shared<TransactionManager>(m_storage)),
      m_transactionDatabase(std::make_shared<TransactionDatabase>())
{
    utility::EventDispatcher::getInstance()->addListener(
        m_listeners.create([this](const std::string&, const data::Value&) { takeSyncedResources(); }),
        data::DataManager::kEventKeySyncClientUpdated);
    // What the store holds when the economy is made is its own, not a sync's: only amounts a sync
    // changes from here on are taken.
    noteStoredAmounts();
}

void Economy::init()
{
    KV_ASSERT(s_instance == nullptr, "Economy has already been intialized");
    if (s_instance)
        return;
    // The pointer is set only once the constructor has returned, so nothing called from the
    // constructor can use getInstance() yet.
    s_instance = new Economy();
}

Economy* Economy::getInstance()
{
    KV_ASSERT(s_instance != nullptr, "Economy must be initialized first");
    return s_instance;
}

void Economy::destroy()
{
    KV_ASSERT(s_instance != nullptr, "Economy must be initalized first");
    Economy* economy = s_instance;
    // Cleared before the delete, so code run by the destructor finds no instance rather than one
    // half destroyed.
    s_instance = nullptr;
    delete economy;
}

// The defaults apply whole when there is no saved map, else only in place of unusable entries.
// With known resources, saved {gold: -5, gems: 7} and defaults {gold: 100, wood: 10} add gold 100
// and gems 7, but no wood.
void Economy::addResourcesFromSavedData(const data::Value& defaults)
{
    // A copy: the additions raise events whose listeners may write to the store, which would move
    // the stored value under a reference.
    data::DataManager* store = data::DataManager::getInstance();
    const data::Value saved = store->getValue(kDataKeyResources);
    if (saved.getType() == data::Value::kNull)
    {
        m_storage->addFromValue(defaults);
        noteStoredAmounts();
        return;
    }
    if (saved.getType() != data::Value::kMap)
    {
        store->reportUnusableValue(kDataKeyResources, "not a map of amounts");
        m_storage->addFromValue(defaults);
        noteStoredAmounts();
        return;
    }
    // A saved count that is no count, below 0 or above what the resource can hold is not used: the
    // starting amount of that resource applies instead.
    data::Value checked(data::Value::kMap);
    for (auto it = saved.mapConstBegin(); it != saved.mapConstEnd(); ++it)
    {
        const std::string id = it->first.str();
        const Resource* resource = m_storage->getResource(id);
        // usableSavedAmount joins the id to a key with '/', so an id containing one would look
        // like a deeper path. Such ids, and unknown ones, are passed on unchecked.
        if (resource == nullptr || id.find('/') != std::string::npos)
        {
            checked[id] = it->second;
            continue;
        }
        int amount = 0;
        if (usableSavedAmount(*resource, amount))
            checked[id] = data::Value(amount);
        else if (defaults.getType() == data::Value::kMap && defaults.exists(id))
            checked[id] = defaults.at(id);
    }
    m_storage->addFromValue(checked);
    noteStoredAmounts();
}

bool Economy::usableSavedAmount(const Resource& resource, int& amount) const
{
    data::DataManager* store = data::DataManager::getInstance();
    const std::string key = kDataKeyResources + "/" + resource.getId();
    // The fallback stands for "nothing read". A stored value equal to it is refused too, which is
    // right for a number below 0.
    constexpr int kUnread = std::numeric_limits<int>::min();
    amount = store->getInt(key, kUnread);
    if (amount == kUnread)
        return false;
    if (amount < 0)
    {
        store->reportUnusableValue(key, "below 0");
        return false;
    }
    // The amount is known to be 0 or more here; a negative one would become huge in the cast. With
    // a capacity of 100, 100 passes and 101 is refused.
    if (m_storage->hasLimitedCapacity(resource) && static_cast<uint64_t>(amount) > m_storage->getCapacity(resource))
    {
        store->reportUnusableValue(key, "above the capacity of " + std::to_string(m_storage->getCapacity(resource)));
        return false;
    }
    return true;
}

namespace {

// A stored amount as a count from 0 up, read without reporting (the load reports unusable ones).
bool storedCount(const data::Value& value, int& amount)
{
    // On false, amount may already hold a negative number, so callers may use it only after true.
    if (value.getType() == data::Value::kInt || value.getType() == data::Value::kByte)
    {
        amount = value.asInt();
        return amount >= 0;
    }
    if (value.getType() != data::Value::kString)
        return false;
    const std::string& text = value.asString();
    uint64_t count = 0;
    size_t position = 0;
    // The whole text must be the count: "120" is read, but "120x" is refused because position
    // stops at 3 of 4.
    if (!readCount(text, position, count) || position != text.size() ||
        count > static_cast<uint64_t>(std::numeric_limits<int>::max()))
        return false;
    amount = static_cast<int>(count);
    return true;
}

} // namespace

void Economy::noteStoredAmounts()
{
    m_storedAmounts.clear();
    // A reference will do here, as the loop changes nothing but m_storedAmounts and raises no
    // events.
    const data::Value& saved = data::DataManager::getInstance()->getValue(kDataKeyResources);
    if (saved.getType() != data::Value::kMap)
        return;
    for (auto it = saved.mapConstBegin(); it != saved.mapConstEnd(); ++it)
    {
        int amount = 0;
        // An unusable amount stays unnoted, so a later usable one from a sync is taken whole.
        if (storedCount(it->second, amount))
            m_storedAmounts[it->first.str()] = amount;
    }
}

// Applies changes rather than totals, so that amounts earned or spent since the last save survive.
// With 100 noted and 80 held, a synced 150 is a change of +50 and leads to 130, not 150.
void Economy::takeSyncedResources()
{
    // A copy: the changes raise events whose listeners may write to the store.
    const data::Value saved = data::DataManager::getInstance()->getValue(kDataKeyResources);
    if (saved.getType() != data::Value::kMap)
        return;
    for (auto it = saved.mapConstBegin(); it != saved.mapConstEnd(); ++it)
    {
        const std::string id = it->first.str();
        const Resource* resource = id.find('/') == std::string::npos ? m_storage->getResource(id) : nullptr;
        int amount = 0;
        if (resource == nullptr || !storedCount(it->second, amount) ||
            (m_storage->hasLimitedCapacity(*resource) &&
             static_cast<uint64_t>(amount) > m_storage->getCapacity(*resource)))
            continue;
        // An amount equal to the noted one was not changed by a sync, even if the held amount
        // differs; that difference is just not saved yet.
        auto last = m_storedAmounts.find(id);
        if (last != m_storedAmounts.end() && last->second == amount)
            continue;
        const uint64_t held = m_storage->getAmount(*resource);
        // Unknown before (the economy never saved it): the stored amount is taken whole.
        const int64_t change = static_cast<int64_t>(amount) -
                               (last != m_storedAmounts.end() ? static_cast<int64_t>(last->second)
                                                              : static_cast<int64_t>(std::min<uint64_t>(held, INT64_MAX)));
        // Noted before the storage changes, because those raise events: if a listener saves, this
        // method runs again and must not find the same change a second time.
        m_storedAmounts[id] = amount;
        if (change > 0)
            m_storage->add(ResourceAmount(*resource, static_cast<uint64_t>(change)));
        else if (change < 0)
            m_storage->substract(ResourceAmount(*resource, std::min<uint64_t>(held, static_cast<uint64_t>(-change))));
    }
}

// Works from the amounts in the store, not those held, so changes since the last save don't count.
void Economy::substractAllSavedResources()
{
    data::DataManager* store = data::DataManager::getInstance();
    if (!store->hasValue(kDataKeyResources))
        return;
    // A copy: the subtraction raises events whose listeners may write to the store.
    const data::Value saved = store->getValue(kDataKeyResources);
    m_storage->substractFromValue(saved);
}

void Economy::saveResources()
{
    // Must come before setValue, which replaces the whole map and would wipe out synced changes
    // not yet taken.
    takeSyncedResources();
    data::DataManager* store = data::DataManager::getInstance();
    store->setValue(kDataKeyResources, m_facade->getResourcesToValue());
    // With 100 noted and 80 just written, a note left at 100 would make the next sync take away 20
    // again.
    noteStoredAmounts();
    store->flush(true);
}

// Reads one "id:count" item and moves position past its comma or to the end, even when the item is
// unreadable, so the loop in priceFromString ends. In "gold:5,gems:2" the first call leaves
// position at 7, the second at 13, the text's size. An unreadable item comes back with a null
// resource.
ResourceAmount Economy::getResourceFromString(const std::string& text, size_t& position) const
{
    ResourceAmount item(nullptr, 0);
    const size_t colon = text.find(':', position);
    if (colon != std::string::npos)
    {
        const std::string id = text.substr(position, colon - position);
        position = colon + 1;
        uint64_t count = 0;
        if (const Resource* resource = m_storage->getResource(id))
            if (readCount(text, position, count))
                item = ResourceAmount(resource, count);
    }
    const size_t comma = text.find(',', position);
    position = comma == std::string::npos ? text.size() : comma + 1;
    return item;
}

Price Economy::priceFromString(const std::string& text) const
{
    Price price;
    size_t position = 0;
    while (position < text.size())
    {
        ResourceAmount item = getResourceFromString(text, position);
        if (item.getResourcePointer())
            price.push_back(item);
    }
    return price;
}

// Unlike the text form, where an unknown id is dropped, here it trips an assertion: the value must
// be a map with a known "resource" and an "amount".
ResourceAmount Economy::resourceAmountFromValue(const data::Value& value) const
{
    KV_ASSERT(value.getType() == data::Value::kMap, "Given value is not a map!");
    const Resource* resource = m_storage->getResource(value.at("resource").asString());
    KV_ASSERT(resource != nullptr, "Unknown resource. Probably due to a wrong id");
    return ResourceAmount(resource, amountFromValueInt(value.at("amount").asInt()));
}

Price Economy::priceFromValue(const data::Value& value) const
{
    Price price;
    if (value.getType() != data::Value::kVector)
        return price;
    for (auto it = value.vectorConstBegin(); it != value.vectorConstEnd(); ++it)
        price.push_back(resourceAmountFromValue(*it));
    return price;
}

void Economy::registerIap(int productType, const std::string& productId, const std::shared_ptr<Transaction>& transaction,
                          const std::string& name, const std::string& description, const std::string& localPrice)
{
    // The callback may be kept longer than the economy lives. The weak pointer doesn't prolong the
    // manager's life, and a call after its end does nothing; the transaction is shared, so it
    // lasts as long as the callback.
    std::weak_ptr<TransactionManager> manager = m_transactionManager;
    native::StoreManager::getInstance()->registerProduct(
        productType, productId,
        [manager, transaction]() {
            if (std::shared_ptr<TransactionManager> strong = manager.lock())
                strong->perform(transaction);
        },
        name, description, localPrice);
}

// A price without items is free, as is one whose counts are all 0.
bool isFree(const Price& price)
{
    for (const ResourceAmount& amount : price)
        if (amount.getAmount() != 0)
            return false;
    return true;
}

// Keeps the order of the items and those with a count of 0; an empty price gives an empty vector,
// not a null value.
data::Value getValueFromPrice(const Price& price)
{
    data::Value list(data::Value::kVector);
    for (const ResourceAmount& amount : price)
        list.pushBack(amount.toValue());
    return list;
}

} // namespace korvane::economy
