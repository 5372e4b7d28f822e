/*
 * Keeps one reward drawn ahead, so what the next box gives is known before it is opened. init()
 * fills the weighted table from a file and draws the first reward; opening a box builds a
 * transaction from that reward, checks it, asks the server for tickets if needed, performs it and
 * draws again. The economy must exist before init(), since parse() looks up resources in its
 * storage.
 */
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

// Until init() runs, both the pending reward and the table's fallback are one goldenGlazons.
MysteryBoxManager::MysteryBoxManager() : m_reward(kDefaultReward), m_table(kDefaultReward) {}

void MysteryBoxManager::init(const std::string& path)
{
    parse(stage::FileUtilities::getInstance().getStringFromFile(path), path);
    // Drawn here and not in parse(), so calling parse() alone changes the table but leaves the
    // pending reward as it was.
    m_reward = m_table.getNext();
}

void MysteryBoxManager::parse(const std::string& text, const std::string& source)
{
    // Cleared before the checks, so a file that fails them does not leave an earlier file's
    // entries in place.
    m_table.clear();
    std::string notJson;
    const data::Value file = data::JsonValueFormatter().parseString(text, notJson);
    economy::Economy* economy = economy::Economy::getInstance();
    if (file.getType() != data::Value::kMap || economy == nullptr)
    {
        // The missing economy is named first because it prevents reading even a good file; the
        // last text is for valid JSON of the wrong kind, where the parser reported nothing.
        const std::string what = economy == nullptr ? "read before the economy is set up"
                                 : notJson == "empty" ? "missing or empty"
                                 : !notJson.empty()   ? notJson
                                                      : "not an object of rewards by resource";
        utility::kverror("%s: %s; every mystery box gives one goldenGlazons", source.c_str(), what.c_str());
        return;
    }
    // Members whose resource the economy does not know are left out on purpose; an entry of a known
    // one that cannot be a reward is a fault of the file, said once for the whole file.
    int skipped = 0;
    std::string first;
    // Counts each problem but keeps only the first reason, which feeds the single log line at the
    // end.
    auto skip = [&](const std::string& why) {
        if (skipped++ == 0)
            first = why;
    };
    auto storage = economy->getResourceStorage();
    for (auto it = file.mapBegin(); it != file.mapEnd(); ++it)
    {
        const economy::Resource* resource = storage->getResource(it->first);
        if (resource == nullptr)
            continue;
        if (it->second.getType() != data::Value::kVector)
        {
            skip("\"" + it->first + "\" is not an array of rewards");
            continue;
        }
        // Advanced in the loop header, so skipped entries count too and the logged position
        // matches the file's.
        unsigned index = 0;
        for (auto entry = it->second.vectorBegin(); entry != it->second.vectorEnd(); ++entry, ++index)
        {
            const std::string where = "\"" + it->first + "\"[" + std::to_string(index) + "]";
            if (entry->getType() != data::Value::kMap)
            {
                skip(where + " is not an object");
                continue;
            }
            const int amount = entry->at("amount").asInt();
            // Tested while still signed: cast to uint64_t, an amount of -1 would become
            // 18446744073709551615.
            if (amount <= 0)
            {
                skip(where + " has no positive \"amount\"");
                continue;
            }
            const data::Value::Type weight = entry->at("thirdStar").getType();
            // Unlike the checks above, this one does not skip ahead: the entry is reported and
            // still added, with the weight asFloat() makes of it.
            if (weight == data::Value::kNull || weight == data::Value::kBool || weight == data::Value::kVector ||
                weight == data::Value::kMap)
                skip(where + " has no number \"thirdStar\", so it is never drawn");
            m_table.addEntry(entry->at("thirdStar").asFloat(),
                             economy::ResourceAmount(resource, static_cast<uint64_t>(amount)));
        }
    }
    if (skipped > 0)
        utility::kverror("%s: %d reward entr%s cannot be used; the first: %s", source.c_str(), skipped,
                         skipped == 1 ? "y" : "ies", first.c_str());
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

// Price and outcome are one box and one reward. The economy is used without a check, so it must be
// set up before this is called.
std::shared_ptr<economy::Transaction> MysteryBoxManager::makeTransaction() const
{
    economy::ResourceAmount reward = m_reward;
    // Tickets need the server, so offline the table's default stands in. Only the local copy
    // changes: a transaction made later with a connection still offers the tickets.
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
    // Read from the transaction and not from m_reward, since makeTransaction() may have replaced
    // the tickets; the outcome holds exactly one entry.
    const economy::ResourceAmount& outcome = transaction->getOutcome().front();
    if (isServerControlled(outcome.getResource()))
        addServerResourceAmount(outcome);
    manager->perform(transaction);
    // Reached only after a box was opened, so a refused attempt keeps the reward already on show.
    m_reward = m_table.getNext();
}

void MysteryBoxManager::addServerResourceAmount(const economy::ResourceAmount& amount)
{
    // The 64-bit amount is capped to fit the service's int, and the empty callback means the
    // answer is not acted on here.
    network::GameServerSessionManager::getInstance()->getDataService().addServerResourceAmount(
        amount.getResource().getId(), static_cast<int>(std::min<uint64_t>(amount.getAmount(), INT32_MAX)), {});
}

} // namespace korvane::glazons
