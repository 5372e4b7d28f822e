/*
 * Keeps two fixed product tables and hands both to the store in one pass. A currency pack takes
 * two steps: its content text becomes a purchase transaction filed under the product id, and the
 * economy then registers the product together with that transaction. A sale bypasses the economy
 * and goes to the store manager with a callback that does nothing. The economy must be initialized
 * before registerAll runs, or neither table is registered.
 */
#include "game/GZStoreProducts.h"

#include "economy/KVEconomy.h"
#include "economy/Transactions/KVTransactionDatabase.h"
#include "native/Store/KVStoreManager.h"
#include "utility/KVLog.h"

namespace korvane::glazons {

namespace {

// Every product the game registers is consumable.
constexpr native::StoreManager::ProductType kConsumable = 0;

} // namespace

const std::vector<StoreProducts::Product>& StoreProducts::currencyPacks()
{
    // Allocated on the first call and never freed, so the returned reference stays valid for the
    // rest of the process, static destruction included. The ids here must keep matching
    // kCurrencyPackPrefix plus the pack number, because currencyPackId builds them without
    // consulting this table.
    static const std::vector<Product>* packs = new std::vector<Product>{
        {"com.korvane.glazons.inapp.currencypack1", "goldenGlazons:24", "24 Golden Glazons", "$0.99"},
        {"com.korvane.glazons.inapp.currencypack2", "goldenGlazons:125", "125 Golden Glazons", "$4.99"},
        {"com.korvane.glazons.inapp.currencypack3", "goldenGlazons:300", "300 Golden Glazons", "$9.99"},
        {"com.korvane.glazons.inapp.currencypack4", "goldenGlazons:850", "850 Golden Glazons", "$20.99"},
        {"com.korvane.glazons.inapp.currencypack5", "goldenGlazons:1750", "1750 Golden Glazons", "$39.99"},
    };
    return *packs;
}

const std::vector<StoreProducts::Product>& StoreProducts::sales()
{
    static const std::vector<Product>* list = new std::vector<Product>{
        {"com.korvane.glazons.inapp.sale099", "", "Sale 1", "$0.99"},
        {"com.korvane.glazons.inapp.sale299", "", "Sale 2", "$2.99"},
        {"com.korvane.glazons.inapp.sale399", "", "Sale 3", "$3.99"},
        {"com.korvane.glazons.inapp.sale499", "", "Sale 4", "$4.99"},
        {"com.korvane.glazons.inapp.sale999", "", "Sale 5", "$9.99"},
        {"com.korvane.glazons.inapp.sale1999", "", "Sale 6", "$19.99"},
        {"com.korvane.glazons.inapp.sale2999", "", "Sale 7", "$29.99"},
    };
    return *list;
}

std::string StoreProducts::currencyPackId(int number)
{
    // The number is not checked against the table: 3 gives the id of the 300 pack, while 6 gives
    // an id that no pack has.
    return kCurrencyPackPrefix + std::to_string(number);
}

void StoreProducts::registerAll()
{
    if (!economy::Economy::isInitialized())
    {
        utility::kverror("The store products need the economy");
        return;
    }
    economy::Economy* economy = economy::Economy::getInstance();
    for (const Product& pack : currencyPacks())
    {
        // The transaction has to exist before registerIap, which takes it as an argument. Its
        // first price is left empty and the second is parsed from the content, so pack 2 carries
        // 125 goldenGlazons.
        auto transaction = economy->getTransactionDatabase()->addTransaction(
            pack.id, pack.id, economy::Price(), economy->priceFromString(pack.content), economy::TransactionType::Purchase);
        economy->registerIap(kConsumable, pack.id, transaction, pack.title, pack.title, pack.price);
    }
    // What a sale gives comes with the live event that offers it, not with the product.
    for (const Product& sale : sales())
        native::StoreManager::getInstance()->registerProduct(kConsumable, sale.id, []() {}, sale.title, sale.title,
                                                             sale.price);
}

} // namespace korvane::glazons
