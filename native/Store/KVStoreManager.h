// The entry to the in-app store for every caller: the registered products with their store details,
// one purchase at a time, and the store's events. The platform's billing lives on the Java side;
// StoreManagerGooglePlayImpl is the implementation that talks to it.
#pragma once

#include "utility/KVCallbackFunction.h"

#include <functional>
#include <string>

namespace korvane::native {

extern const std::string __nothingString;

class StoreManager
{
public:
    // 0 is consumable (every product the game registers); any other value is never consumed.
    using ProductType = int;
    using ProvideContentFunction = std::function<void()>;

    // Passed as an integer: codes the Java side reports are passed on unchanged.
    enum Error : int
    {
        ErrorNone = 0,
        ErrorNotSupported = 1,
        ErrorAlreadyPurchasing = 3,
        ErrorProductNotRegistered = 4,
        ErrorNoInternet = 5,
        ErrorProductNotRefreshed = 6,
        ErrorMissingJavaMethod = 10,
    };

    using PurchaseCallback = utility::CallbackFunction<void(bool, int)>;

    struct ProductInfo
    {
        std::string name;
        std::string description;
        std::string localPrice;
        double price = 0.0;
        double revenue = 0.0;
        std::string currencyCode;

        // A diagnostic text; both numbers with three significant digits.
        std::string asString() const;
    };

    static const std::string kEventKeyProductsRefreshed;
    static const std::string kEventKeyPurchaseCompleted;
    static const std::string kEventKeyPurchaseRestored;
    static const std::string kEventKeyPurchaseDeferred;

    // Created on first use (the Java store implementation) and kept for the process.
    static StoreManager* getInstance();

    virtual bool configure() = 0;
    virtual bool purchaseAvailable() = 0;
    // The callback gets (success, error code).
    virtual void purchaseProduct(const std::string& productId, PurchaseCallback callback) = 0;
    virtual bool restorePurchasesAvailable() = 0;
    virtual void restorePurchases() = 0;
    virtual ProductInfo getProductInfo(const std::string& productId) = 0;
    virtual bool isPurchasing() = 0;
    virtual ~StoreManager() = default;

    void refreshProducts(bool flag);

    // The texts are shown until the store reports its own. A later registration of the same id
    // replaces the earlier one.
    void registerProduct(ProductType type, const std::string& productId, ProvideContentFunction provideContent,
                         const std::string& name, const std::string& description, const std::string& localPrice);

    // Delivers the content of a bought product; an unregistered id is logged and ignored.
    virtual void provideContent(const std::string& productId) = 0;

    // Whether the store has reported the products' details, so that store prices can be shown.
    bool productsRefreshed = false;

protected:
    StoreManager() = default;

    virtual void refreshProductsImpl(bool flag) = 0;
    virtual void registerProductImpl(ProductType type, const std::string& productId,
                                     ProvideContentFunction provideContent, const std::string& name,
                                     const std::string& description, const std::string& localPrice) = 0;
};

} // namespace korvane::native
