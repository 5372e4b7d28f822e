/*
 * Runs up to three timed producers on the garden's local clock: one for lives, one for a world key
 * and one for an unlimited-lives period. The constructor reads the durations from the timing file,
 * and restore then brings back what was running at the last save. Each start makes a producer,
 * puts it on the clock and saves; the collect callbacks end a production through the matching stop
 * method, which saves again. The economy has to exist before init, since no producer can be made
 * without it.
 */
#include "game/GZResourceProducers.h"

#include "collapse/KVResources.h"
#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "game/GZResources.h"
#include "garden/KVDigitalTimeFormatter.h"
#include "garden/KVGarden.h"
#include "userinterface/Utility/KVAssetConfig.h"
#include "utility/KVAssertHandler.h"
#include "utility/KVLog.h"

namespace korvane::glazons {

// Created by init and deleted by destroy; null outside that span.
ResourceProducers* ResourceProducers::s_instance = nullptr;

namespace {

// Lives that the producer of an unlimited-lives period yields when its time is up.
constexpr uint64_t kUnlimitedLivesAmount = 5;

// A duration text of the timing file; 0 when it is missing or unreadable.
garden::Duration readDuration(const data::Value& value)
{
    if (value.getType() != data::Value::kString)
        return 0;
    return garden::DigitalTimeFormatter().toDuration(value.asString());
}

// Null when there is no economy, so callers test the result before they use it.
std::shared_ptr<economy::ResourceStorageFacade> storage()
{
    economy::Economy* economy = economy::Economy::getInstance();
    return economy != nullptr ? economy->getResourceStorage() : nullptr;
}

} // namespace

void ResourceProducers::init()
{
    if (s_instance != nullptr)
        return;
    // The pointer is set before restore runs, so code reached from restore can already get the
    // instance.
    s_instance = new ResourceProducers();
    s_instance->restore();
}

ResourceProducers* ResourceProducers::getInstance()
{
    KV_ASSERT(s_instance != nullptr, "Must call init() before getInstance()");
    return s_instance;
}

void ResourceProducers::destroy()
{
    KV_ASSERT(s_instance != nullptr, "Cannot destroy an uninitialized instance");
    delete s_instance;
    s_instance = nullptr;
}

ResourceProducers::ResourceProducers() : m_unlimitedLivesTimes(data::Value::kMap)
{
    const std::string text = userinterface::AssetConfig::getInstance()->getContentProtectedFile(kTimingsFile);
    data::Value timings;
    if (!text.empty())
        timings = data::JsonValueFormatter().parseString(text);
    if (timings.getType() != data::Value::kMap)
    {
        utility::kverror("Corrupted resource %s", kTimingsFile);
        // The durations keep their defaults here: a life time of 0, no key times and an empty item
        // map. The start methods refuse to run on these, so nothing is produced.
        return;
    }
    m_lifeTime = readDuration(timings.at("lives"));
    const data::Value& keys = timings.at("worldKeys");
    // The position in the list stands for the world: entry 0 is world 1. An unreadable entry is
    // therefore kept as 0 and not skipped, which would shift the times of the later worlds.
    if (keys.getType() == data::Value::kVector)
        for (auto it = keys.vectorBegin(); it != keys.vectorEnd(); ++it)
            m_worldKeyTimes.push_back(readDuration(*it));
    if (m_worldKeyTimes.empty())
        utility::kverror("resourceProducers.json: no world key times; no key will be produced");
    if (timings.at("unlimited_lives").getType() == data::Value::kMap)
        m_unlimitedLivesTimes = timings.at("unlimited_lives");
}

ResourceProducers::~ResourceProducers()
{
    // Producers leave the clock with their owner, so none collects into a storage afterwards.
    removeFromTimeManager(m_livesProducer);
    removeFromTimeManager(m_worldKeyProducer);
    removeFromTimeManager(m_unlimitedLivesProducer);
}

void ResourceProducers::restore()
{
    // Holds back saveProducers while the start methods run below. Otherwise the first start would
    // overwrite the stored data when the other producers are not back yet.
    m_restoring = true;
    const data::Value saved = data::DataManager::getInstance()->getValue(kDataKey);
    auto facade = storage();
    // Lives are produced whenever the storage has room, even with nothing saved. A saved state
    // only lets the current wait go on from where it was.
    if (facade && !facade->isFull(collapse::Resources::s_lives))
    {
        startProducingLives();
        const data::Value& state = saved.at("lives").at("producer");
        if (m_livesProducer && !state.isNull())
            m_livesProducer->setState(state);
    }
    const data::Value& keys = saved.at("worldKeys");
    if (keys.getType() == data::Value::kMap && facade)
    {
        const uint64_t held = facade->getAmount(Resources::s_worldKey);
        const data::Value& world = keys.at("worldKeyInProduction");
        // A saved key is resumed only while it is still the next one. With 3 keys held, world 4
        // resumes, but a saved world 3 or 5 is dropped. The test for a positive number comes
        // before the cast to unsigned.
        if (!world.isNull() && world.asInt() > 0 && static_cast<uint64_t>(world.asInt()) == held + 1)
        {
            startProducingWorldKey(world.asInt());
            if (m_worldKeyProducer && !keys.at("producer").isNull())
                m_worldKeyProducer->setState(keys.at("producer"));
        }
    }
    const data::Value& unlimited = saved.at("unlimitedLives");
    if (unlimited.getType() == data::Value::kMap)
    {
        // The period's length is looked up again by item id, so an item without a time in the
        // timing file starts nothing and its saved state is ignored.
        startUnlimitedLives(unlimited.at("producerId").asString());
        if (m_unlimitedLivesProducer && !unlimited.at("producer").isNull())
            m_unlimitedLivesProducer->setState(unlimited.at("producer"));
    }
    m_restoring = false;
}

// Returns null without an economy; the two clock helpers below accept that null. Auto-collect is
// on, so no call from the game is needed to take the yield, and onCollect tells the owner that it
// was taken.
std::shared_ptr<garden::ResourceProducer> ResourceProducers::makeProducer(const economy::ResourceAmount& amount,
                                                                          garden::Duration duration,
                                                                          utility::CallbackFunction<void()> onCollect)
{
    economy::Economy* economy = economy::Economy::getInstance();
    if (economy == nullptr)
        return nullptr;
    auto producer = std::make_shared<garden::ResourceProducer>(economy->getResourceStorage(),
                                                               economy->getTransactionDatabase(),
                                                               economy->getTransactionManager(), amount, duration);
    producer->setAutoCollect(true);
    producer->setOnCollectCallback(onCollect);
    return producer;
}

// A null producer or a missing garden is ignored. Without a garden the producer exists but is not
// on the clock.
void ResourceProducers::addToTimeManager(const std::shared_ptr<garden::ResourceProducer>& producer)
{
    if (producer && garden::Garden::getInstance() != nullptr)
        garden::Garden::getInstance()->getLocalTimeManager()->add(producer);
}

void ResourceProducers::removeFromTimeManager(const std::shared_ptr<garden::ResourceProducer>& producer)
{
    if (producer && garden::Garden::getInstance() != nullptr)
        garden::Garden::getInstance()->getLocalTimeManager()->remove(producer);
}

// One producer serves for one life after another. It stays in place after a collect until the
// callback finds the storage full, which is why the callback is a reusable one. A call while it is
// running changes nothing.
void ResourceProducers::startProducingLives()
{
    if (m_livesProducer)
        return;
    if (m_lifeTime <= 0)
    {
        utility::kverror("resourceProducers.json: no life time; lives are not produced");
        return;
    }
    auto onCollect = m_livesCallbacks.createReusable(std::function<void()>([this] {
        auto facade = storage();
        if (facade && facade->isFull(collapse::Resources::s_lives))
            stopProducingLives();
    }));
    m_livesProducer = makeProducer(economy::ResourceAmount(collapse::Resources::s_lives, 1), m_lifeTime, onCollect);
    addToTimeManager(m_livesProducer);
    saveProducers();
}

// The producer leaves the clock before the pointer is reset, because the removal needs the
// pointer. With no production running this just saves again.
void ResourceProducers::stopProducingLives()
{
    removeFromTimeManager(m_livesProducer);
    m_livesProducer.reset();
    m_livesCallbacks.clear();
    saveProducers();
}

// Worlds count from 1. With three times in the list, world 2 takes the second, while world 4 or
// world 0 takes the last. The list must not be empty, since back() would then have no element;
// startProducingWorldKey checks this before it calls.
garden::Duration ResourceProducers::worldKeyTime(int world) const
{
    const int index = world - 1;
    if (index < 0 || static_cast<std::size_t>(index) >= m_worldKeyTimes.size())
        return m_worldKeyTimes.back();
    return m_worldKeyTimes[static_cast<std::size_t>(index)];
}

// One key is produced at a time: while a producer exists, a call for any world is ignored.
void ResourceProducers::startProducingWorldKey(int world)
{
    if (m_worldKeyProducer)
        return;
    if (m_worldKeyTimes.empty())
    {
        utility::kverror("No world key times: the key of world %d is not produced", world);
        return;
    }
    const garden::Duration time = worldKeyTime(world);
    if (time <= 0)
    {
        utility::kverror("No waiting time for the key of world %d; it is not produced", world);
        return;
    }
    // Set before saveProducers, which stores it beside the producer's state so that restore can
    // compare it with the keys held.
    m_worldInProduction = world;
    // A key is produced once. Its collect ends the production, and the key of the next world needs
    // a new start.
    auto onCollect = m_otherCallbacks.createReusable(std::function<void()>([this] { stopProducingWorldKey(); }));
    m_worldKeyProducer = makeProducer(economy::ResourceAmount(Resources::s_worldKey, 1), time, onCollect);
    addToTimeManager(m_worldKeyProducer);
    saveProducers();
}

void ResourceProducers::stopProducingWorldKey()
{
    removeFromTimeManager(m_worldKeyProducer);
    m_worldKeyProducer.reset();
    m_worldInProduction = 0;
    saveProducers();
}

void ResourceProducers::startUnlimitedLives(const std::string& itemId)
{
    // A new period replaces a running one; their times do not add up.
    if (m_unlimitedLivesProducer)
        stopUnlimitedLives();
    const garden::Duration time = readDuration(m_unlimitedLivesTimes.at(itemId));
    if (time <= 0)
    {
        utility::kverror("No duration for the unlimited lives item %s; no period starts", itemId.c_str());
        return;
    }
    auto onCollect = m_otherCallbacks.createReusable(std::function<void()>([this] { stopUnlimitedLives(); }));
    m_unlimitedLivesProducer =
        makeProducer(economy::ResourceAmount(collapse::Resources::s_lives, kUnlimitedLivesAmount), time, onCollect);
    m_unlimitedLivesItemId = itemId;
    addToTimeManager(m_unlimitedLivesProducer);
    saveProducers();
}

void ResourceProducers::stopUnlimitedLives()
{
    if (m_unlimitedLivesProducer)
    {
        removeFromTimeManager(m_unlimitedLivesProducer);
        m_unlimitedLivesProducer.reset();
        m_unlimitedLivesItemId.clear();
    }
    saveProducers();
}

bool ResourceProducers::isUnlimitedLives()
{
    if (!m_unlimitedLivesProducer)
        return false;
    if (m_unlimitedLivesProducer->getRemainingTimeToFill() > 0)
        return true;
    // Reached when the time is up but the collect callback has not yet ended the period.
    stopUnlimitedLives();
    return false;
}

// Here and in the two getters below, 0 can mean either that nothing is running or that the time is
// up.
garden::Duration ResourceProducers::getTimeForNextLive() const
{
    return m_livesProducer ? m_livesProducer->getRemainingTimeToFill() : 0;
}

garden::Duration ResourceProducers::getTimeForNextWorldKey() const
{
    return m_worldKeyProducer ? m_worldKeyProducer->getRemainingTimeToFill() : 0;
}

garden::Duration ResourceProducers::getTimeForUnlimitedLives() const
{
    return m_unlimitedLivesProducer ? m_unlimitedLivesProducer->getRemainingTimeToFill() : 0;
}

garden::Duration ResourceProducers::getTimeForFullLives() const
{
    auto facade = storage();
    if (!facade)
        return 0;
    const uint64_t capacity = facade->getCapacity(collapse::Resources::s_lives);
    const uint64_t amount = facade->getAmount(collapse::Resources::s_lives);
    // Returning here also keeps the unsigned subtraction below from wrapping when more lives are
    // held than the capacity.
    if (amount >= capacity)
        return 0;
    const auto missing = static_cast<garden::Duration>(capacity - amount);
    // The running life counts with its remaining time, the others with a full one. With capacity
    // 5, 2 lives held, 30 minutes a life and 10 minutes left, 3 are missing: 10 + 2 * 30 = 70
    // minutes. Without a producer it is 3 * 30 = 90.
    if (m_livesProducer)
        return getTimeForNextLive() + (missing - 1) * m_lifeTime;
    return missing * m_lifeTime;
}

// Builds the whole map anew, so a production that has stopped drops out of the stored data; with
// nothing running, an empty map is stored.
void ResourceProducers::saveProducers()
{
    if (m_restoring)
        return;
    data::Value saved(data::Value::kMap);
    if (m_livesProducer)
    {
        data::Value lives(data::Value::kMap);
        lives["producer"] = m_livesProducer->getState();
        saved["lives"] = lives;
    }
    if (m_worldKeyProducer)
    {
        data::Value keys(data::Value::kMap);
        keys["worldKeyInProduction"] = data::Value(m_worldInProduction);
        keys["producer"] = m_worldKeyProducer->getState();
        saved["worldKeys"] = keys;
    }
    // Asked without ending the period here: the answer must not save from inside a save.
    if (m_unlimitedLivesProducer && m_unlimitedLivesProducer->getRemainingTimeToFill() > 0)
    {
        data::Value unlimited(data::Value::kMap);
        unlimited["producerId"] = data::Value(m_unlimitedLivesItemId);
        unlimited["producer"] = m_unlimitedLivesProducer->getState();
        saved["unlimitedLives"] = unlimited;
    }
    data::DataManager::getInstance()->setValue(kDataKey, saved);
    // Passes false where the quest claim passes true to wait for the disk.
    data::DataManager::getInstance()->flush(false);
}

} // namespace korvane::glazons
