/*
 * Sells products through the Java store helper: requests go out through GooglePlayHelper, and
 * reports come back through JavaReceiver to the on... methods. Products are registered first,
 * configure then starts a refresh, and purchaseProduct accepts a product only once its refresh
 * report has marked it. New and stocked orders share one path: record the hashed order id, deliver
 * the content, consume, then notify. m_purchasing, m_pendingCallbacks and m_currentProductId carry
 * the running purchase from its start to its report, while m_stockedOrders tells restored orders
 * apart from it.
 */
#include "native/Platform/android/Store/KVStoreManagerGooglePlayImpl.h"

#include "data/KVDataManager.h"
#include "data/KVValue.h"
#include "native/Platform/android/Store/KVGooglePlayHelper.h"
#include "utility/KVAssertHandler.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVLog.h"
#include "utility/KVSha1.h"

#include <mutex>
#include <utility>

namespace korvane::native {

namespace {

// Guards g_orderIdSalt. The getter returns a copy made under the lock, so no caller keeps a
// reference to a string that another thread may be replacing.
std::mutex g_saltMutex;
std::string g_orderIdSalt;

// Each name is checked with hasMethod before the matching helper call, and is printed in the error
// when the method is missing.
const char* const kRegisterProduct = "registerProductStatic";
const char* const kIsPurchaseAvailable = "isPurchaseAvailableStatic";
const char* const kPurchaseProduct = "purchaseProductStatic";
const char* const kConsumePurchase = "consumePurchaseStatic";

} // namespace

// Takes the store helper's reports for this store.
class StoreManagerGooglePlayImpl::JavaReceiver : public JavaCallbacks
{
public:
    // The store owns this receiver through m_javaReceiver, so the reference cannot outlive the
    // store.
    explicit JavaReceiver(StoreManagerGooglePlayImpl& store) : m_store(store) {}

