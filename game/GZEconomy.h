// The game's economy set-up: its storage, the transactions of "transactions.json" and the starting
// amounts of "startupResources.json", and the names of the transactions other screens look up.
#pragma once

#include "data/KVValue.h"
#include "economy/ResourceStorage/KVResourceAmount.h"

#include <string>

namespace korvane::glazons {

class Economy
{
public:
    Economy() = delete;

    static const std::string s_worldKeyTransactionId;
    static const std::string s_levelBuyMovesTransactionId;
    static const std::string s_levelBuyLivesTransactionId;
    static const std::string s_firstFacebookConnectTransactionId;

    static constexpr const char* kTransactionsFile = "transactions.json";
    static constexpr const char* kStartupResourcesFile = "startupResources.json";

    // Runs once at start-up, after the economy singleton exists.
    static void init();
    static void initTransactions();
    static void addInitialResources();
    // The amounts of a price text; empty for a null or non-text value.
    static economy::Price getPrice(const data::Value& value);
    static void addSimpleTransaction(const std::string& name, const data::Value& entry);
    static void addTieredTransaction(const std::string& name, const data::Value& tiers);
};

} // namespace korvane::glazons
