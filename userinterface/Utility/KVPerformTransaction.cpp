/*
 * Puts an affordability check in front of a transaction and reports a refusal as a modal, or in
 * the log when there is no modal factory. performTransaction is that same check with a callback
 * that does the work. The callback runs synchronously, before the check returns.
 */
#include "userinterface/Utility/KVPerformTransaction.h"

#include "economy/KVEconomy.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Modals/Base/KVModalFactory.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "utility/KVLog.h"

namespace korvane::userinterface {

namespace {

ModalFactory* modalFactory()
{
    // Null here is what makes the callers fall back to the log.
    if (!UserInterfaceServiceLocator::isInitialized())
        return nullptr;
    return UserInterfaceServiceLocator::getInstance()->getModalFactory();
}

} // namespace

void checkCanPerformTransaction(const std::shared_ptr<economy::Transaction>& transaction,
                                const std::function<void()>& callback)
{
    ModalFactory* factory = modalFactory();
    if (!transaction)
    {
        if (factory != nullptr)
            ModalQueue::getInstance()->pushModal(factory->createGenericMessageModal(
                "Internal Error", "Transaction is null!\nThis should be fixed", "OK"));
        else
            utility::kverror("Transaction is null!");
        return;
    }
    // Until the economy is initialized, a transaction is refused in the same way as one that is
    // too expensive.
    economy::Economy* economy = economy::Economy::isInitialized() ? economy::Economy::getInstance() : nullptr;
    if (economy != nullptr && economy->getTransactionManager()->canPerform(transaction))
    {
        if (callback)
            callback();
        return;
    }
    if (factory != nullptr)
        ModalQueue::getInstance()->pushModal(factory->createCantAffordTransactionModal(transaction->getIncome()));
    else
        utility::kverror("Cannot afford transaction %s", transaction->getConcept().c_str());
}

void performTransaction(const std::shared_ptr<economy::Transaction>& transaction,
                        const std::function<void()>& completion)
{
    // The check reaches this callback only with an initialized economy and a non-null transaction,
    // so neither is tested again.
    checkCanPerformTransaction(transaction, [transaction, completion] {
        // The completion runs only when perform itself reports success.
        if (!economy::Economy::getInstance()->getTransactionManager()->perform(transaction))
            return;
        if (completion)
            completion();
    });
}

} // namespace korvane::userinterface