    void productsRefreshDone(int count) override { m_store.onProductsRefreshDone(count); }
    void productRefreshed(const std::string& productId, const std::string& title, const std::string& description,
                          const std::string& localPrice, double price, double revenue,
                          const std::string& currencyCode) override
    {
        m_store.onProductRefreshed(productId, title, description, localPrice, price, revenue, currencyCode);
    }
    void productStocked(const std::string& productId, const std::string& orderId, void* purchase) override
    {
        m_store.onProductStockedNative(productId, orderId, purchase);
    }
    void productPurchased(const std::string& productId, const std::string& orderId, void* purchase) override
    {
        m_store.onProductPurchasedNative(productId, orderId, purchase);
    }
    void productPurchaseFailed(const std::string& productId, const std::string& orderId, void* purchase,
                               int error) override
    {
        m_store.onProductPurchaseFailedNative(productId, orderId, purchase, error);
    }
    void productPurchaseStartFailed(const std::string& productId, int error) override
    {
        m_store.onProductPurchaseStartFailedNative(productId, error);
    }

private:
    StoreManagerGooglePlayImpl& m_store;
};

// Changes the shared salt only. A store that already holds a non-empty salt keeps its own, since
// hasOrderIdSalt reads this one only while m_orderIdSalt is empty.
void StoreManagerGooglePlayImpl::setOrderIdSalt(const std::string& salt)
{
    std::lock_guard<std::mutex> lock(g_saltMutex);
    g_orderIdSalt = salt;
}

std::string StoreManagerGooglePlayImpl::orderIdSalt()
{
    std::lock_guard<std::mutex> lock(g_saltMutex);
    return g_orderIdSalt;
}

StoreManagerGooglePlayImpl::StoreManagerGooglePlayImpl(std::string orderIdSalt)
    : m_orderIdSalt(std::move(orderIdSalt)), m_javaReceiver(std::make_unique<JavaReceiver>(*this))
{
    // The receiver is installed as a raw pointer while this store keeps ownership, so the
    // destructor has to take it out again.
    JavaCallbacks::installStoreReceiver(m_javaReceiver.get());
}

StoreManagerGooglePlayImpl::~StoreManagerGooglePlayImpl()
{
    // Clears the slot only if it still holds this store's receiver; a store made later may have
    // installed its own, which must stay.
    if (JavaCallbacks::storeReceiver() == m_javaReceiver.get())
        JavaCallbacks::installStoreReceiver(nullptr);
}

bool StoreManagerGooglePlayImpl::configure()
{
    // From here on registerProductImpl asserts. The result is true whatever the refresh brings,
    // because its outcome is reported separately through onProductsRefreshDone.
    m_configured = true;
    refreshProducts(false);
    return true;
}

void StoreManagerGooglePlayImpl::refreshProductsImpl(bool flag)
{
    GooglePlayHelper::get().refreshProducts(flag);
}

bool StoreManagerGooglePlayImpl::purchaseAvailable()
{
    // The method is looked up before it is called, so a missing one is logged and not mistaken for
    // a store that answered no.
    GooglePlayHelper& helper = GooglePlayHelper::get();
    if (!helper.hasMethod(kIsPurchaseAvailable))
    {
        // Without any Java side nothing is missing: that was said once already.
        if (!helper.isJavaSideAbsent())
            utility::kverror("Missing JNI method %s", kIsPurchaseAvailable);
        return false;
    }
    return helper.isPurchaseAvailable();
}

bool StoreManagerGooglePlayImpl::hasOrderIdSalt()
{
    // Once a salt has been taken it is not read again, so all order ids hashed by this store
    // object use the same one.
    if (m_orderIdSalt.empty())
        m_orderIdSalt = orderIdSalt();
    if (!m_orderIdSalt.empty())
        return true;
    if (!m_saltErrorLogged)
    {
        m_saltErrorLogged = true;
        utility::kverror("The store has no order-id salt: no order is recorded or delivered until it is set");
    }
    return false;
}

// Every refusal calls the callback at once, before this method returns, and leaves the state of a
// running purchase untouched. The callback is kept for a later report only after all the checks
// have passed.
void StoreManagerGooglePlayImpl::purchaseProduct(const std::string& productId, PurchaseCallback callback)
{
    // A paid order that could not be recorded would be delivered again at every start.
    if (!hasOrderIdSalt())
    {
        callback(false, ErrorNotSupported);
        return;
    }
    ProductNode* node = getProductNode(productId);
    if (node == nullptr)
    {
        utility::kverror("Cannot purchase unregistered product");
        callback(false, ErrorProductNotRegistered);
        return;
    }
    if (m_purchasing)
    {
        utility::kvwarn("Cannot purchase more than one item at a time");
        callback(false, ErrorAlreadyPurchasing);
        return;
    }
    if (!node->refreshed)
    {
        utility::kvwarn("Product needs to be refreshed before purchasing");
        // The refused attempt starts a refresh itself, so a later attempt can pass once
        // onProductRefreshed has marked the product.
        refreshProducts(false);
        callback(false, ErrorProductNotRefreshed);
        return;
    }
    if (!purchaseAvailable())
    {
        utility::kverror("Purchase operation is not supported");
        callback(false, ErrorNotSupported);
        return;
    }
    GooglePlayHelper& helper = GooglePlayHelper::get();
    if (!helper.isNetworkAvailable())
    {
        utility::kvwarn("Cannot purchase without an internet connection");
        callback(false, ErrorNoInternet);
        return;
    }
    if (!helper.hasMethod(kPurchaseProduct))
    {
        // Without any Java side nothing is missing: that was said once already.
        if (!helper.isJavaSideAbsent())
            utility::kverror("Missing JNI method %s", kPurchaseProduct);
        callback(false, ErrorMissingJavaMethod);
        return;
    }
    // The state is set before the helper is called, because a report that arrives during the call
    // must find the callback. Set afterwards, m_purchasing would stay true for a purchase already
    // over, and later ones would be refused.
    m_pendingCallbacks[productId] = std::move(callback);
    m_currentProductId = productId;
    m_purchasing = true;
    helper.purchaseProduct(productId);
}

// Returns a copy. Before the first refresh it holds the texts given at registration, with price
// and revenue at 0.0; an unregistered product gives a default ProductInfo.
StoreManager::ProductInfo StoreManagerGooglePlayImpl::getProductInfo(const std::string& productId)
{
    ProductNode* node = getProductNode(productId);
    if (node == nullptr)
    {
        utility::kvwarn("Attempting to get product info for an unregistered product: %s", productId.c_str());
        return ProductInfo();
    }
    ProductInfo info;
    info.name = node->name;
    info.description = node->description;
    info.localPrice = node->localPrice;
    info.price = node->price;
    info.revenue = node->revenue;
    info.currencyCode = node->currencyCode;
    return info;
}

// The node stays owned by m_products. The pointer is valid until the same id is registered again,
// which destroys the old node.
StoreManagerGooglePlayImpl::ProductNode* StoreManagerGooglePlayImpl::getProductNode(const std::string& productId)
{
    auto found = m_products.find(productId);
    return found != m_products.end() ? found->second.get() : nullptr;
}

// Neither looks at nor writes an order record, so each direct call delivers the content again; the
// check for one delivery per order is in onProductPurchasedNative.
void StoreManagerGooglePlayImpl::provideContent(const std::string& productId)
{
    ProductNode* node = getProductNode(productId);
    if (node == nullptr || !node->provideContent)
    {
        utility::kverror("Cannot provide content to unregistered product");
        return;
    }
    // A copy: the content may register products again, replacing this node.
    ProvideContentFunction provide = node->provideContent;
    provide();
}

void StoreManagerGooglePlayImpl::consumePurchase(const std::string& productId, void* purchase, bool stocked)
{
    ProductNode* node = getProductNode(productId);
    if (node == nullptr)
    {
        utility::kvwarn("Attempting to consume unregistered product: %s", productId.c_str());
        return;
    }
    // Only type 0 is consumed. A product of another type stays owned, and its purchase is not
    // handed to the helper's consume method.
    if (node->type != 0)
    {
        utility::kvdebug("Not consuming non-consumable product: %s", productId.c_str());
        return;
    }
    GooglePlayHelper& helper = GooglePlayHelper::get();
    if (!helper.hasMethod(kConsumePurchase))
    {
        // Without any Java side nothing is missing: that was said once already.
        if (!helper.isJavaSideAbsent())
            utility::kverror("Missing JNI method %s", kConsumePurchase);
        return;
    }
    helper.consumePurchase(stocked, purchase);
}

void StoreManagerGooglePlayImpl::registerProductImpl(ProductType type, const std::string& productId,
                                                     ProvideContentFunction provideContent, const std::string& name,
                                                     const std::string& description, const std::string& localPrice)
{
    KV_ASSERT(!m_configured, "Products should be registered before configuration");
    // Registering an id again replaces its node, so refreshed falls back to false and the product
    // needs another refresh before it can be bought.
    auto node = std::make_unique<ProductNode>();
    node->type = type;
    node->productId = productId;
    node->provideContent = std::move(provideContent);
    node->name = name;
    node->description = description;
    node->localPrice = localPrice;
    // Stored before the Java method is checked, so the product is known here even when it cannot
    // be registered on the Java side.
    m_products[productId] = std::move(node);

    GooglePlayHelper& helper = GooglePlayHelper::get();
    if (!helper.hasMethod(kRegisterProduct))
    {
        // Without any Java side nothing is missing: that was said once already.
        if (!helper.isJavaSideAbsent())
            utility::kverror("Missing JNI method %s", kRegisterProduct);
        return;
    }
    helper.registerProduct(productId);
}

// The salt is appended to the id: order "A1" with salt "xy" hashes "A1xy". The purchase reports
// check hasOrderIdSalt first, because a record keyed without a salt would not be found again once
// one is set.
std::string StoreManagerGooglePlayImpl::hashOrderId(const std::string& orderId) const
{
    utility::Sha1 digest;
    digest.update(orderId + m_orderIdSalt);
    return digest.final();
}

bool StoreManagerGooglePlayImpl::isContentProvided(const std::string& orderId) const
{
    // The key is kDataKeyVerifiedOrders, a slash and the hash. flagContentProvided must build it
    // the same way, or delivered orders would look new.
    const data::Value& record =
        data::DataManager::getInstance()->getValue(std::string(kDataKeyVerifiedOrders) + "/" + hashOrderId(orderId));
    // Only a stored boolean counts.
    return record.getType() == data::Value::kBool && record.asBool();
}

void StoreManagerGooglePlayImpl::flagContentProvided(const std::string& orderId, bool value)
{
    data::DataManager::getInstance()->setBool(std::string(kDataKeyVerifiedOrders) + "/" + hashOrderId(orderId), value);
}

bool StoreManagerGooglePlayImpl::isStockedOrder(const std::string& orderId) const
{
    return m_stockedOrders.count(orderId) != 0;
}

// Erasing an id that is not in the set does nothing, so callers need not check first.
void StoreManagerGooglePlayImpl::forgetStockedOrder(const std::string& orderId)
{
    m_stockedOrders.erase(orderId);
}

void StoreManagerGooglePlayImpl::invokeCallback(const std::string& productId, bool success, int error)
{
    auto found = m_pendingCallbacks.find(productId);
    if (found == m_pendingCallbacks.end())
        return;
    // The callback is moved out and its entry erased before it runs, so a second report for the
    // product finds nothing and the callback runs at most once. No iterator is used after outside
    // code has run.
    PurchaseCallback callback = std::move(found->second);
    m_pendingCallbacks.erase(found);
    callback(success, error);
}

void StoreManagerGooglePlayImpl::onProductPurchasedNative(const std::string& productId, const std::string& orderId,
                                                          void* purchase)
{
    // Without the salt the order cannot be keyed: it is neither delivered nor consumed, so the
    // store reports it again once the salt is there.
    if (!hasOrderIdSalt())
    {
        // A stocked order belongs to no running purchase, so only a fresh one fails its callback
        // and ends the purchase.
        if (!isStockedOrder(orderId))
        {
            invokeCallback(productId, false, ErrorNotSupported);
            m_purchasing = false;
        }
        forgetStockedOrder(orderId);
        return;
    }
    // The record goes first: content given and then lost to a crash must not be given again.
    if (!isContentProvided(orderId))
    {
        flagContentProvided(orderId, true);
        provideContent(productId);
    }
    consumePurchase(productId, purchase, false);

    utility::EventDispatcher* events = utility::EventDispatcher::getInstance();
    // A stocked order is announced as restored and returns here, before the callback and
    // m_purchasing are touched, so a purchase running meanwhile keeps waiting for its own report.
    if (isStockedOrder(orderId))
    {
        events->notify(kEventKeyPurchaseRestored, data::Value(productId));
        forgetStockedOrder(orderId);
        return;
    }
    invokeCallback(productId, true, ErrorNone);
    utility::kvdebug("Product purchase success: %s", productId.c_str());
    // Cleared before the completed event goes out, so that a listener can start the next purchase.
    m_purchasing = false;
    data::Value payload(data::Value::kMap);
    payload["productId"] = productId;
    payload["receiptId"] = orderId;
    events->notify(kEventKeyPurchaseCompleted, payload);
}

void StoreManagerGooglePlayImpl::onProductStockedNative(const std::string& productId, const std::string& orderId,
                                                        void* purchase)
{
    if (!hasOrderIdSalt())
        return;
    // Delivered earlier but still owned: only the consumption is left to do, so no content is
    // given and no event is sent.
    if (isContentProvided(orderId))
    {
        consumePurchase(productId, purchase, true);
        return;
    }
    // The id must be in the set before the call below, which uses it to choose the restored event
    // over the purchase callback and then removes it.
    m_stockedOrders.insert(orderId);
    onProductPurchasedNative(productId, orderId, purchase);
}

void StoreManagerGooglePlayImpl::onProductPurchaseFailedNative(const std::string& productId,
                                                               const std::string& orderId, void*, int error)
{
    // With an empty id and "gems" as the product last started, the callback of "gems" is the one
    // called. One name is enough because only one purchase runs at a time.
    std::string product = productId.empty() ? m_currentProductId : productId;
    // A failed stocked order is only forgotten, as no caller waits for it. A report without an
    // order id is taken as the running purchase.
    if (!orderId.empty() && isStockedOrder(orderId))
        forgetStockedOrder(orderId);
    else
        invokeCallback(product, false, error);
    utility::kvdebug("Product purchase failed: %s", product.c_str());
    m_purchasing = false;
}

// This report carries no order id, so there is no stocked order to look for and the waiting
// callback is always tried.
void StoreManagerGooglePlayImpl::onProductPurchaseStartFailedNative(const std::string& productId, int error)
{
    std::string product = productId.empty() ? m_currentProductId : productId;
    invokeCallback(product, false, error);
    utility::kvdebug("Product purchase failed: %s", product.c_str());
    m_purchasing = false;
}

void StoreManagerGooglePlayImpl::onProductsRefreshDone(int count)
{
    // A count of 0 or less sends no event and leaves productsRefreshed as it was, so an earlier
    // successful refresh still counts.
    if (count < 1)
        return;
    productsRefreshed = true;
    utility::EventDispatcher::getInstance()->notify(kEventKeyProductsRefreshed);
}

void StoreManagerGooglePlayImpl::onProductRefreshed(const std::string& productId, const std::string& name,
                                                    const std::string& description, const std::string& localPrice,
                                                    double price, double revenue, const std::string& currencyCode)
{
    // The store's details overwrite those given at registration, and refreshed opens the product
    // to purchaseProduct. A report for an unregistered id changes nothing and is only logged.
    ProductNode* node = getProductNode(productId);
    if (node != nullptr)
    {
        node->name = name;
        node->description = description;
        node->localPrice = localPrice;
        node->price = price;
        node->revenue = revenue;
        node->currencyCode = currencyCode;
        node->refreshed = true;
    }
    utility::kvdebug("Product refreshed: %s", productId.c_str());
}

} // namespace korvane::native
