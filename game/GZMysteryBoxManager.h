// What the next mystery box holds, drawn from a weighted reward file, and the opening of one box.
#pragma once

#include "economy/ResourceStorage/KVResourceAmount.h"
#include "economy/Transactions/KVTransaction.h"
#include "userinterface/Character/KVProbabilityTable.h"

#include <functional>
#include <memory>
#include <string>

namespace korvane::glazons {

class MysteryBoxManager
{
public:
    static constexpr const char* kDefaultConfigPath = "mysteryBoxes.json";
    static constexpr const char* kCardsConfigPath = "mysteryBoxesCards.json";

    MysteryBoxManager();
    virtual ~MysteryBoxManager() = default;

    // Reads the reward file, fills the table and draws the first reward.
    void init(const std::string& path);
    // A file that is missing, not JSON or not an object leaves the table empty (every box gives the
    // default); entries that cannot be rewards are skipped. Either is said in one line that names
    // the source and what is wrong.
    void parse(const std::string& text, const std::string& source = kDefaultConfigPath);

    const economy::ResourceAmount& getReward() const { return m_reward; }
    const economy::ResourceAmount& getNextMysteryBoxReward() const { return m_reward; }
    uint64_t getCount() const;
    bool hasMysteryBoxes() const { return getCount() > 0; }
    // The tournament tickets: their storage follows the server.
    static bool isServerControlled(const economy::Resource& resource);
    virtual bool connectedToInternet() const;
    std::shared_ptr<economy::Transaction> makeTransaction() const;
    // Opens one box when one is held (and draws the next reward); nothing happens otherwise.
    void openNextMysteryBox();

    userinterface::ProbabilityTable<economy::ResourceAmount>& getTable() { return m_table; }

protected:
    // Asks the game server to add a server-controlled reward to the player's account.
    virtual void addServerResourceAmount(const economy::ResourceAmount& amount);

private:
    economy::ResourceAmount m_reward;
    userinterface::ProbabilityTable<economy::ResourceAmount> m_table;
};

} // namespace korvane::glazons
