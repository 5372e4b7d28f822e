/*
 * Looks up the lives refill in the economy's transaction database and stops the production of
 * lives after one, keeping no state of its own.
 */
#include "game/Nodes/Modals/GZGetMoreLivesModal.h"

#include "economy/KVEconomy.h"
#include "economy/Transactions/KVTransactionDatabase.h"
#include "game/GZEconomy.h"
#include "game/GZResourceProducers.h"

namespace korvane::glazons {

std::shared_ptr<economy::Transaction> GetMoreLivesModal::getTransaction() const
{
    // The order matters: the instance is asked for its database only once the economy is up.
    if (!economy::Economy::isInitialized() || !economy::Economy::getInstance()->getTransactionDatabase())
        return nullptr;
    return economy::Economy::getInstance()->getTransactionDatabase()->getTransaction(
        Economy::s_levelBuyLivesTransactionId);
}

void GetMoreLivesModal::onLivesRefill()
{
    if (ResourceProducers* producers = ResourceProducers::peekInstance())
        producers->stopProducingLives();
}

} // namespace korvane::glazons
