// The checked way to perform a priced transaction from a button: the dialog that says why not when
// it cannot be done, otherwise the step that was asked for.
#pragma once

#include "economy/Transactions/KVTransaction.h"

#include <functional>
#include <memory>

namespace korvane::userinterface {

// Runs the callback when the transaction can be afforded. A null transaction pushes the "Internal
// Error" message; an unaffordable one pushes the cannot-afford dialog for its income. The callback
// then never runs.
void checkCanPerformTransaction(const std::shared_ptr<economy::Transaction>& transaction,
                                const std::function<void()>& callback);
// As above, performing the transaction and then calling the completion.
void performTransaction(const std::shared_ptr<economy::Transaction>& transaction,
                        const std::function<void()>& completion);

} // namespace korvane::userinterface
