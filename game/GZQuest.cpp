/*
 * Works out what a completed quest gives and pays it out. The amounts are parsed from the quest's
 * JSON reward text each time they are asked for, and they feed both the claim text and the economy
 * transactions.
 */
#include "game/GZQuest.h"

#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "game/GZResources.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "utility/KVLog.h"

namespace korvane::glazons {

namespace {

// Nothing is booked without an economy or for an amount of 0 or less. That test also keeps a
// negative amount from becoming a huge one in the cast to uint64_t.
void award(const economy::Resource& resource, int amount)
{
    if (amount <= 0 || !economy::Economy::isInitialized())
        return;
    economy::Economy* economy = economy::Economy::getInstance();
    const std::string conceptText = "award " + std::to_string(amount) + " " + resource.getId();
    auto transaction = economy->getTransactionDatabase()->makeTransaction(
        conceptText, {}, {economy::ResourceAmount(resource, static_cast<uint64_t>(amount))},
        economy::TransactionType::Reward);
    economy->getTransactionManager()->perform(transaction);
}

} // namespace

int Quest::rewardOf(const char* member) const
{
    const data::Value reward = data::JsonValueFormatter().parseString(getRewardJson());
    if (reward.getType() != data::Value::kMap)
        return 0;
    // The reference may point into reward, so the parsed value stays in a local until the
    // conversion is done.
    const data::Value& amount = reward.at(member);
    return amount.isNull() ? 0 : amount.asInt();
}

int Quest::getRewardGoldenGlazons() const { return rewardOf(kRewardGoldenGlazons); }

int Quest::getRewardBowlingBalls() const { return rewardOf(kRewardBowlingBalls); }

// The first text key ends in a space because the second text is appended directly to it.
std::string Quest::getRewardDescription() const
{
    std::string description;
    const int golden = getRewardGoldenGlazons();
    if (golden > 0)
        description = localizedWithFormat("Claim %@ Golden Glazons! ", {std::to_string(golden)});
    const int balls = getRewardBowlingBalls();
    if (balls > 0)
        description += localizedWithFormat("Claim %@ Bolwing Balls!", {std::to_string(balls)});
    return description;
}

// The claim is logged and flushed even when both amounts are 0. The flush comes last, after both
// transactions.
void Quest::provideReward()
{
    const int golden = getRewardGoldenGlazons();
    award(Resources::s_goldenGlazons, golden);
    const int balls = getRewardBowlingBalls();
    award(Resources::s_bowlingBalls, balls);
    utility::kvlog("Quest %s claimed. %d goldenGlazons, %d bowlingBalls", getId().c_str(), golden, balls);
    data::DataManager::getInstance()->flush(true);
}

} // namespace korvane::glazons
