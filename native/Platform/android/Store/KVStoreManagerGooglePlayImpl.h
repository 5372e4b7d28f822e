// The store over the Java store helper: products with the details the store reported, one purchase
// at a time, each order's content delivered once (recorded in the data store under a salted hash of
// the order id), delivered consumables consumed, and owned but undelivered orders restored.
#pragma once

#include "native/KVJavaCallbacks.h"
#include "native/Store/KVStoreManager.h"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace korvane::native {

class StoreManagerGooglePlayImpl : public StoreManager
{
public:
    static constexpr const char* kDataKeyVerifiedOrders = "iap/gp_verified_order_ids";

    // The order-id salt must stay the same for the life of an installation, or delivered orders are
    // delivered again. A store made without a salt takes the one set here once it is set; until then
    // it neither records nor delivers an order (the order stays owned and is reported again).
    static void setOrderIdSalt(const std::string& salt);
    static std::string orderIdSalt();

    explicit StoreManagerGooglePlayImpl(std::string orderIdSalt);
    ~StoreManagerGooglePlayImpl() override;

    bool configure() override;
    bool purchaseAvailable() override;
    void purchaseProduct(const std::string& productId, PurchaseCallback callback) override;
    bool restorePurchasesAvailable() override { return false; }
    void restorePurchases() override {}
    ProductInfo getProductInfo(const std::string& productId) override;
    bool isPurchasing() override { return m_purchasing; }
    void provideContent(const std::string& productId) override;

    // The Java side's reports.
    void onProductsRefreshDone(int count);
    void onProductRefreshed(const std::string& productId, const std::string& name, const std::string& description,
                            const std::string& localPrice, double price, double revenue,
                            const std::string& currencyCode);
    void onProductStockedNative(const std::string& productId, const std::string& orderId, void* purchase);
    void onProductPurchasedNative(const std::string& productId, const std::string& orderId, void* purchase);
    // An empty product id stands for the purchase last started.
    void onProductPurchaseFailedNative(const std::string& productId, const std::string& orderId, void* purchase,
                                       int error);
    void onProductPurchaseStartFailedNative(const std::string& productId, int error);

    std::string hashOrderId(const std::string& orderId) const;
    bool isContentProvided(const std::string& orderId) const;

protected:
    struct ProductNode
    {
        virtual ~ProductNode() = default;
        ProductType type = 0;
        std::string productId;
        ProvideContentFunction provideContent;
        std::string name;
        std::string description;
        std::string localPrice;
        double price = 0.0;
        double revenue = 0.0;
        std::string currencyCode;
        bool refreshed = false;
    };

    void refreshProductsImpl(bool flag) override;
    void registerProductImpl(ProductType type, const std::string& productId, ProvideContentFunction provideContent,
                             const std::string& name, const std::string& description,
                             const std::string& localPrice) override;

    ProductNode* getProductNode(const std::string& productId);
    void consumePurchase(const std::string& productId, void* purchase, bool stocked);
    void flagContentProvided(const std::string& orderId, bool value);
    bool isStockedOrder(const std::string& orderId) const;
    void forgetStockedOrder(const std::string& orderId);
    void invokeCallback(const std::string& productId, bool success, int error);
    // Whether orders can be keyed: takes the salt set since, if none was given; logs once when none is.
    bool hasOrderIdSalt();

private:
    class JavaReceiver;

    bool m_configured = false;
    bool m_purchasing = false;
    std::map<std::string, std::unique_ptr<ProductNode>> m_products;
    std::map<std::string, PurchaseCallback> m_pendingCallbacks;
    std::set<std::string> m_stockedOrders;
    std::string m_currentProductId;
    std::string m_orderIdSalt;
    bool m_saltErrorLogged = false;
    std::unique_ptr<JavaReceiver> m_javaReceiver;
};

} // namespace korvane::native
