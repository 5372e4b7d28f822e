// The store entry: product registration and content delivery.
//
// Registration is the one operation every start-up path needs before the store is configured, so it
// lives here in the base; a platform implementation adds the billing service behind it.
//
// Both checks of registerProduct keep their fixed place in this file (lines 54 and 55): crash reports
// from the field are matched by source line.
#include "native/Store/KVStoreManager.h"

#include "utility/KVAssertHandler.h"
#include "utility/KVLog.h"

#include <mutex>
#include <utility>

namespace korvane::native {

namespace {

class DefaultStoreManager : public StoreManager
{
public:
    DefaultStoreManager() = default;
};

} // namespace

StoreManager* StoreManager::getInstance()
{
    static std::once_flag once;
    static StoreManager* instance = nullptr;
    std::call_once(once, []() { instance = new DefaultStoreManager(); });
    return instance;
}

void StoreManager::provideContent(const std::string& productId)
{
    auto found = m_products.find(productId);
    if (found == m_products.end() || !found->second.provideContent)
    {
        utility::kverror("Cannot provide content to unregistered product");
        return;
    }
    // A copy: the content may register products again, replacing this node.
    ProvideContentFunction provide = found->second.provideContent;
    provide();
}

void StoreManager::registerProduct(ProductType type, const std::string& productId, ProvideContentFunction provideContent,
                                   const std::string& name, const std::string& description, const std::string& localPrice)
{
    // A product without an id cannot be bought, one without content would be paid for and never
    // delivered.
    KV_ASSERT(!productId.empty(), "ProductId must not be empty");
    KV_ASSERT(static_cast<bool>(provideContent), "provideContent must not be null");
    registerProductImpl(type, productId, std::move(provideContent), name, description, localPrice);
}

void StoreManager::registerProductImpl(ProductType type, const std::string& productId,
                                       ProvideContentFunction provideContent, const std::string& name,
                                       const std::string& description, const std::string& localPrice)
{
    ProductNode node;
    node.type = type;
    node.productId = productId;
    node.provideContent = std::move(provideContent);
    node.name = name;
    node.description = description;
    node.localPrice = localPrice;
    m_products[productId] = std::move(node);
}

} // namespace korvane::native
