// The checked way to perform a priced transaction from a button: performed (and the completion run)
// when the player can pay; otherwise the player is told, and the completion never runs.
#pragma once

#include "economy/Transactions/KVTransaction.h"

#include <functional>
#include <memory>

namespace korvane::userinterface {

// Runs the callback when the economy can perform the transaction.
void checkCanPerformTransaction(const std::shared_ptr<economy::Transaction>& transaction,
                                const std::function<void()>& callback);
// Performs the transaction when it can be performed, then runs the completion (when not empty).
void performTransaction(const std::shared_ptr<economy::Transaction>& transaction,
                        const std::function<void()>& completion);

} // namespace korvane::userinterface
