#include "game/GZMysteryBoxManager.h"

#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "game/GZResources.h"
#include "native/KVNative.h"
#include "network/KVGameServerSessionManager.h"
#include "platform/stage/FileUtilities.h"
#include "tournament/KVResources.h"
#include "utility/KVLog.h"

#include <algorithm>
#include <cstdint>

namespace korvane::glazons {

namespace {
const economy::ResourceAmount kDefaultReward(Resources::s_goldenGlazons, 1);
} // namespace

MysteryBoxManager::MysteryBoxManager() : m_reward(kDefaultReward), m_table(kDefaultReward) {}

void MysteryBoxManager::init(const std::string& path)
{
    parse(stage::FileUtilities::getInstance().getStringFromFile(path));
    m_reward = m_table.getNext();
}

void MysteryBoxManager::parse(const std::string& text)
{
    m_table.clear();
    const data::Value file = data::JsonValueFormatter().parseString(text);
    economy::Economy* economy = economy::Economy::getInstance();
    if (file.getType() != data::Value::kMap || economy == nullptr)
    {
        utility::kverror("Mystery box rewards are missing or not an object; every box gives the default");
        return;
    }
    auto storage = economy->getResourceStorage();
    for (auto it = file.mapBegin(); it != file.mapEnd(); ++it)
    {
        const economy::Resource* resource = storage->getResource(it->first);
        if (resource == nullptr || it->second.getType() != data::Value::kVector)
            continue;
        for (auto entry = it->second.vectorBegin(); entry != it->second.vectorEnd(); ++entry)
        {
            const int amount = entry->at("amount").asInt();
            if (amount <= 0)
                continue;
            m_table.addEntry(entry->at("thirdStar").asFloat(),
                             economy::ResourceAmount(resource, static_cast<uint64_t>(amount)));
        }
    }
}

uint64_t MysteryBoxManager::getCount() const
{
    economy::Economy* economy = economy::Economy::getInstance();
    return economy != nullptr ? economy->getResourceStorage()->getAmount(Resources::s_mysteryBoxes) : 0;
}

bool MysteryBoxManager::isServerControlled(const economy::Resource& resource)
{
    return resource == tournament::Resources::s_tickets;
}

bool MysteryBoxManager::connectedToInternet() const { return native::isNetworkAvailable(); }

std::shared_ptr<economy::Transaction> MysteryBoxManager::makeTransaction() const
{
    economy::ResourceAmount reward = m_reward;
    if (isServerControlled(reward.getResource()) && !connectedToInternet())
        reward = m_table.getDefault();
    return economy::Economy::getInstance()->getTransactionDatabase()->makeTransaction(
        "open mysteryBox", {economy::ResourceAmount(Resources::s_mysteryBoxes, 1)}, {reward},
        economy::TransactionType::Reward);
}

void MysteryBoxManager::openNextMysteryBox()
{
    economy::Economy* economy = economy::Economy::getInstance();
    if (economy == nullptr)
        return;
    auto transaction = makeTransaction();
    auto manager = economy->getTransactionManager();
    // Nothing is asked of the server for a box the player does not hold.
    if (!manager->canPerform(transaction))
        return;
    const economy::ResourceAmount& outcome = transaction->getOutcome().front();
    if (isServerControlled(outcome.getResource()))
        addServerResourceAmount(outcome);
    manager->perform(transaction);
    m_reward = m_table.getNext();
}

void MysteryBoxManager::addServerResourceAmount(const economy::ResourceAmount& amount)
{
    network::GameServerSessionManager::getInstance()->getDataService().addServerResourceAmount(
        amount.getResource().getId(), static_cast<int>(std::min<uint64_t>(amount.getAmount(), INT32_MAX)), {});
}

} // namespace korvane::glazons
