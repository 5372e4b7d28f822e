#include "userinterface/Utility/KVPerformTransaction.h"

#include "economy/KVEconomy.h"
#include "utility/KVLog.h"

namespace korvane::userinterface {

void checkCanPerformTransaction(const std::shared_ptr<economy::Transaction>& transaction,
                                const std::function<void()>& callback)
{
    economy::Economy* economy = economy::Economy::getInstance();
    if (!transaction)
    {
        utility::kverror("Transaction is null!");
        return;
    }
    if (economy != nullptr && economy->getTransactionManager()->canPerform(transaction))
    {
        if (callback)
            callback();
        return;
    }
    utility::kvlog("Cannot afford the transaction %s", transaction->getConcept().c_str());
}

void performTransaction(const std::shared_ptr<economy::Transaction>& transaction,
                        const std::function<void()>& completion)
{
    checkCanPerformTransaction(transaction, [transaction, completion] {
        economy::Economy::getInstance()->getTransactionManager()->perform(transaction);
        if (completion)
            completion();
    });
}

} // namespace korvane::userinterface
