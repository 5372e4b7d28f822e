// The economy singleton: the player's storages behind their facade, the transaction manager and the
// database of named transactions; it saves every amount after each transaction and reads price texts.
#pragma once

#include "data/KVValue.h"
#include "economy/ResourceStorage/KVCompositeResourceStorage.h"
#include "economy/ResourceStorage/KVResourceAmount.h"
#include "economy/ResourceStorage/KVResourceStorageFacade.h"
#include "economy/Transactions/KVTransaction.h"
#include "economy/Transactions/KVTransactionDatabase.h"
#include "economy/Transactions/KVTransactionManager.h"
#include "utility/KVEventListenerList.h"

#include <map>
#include <memory>
#include <string>

namespace korvane::economy {

class Economy
{
public:
    static const std::string kEventKeyEconomyTransaction;
    static const std::string kEventKeyResourceAmountUpdated;
    static const std::string kEventParamTransactionConcept;
    static const std::string kEventParamResourcesSubtracted;
    static const std::string kEventParamResourcesAdded;
    static const std::string kEventParamTransactionType;
    static const std::string kEventParamResourceId;
    static const std::string kEventParamResourceAmount;
    // The data-store key under which every amount is saved.
    static const std::string kDataKeyResources;

    static void init();
    // Null (after the check) before init.
    static Economy* getInstance();
    static void destroy();
    // Whether init was called (and destroy not since); asks without the check of getInstance.
    static bool isInitialized() { return s_instance != nullptr; }

    std::shared_ptr<ResourceStorageFacade> getResourceStorage() const { return m_facade; }
    std::shared_ptr<TransactionManager> getTransactionManager() const { return m_transactionManager; }
    std::shared_ptr<TransactionDatabase> getTransactionDatabase() const { return m_transactionDatabase; }

    // Adds the saved amounts, or the given defaults when nothing was ever saved.
    void addResourcesFromSavedData(const data::Value& defaults);
    void substractAllSavedResources();
    // Takes the changes a sync brought into the stored amounts: a stored amount other than the one the
    // economy last saved or read was changed by the server's copy that a sync merged into the store,
    // and the held amount moves by as much (it is then what the server holds, plus whatever the
    // player got since the last save). Called on the data store's kEventKeySyncClientUpdated and
    // before every save, so that a save made by another listener of that event does not write over
    // the server's amounts first. A stored amount that is no count, below 0 or above the capacity is not taken.
    void takeSyncedResources();
    // Stores every held amount (after taking what a sync brought) and waits until the save file is
    // written.
    void saveResources();

    // Reads one "id:count" item from position on; see priceFromString.
    ResourceAmount getResourceFromString(const std::string& text, size_t& position) const;
    // Items "id:count" joined by ","; unknown ids and malformed counts are skipped.
    Price priceFromString(const std::string& text) const;
    ResourceAmount resourceAmountFromValue(const data::Value& value) const;
    Price priceFromValue(const data::Value& value) const;

    // Registers a store product whose completed purchase performs the transaction.
    void registerIap(int productType, const std::string& productId, const std::shared_ptr<Transaction>& transaction,
                     const std::string& name, const std::string& description, const std::string& localPrice);

private:
    Economy();
    // The saved amount of a resource when it is usable (a count from 0 to its capacity); an unusable
    // one is reported to the store.
    bool usableSavedAmount(const Resource& resource, int& amount) const;
    // Notes the stored amounts as the economy's own (after a load or a save).
    void noteStoredAmounts();

    static Economy* s_instance;

    std::shared_ptr<CompositeResourceStorage> m_storage;
    std::shared_ptr<ResourceStorageFacade> m_facade;
    std::shared_ptr<TransactionManager> m_transactionManager;
    std::shared_ptr<TransactionDatabase> m_transactionDatabase;
    utility::EventListenerList m_listeners;
    // The stored amounts as the economy last read or saved them, by resource id.
    std::map<std::string, int> m_storedAmounts;
};

// True when every count is 0, also for an empty price.
bool isFree(const Price& price);
// The list of the amounts' Value forms, in price order.
data::Value getValueFromPrice(const Price& price);

} // namespace korvane::economy
