/*
 * Keeps two separate maps keyed by string, one of single transactions and one of ordered tier
 * lists, so the same id may stand in both without a clash. Both adders build through
 * makeTransaction, store the result and hand the same shared object back. Lookups search with
 * find, so asking for an unknown key never creates an entry.
 */
#include "economy/Transactions/KVTransactionDatabase.h"

#include "utility/KVAssertHandler.h"

namespace korvane::economy {

std::shared_ptr<Transaction> TransactionDatabase::makeTransaction(const std::string& conceptText, const Price& income,
                                                                  const Price& outcome, TransactionType type) const
{
    return std::make_shared<Transaction>(conceptText, income, outcome, type);
}

std::shared_ptr<Transaction> TransactionDatabase::addTransaction(const std::string& id, const std::string& conceptText,
                                                                 const Price& income, const Price& outcome,
                                                                 TransactionType type)
{
    std::shared_ptr<Transaction> transaction = makeTransaction(conceptText, income, outcome, type);
    // A caller still holding the replaced transaction keeps it alive; only later lookups see the
    // new one.
    m_transactions[id] = transaction;
    return transaction;
}

std::shared_ptr<Transaction> TransactionDatabase::addTieredTransaction(const std::string& groupId,
                                                                       const std::string& conceptText,
                                                                       const Price& income, const Price& outcome,
                                                                       TransactionType type)
{
    std::shared_ptr<Transaction> transaction = makeTransaction(conceptText, income, outcome, type);
    // Call order sets the tier: the first call for a group makes index 0, the next index 1.
    m_tierGroups[groupId].push_back(transaction);
    return transaction;
}

std::shared_ptr<Transaction> TransactionDatabase::getTransaction(const std::string& id) const
{
    auto found = m_transactions.find(id);
    return found == m_transactions.end() ? nullptr : found->second;
}

int TransactionDatabase::getTierGroupSize(const std::string& groupId) const
{
    auto found = m_tierGroups.find(groupId);
    return found == m_tierGroups.end() ? 0 : static_cast<int>(found->second.size());
}

std::shared_ptr<Transaction> TransactionDatabase::getTieredTransaction(const std::string& groupId, int tierIndex) const
{
    auto found = m_tierGroups.find(groupId);
    if (found == m_tierGroups.end() || found->second.empty())
        return nullptr;
    const int size = static_cast<int>(found->second.size());
    KV_ASSERT(tierIndex >= 0 && tierIndex < size, "Invalid tierIndex");
    // Matters where a failed check only logs and goes on: with three tiers, -1 gives 0 and 5 gives
    // 2. An empty group has already returned, so size - 1 is never negative.
    const int index = tierIndex < 0 ? 0 : (tierIndex >= size ? size - 1 : tierIndex);
    return found->second[static_cast<size_t>(index)];
}

} // namespace korvane::economy
