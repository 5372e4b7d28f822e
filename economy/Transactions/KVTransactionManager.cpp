/*
 * Turns a transaction into storage changes, then reports and saves them. perform asks canPerform
 * first, so a refusal changes no amount and raises no event. The storage is held weakly and locked
 * for each use, so once it is gone every exchange is refused.
 */
#include "economy/Transactions/KVTransactionManager.h"

#include "economy/KVEconomy.h"
#include "utility/KVEventDispatcher.h"

#include <utility>

namespace korvane::economy {

TransactionManager::TransactionManager(std::weak_ptr<ResourceStorage> storage)
    : m_storage(std::move(storage))
{
}

bool TransactionManager::canPerform(const std::shared_ptr<Transaction>& transaction) const
{
    std::shared_ptr<ResourceStorage> storage = m_storage.lock();
    if (!storage || !transaction)
        return false;
    for (const ResourceAmount& amount : transaction->getIncome())
        if (!storage->has(amount))
            return false;
    return true;
}

bool TransactionManager::perform(const std::shared_ptr<Transaction>& transaction)
{
    std::shared_ptr<ResourceStorage> storage = m_storage.lock();
    if (!storage || !canPerform(transaction))
        return false;
    // Income goes first to make room: with 10 of 10 held, paying 4 and getting 3 of the same
    // resource ends at 9, while adding first would cut the 3 away and end at 6.
    for (const ResourceAmount& amount : transaction->getIncome())
        storage->substract(amount);
    for (const ResourceAmount& amount : transaction->getOutcome())
        storage->add(amount);
    track(transaction);
    // Without an economy the exchange still stands and counts as performed; only the save is
    // skipped.
    if (Economy::isInitialized())
        Economy::getInstance()->saveResources();
    return true;
}

void TransactionManager::track(const std::shared_ptr<Transaction>& transaction)
{
    if (!transaction)
        return;
    data::Value payload(data::Value::kMap);
    payload[Economy::kEventParamTransactionConcept] = transaction->getConcept();
    payload[Economy::kEventParamResourcesSubtracted] = getValueFromPrice(transaction->getIncome());
    payload[Economy::kEventParamResourcesAdded] = getValueFromPrice(transaction->getOutcome());
    payload[Economy::kEventParamTransactionType] = static_cast<int>(transaction->getType());
    utility::EventDispatcher::getInstance()->notify(Economy::kEventKeyEconomyTransaction, std::move(payload));
}

} // namespace korvane::economy
