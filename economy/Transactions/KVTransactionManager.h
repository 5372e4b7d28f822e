// Performs transactions against the economy's storages: all of the income is taken, the outcome
// given, the event raised and the amounts saved, or nothing happens at all.
#pragma once

#include "economy/ResourceStorage/KVResourceStorage.h"
#include "economy/Transactions/KVTransaction.h"

#include <memory>

namespace korvane::economy {

class TransactionManager
{
public:
    explicit TransactionManager(std::weak_ptr<ResourceStorage> storage);
    virtual ~TransactionManager() = default;

    // Every income amount is held (each tested on its own); an empty income is always affordable.
    bool canPerform(const std::shared_ptr<Transaction>& transaction) const;
    // Whether it was performed. An outcome beyond the free space is cut to it.
    bool perform(const std::shared_ptr<Transaction>& transaction);
    // Raises the transaction event with the amounts as the transaction states them.
    void track(const std::shared_ptr<Transaction>& transaction);

private:
    std::weak_ptr<ResourceStorage> m_storage;
};

} // namespace korvane::economy
