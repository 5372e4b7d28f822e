// The named transactions and tier ladders that the game's data files define.
#pragma once

#include "economy/Transactions/KVTransaction.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace korvane::economy {

class TransactionDatabase
{
public:
    // A new transaction, not registered.
    std::shared_ptr<Transaction> makeTransaction(const std::string& conceptText, const Price& income,
                                                 const Price& outcome, TransactionType type) const;
    // Registers under the id, replacing an earlier entry.
    std::shared_ptr<Transaction> addTransaction(const std::string& id, const std::string& conceptText,
                                                const Price& income, const Price& outcome, TransactionType type);
    // Appends the next tier of the group, creating the group on first use.
    std::shared_ptr<Transaction> addTieredTransaction(const std::string& groupId, const std::string& conceptText,
                                                      const Price& income, const Price& outcome,
                                                      TransactionType type);

    // Empty when unknown.
    std::shared_ptr<Transaction> getTransaction(const std::string& id) const;
    int getTierGroupSize(const std::string& groupId) const;
    // Empty for an unknown group; an index outside the group is checked and clamped into it.
    std::shared_ptr<Transaction> getTieredTransaction(const std::string& groupId, int tierIndex) const;

private:
    std::map<std::string, std::shared_ptr<Transaction>> m_transactions;
    std::map<std::string, std::vector<std::shared_ptr<Transaction>>> m_tierGroups;
};

} // namespace korvane::economy
