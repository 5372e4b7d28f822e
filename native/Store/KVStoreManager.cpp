// The store entry: the store's events, registration checks and the product info text.
//
// Both checks of registerProduct keep their fixed place in this file (lines 54 and 55): crash reports
// from the field are matched by source line.
#include "native/Store/KVStoreManager.h"

#include "native/Platform/android/Store/KVStoreManagerGooglePlayImpl.h"
#include "utility/KVAssertHandler.h"
#include "utility/KVLog.h"

#include <mutex>
#include <sstream>
#include <utility>

namespace korvane::native {

const std::string __nothingString;

const std::string StoreManager::kEventKeyProductsRefreshed = "kEventKeyProductsRefreshed";
const std::string StoreManager::kEventKeyPurchaseCompleted = "kEventKeyPurchaseCompleted";
const std::string StoreManager::kEventKeyPurchaseRestored = "kEventKeyPurchaseRestored";
const std::string StoreManager::kEventKeyPurchaseDeferred = "kEventKeyPurchaseDeferred";

StoreManager* StoreManager::getInstance()
{
    static std::once_flag once;
    static StoreManager* instance = nullptr;
    std::call_once(once, []() { instance = new StoreManagerGooglePlayImpl(StoreManagerGooglePlayImpl::orderIdSalt()); });
    return instance;
}

void StoreManager::refreshProducts(bool flag)
{
    refreshProductsImpl(flag);
}

std::string StoreManager::ProductInfo::asString() const
{
    std::ostringstream out;
    out.precision(3);
    out << "name=" << name << ", " << "desc=" << description << ", " << "localPrice=" << localPrice << ", "
        << "price=" << price << ", " << "revenue=" << revenue << " ," << "currencyCode=" << currencyCode;
    return out.str();
}

// Registration is checked here, once for every implementation: a product registered with a fault
// would only show when it is bought, by a paying player.
// (The two checks below keep their lines; see the top of the file.)
void StoreManager::registerProduct(ProductType type, const std::string& productId, ProvideContentFunction provideContent,
                                   const std::string& name, const std::string& description, const std::string& localPrice)
{
    // A product without an id cannot be bought, one without content would be paid for and never
    // delivered.
    KV_ASSERT(!productId.empty(), "ProductId must not be empty");
    KV_ASSERT(static_cast<bool>(provideContent), "provideContent must not be null");
    registerProductImpl(type, productId, std::move(provideContent), name, description, localPrice);
}

} // namespace korvane::native
