/*
 * Defines the game's own resource kinds, sets up their storage and performs the operations on
 * world keys and unlimited-lives items. World keys are held as a plain count: 3 keys mean that
 * worlds 1 to 3 have theirs, so keys have to be awarded in ascending order. Amounts change here
 * through economy transactions, and both operations also reach into the resource producers, which
 * may not exist yet. The economy must exist before init, which adds the storage for these kinds.
 */
#include "game/GZResources.h"

#include "economy/KVEconomy.h"
#include "economy/ResourceStorage/KVSimpleResourceStorage.h"
#include "game/GZResourceProducers.h"
#include "level/KVLevelManager.h"
#include "tournament/KVResources.h"
#include "utility/KVLog.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace korvane::glazons {

const economy::Resource Resources::s_goldenGlazons("goldenGlazons");
const economy::Resource Resources::s_worldKey("worldKey");
const economy::Resource Resources::s_mysteryBoxes("mysteryBoxes");
const economy::Resource Resources::s_bowlingBalls("bowlingBalls");
const economy::Resource Resources::s_characterCards("characterCards");
// The ids of the two unlimited-lives items double as lookup keys: the producers find the length of
// the period under the same text in the timing file.
const economy::Resource Resources::s_unlimitedLives3("unlimited_lives_3");
const economy::Resource Resources::s_unlimitedLives24("unlimited_lives_24");

namespace {

// Null without an economy, as with the database below; callers give up before they change
// anything.
std::shared_ptr<economy::TransactionManager> transactionManager()
{
    economy::Economy* economy = economy::Economy::getInstance();
    return economy != nullptr ? economy->getTransactionManager() : nullptr;
}

std::shared_ptr<economy::TransactionDatabase> transactionDatabase()
{
    economy::Economy* economy = economy::Economy::getInstance();
    return economy != nullptr ? economy->getTransactionDatabase() : nullptr;
}

} // namespace

void Resources::init()
{
    economy::Economy* economy = economy::Economy::getInstance();
    std::shared_ptr<economy::ResourceStorageFacade> facade = economy != nullptr ? economy->getResourceStorage() : nullptr;
    if (!facade)
    {
        utility::kverror("Resources::init: no economy for the game's resources");
        return;
    }
    // A second set-up on the same economy would hold every kind twice.
    if (facade->hasType(s_goldenGlazons))
        return;
    auto storage = std::make_shared<economy::SimpleResourceStorage>();
    // All kinds go into one storage in a single step, so the check for the first kind above can
    // stand for the whole list.
    for (const economy::Resource* resource : {&s_goldenGlazons, &s_worldKey, &s_mysteryBoxes, &s_bowlingBalls,
                                              &s_characterCards, &s_unlimitedLives3, &s_unlimitedLives24})
        storage->addType(*resource);
    facade->addStorage(storage);
}

// Gives 0 without an economy, so a test for a key or an item then fails.
uint64_t Resources::amountOf(const economy::Resource& resource)
{
    economy::Economy* economy = economy::Economy::getInstance();
    if (economy == nullptr)
        return 0;
    return economy->getResourceStorage()->getAmount(resource);
}

// With 3 keys held, worlds 1 to 3 pass and world 4 fails. World 0 and below need no key.
bool Resources::hasWorldKey(int world)
{
    return world <= 0 || amountOf(s_worldKey) >= static_cast<uint64_t>(world);
}

int Resources::nextWorldKeyToGet()
{
    const uint64_t held = amountOf(s_worldKey);
    // Keeps the cast and the + 1 below within the range of int.
    if (held >= static_cast<uint64_t>(INT32_MAX))
        return -1;
    const int next = static_cast<int>(held) + 1;
    // With 3 keys held the candidate is world 4; any status other than Unlocked gives -1.
    if (level::LevelManager::getInstance()->getWorldStatus(next) == level::WorldStatus::Unlocked)
        return next;
    return -1;
}

// Accepts just the next key in order: with 3 held, world 4 is awarded, world 3 is refused as
// already held and world 5 because the key of 4 is missing. A running key production is stopped
// first, since its collect would add one more key, which the count would take for the following
// world.
bool Resources::awardWorldKey(int world)
{
    if (world <= 0 || !hasWorldKey(world - 1) || hasWorldKey(world))
        return false;
    auto database = transactionDatabase();
    auto manager = transactionManager();
    if (!database || !manager)
        return false;
    // Before start-up has made the producers no key is being produced, so there is nothing to stop.
    if (ResourceProducers* producers = ResourceProducers::peekInstance())
        producers->stopProducingWorldKey();
    auto transaction = database->makeTransaction("awardWorldKey", {}, {economy::ResourceAmount(s_worldKey, 1)},
                                                 economy::TransactionType::Reward);
    manager->perform(transaction);
    return true;
}

void Resources::syncWorldKeys()
{
    level::LevelManager* levels = level::LevelManager::getInstance();
    std::vector<int> worlds = levels->getWorlds();
    // Ascending order matters because awardWorldKey takes only the next key. With 3 held and
    // worlds 5 and 4 playable, trying 5 first would get it refused.
    std::sort(worlds.begin(), worlds.end());
    for (int world : worlds)
    {
        if (world < 0 || hasWorldKey(world))
            continue;
        // A world that is not playable stays without its key, and the worlds after it are then
        // refused as well.
        if (levels->getWorldStatus(world) == level::WorldStatus::Playable)
            awardWorldKey(world);
    }
}

bool Resources::startUnlimitedLives()
{
    auto database = transactionDatabase();
    auto manager = transactionManager();
    if (!database || !manager)
        return false;
    // The period runs in the producers: without them the item would be spent for nothing.
    ResourceProducers* producers = ResourceProducers::peekInstance();
    if (producers == nullptr)
    {
        utility::kverror("Resources::startUnlimitedLives: no resource producers yet; nothing spent");
        return false;
    }
    // Stays null when neither item is held. If both are, s_unlimitedLives3 is spent first.
    const economy::Resource* item = nullptr;
    const char* conceptText = nullptr;
    if (amountOf(s_unlimitedLives3) >= 1)
    {
        item = &s_unlimitedLives3;
        conceptText = "startUnlimitedLives3";
    }
    else if (amountOf(s_unlimitedLives24) >= 1)
    {
        item = &s_unlimitedLives24;
        conceptText = "startUnlimitedLives24";
    }
    if (item == nullptr)
        return false;
    auto transaction = database->makeTransaction(conceptText, {economy::ResourceAmount(*item, 1)}, {},
                                                 economy::TransactionType::Gift);
    // The item is spent before the period starts, and its id tells the producers which duration to
    // use.
    manager->perform(transaction);
    producers->startUnlimitedLives(item->getId());
    return true;
}

uint64_t Resources::getGoldenGlazonCount() { return amountOf(s_goldenGlazons); }

uint64_t Resources::getTicketCount() { return amountOf(tournament::Resources::s_tickets); }

} // namespace korvane::glazons
