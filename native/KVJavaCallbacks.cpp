#include "native/KVJavaCallbacks.h"

#include "data/KVValue.h"

#include <atomic>

namespace korvane::native
{

namespace
{
std::atomic<JavaCallbacks*> g_installed{nullptr};
std::atomic<JavaCallbacks*> g_session{nullptr};
std::atomic<JavaCallbacks*> g_store{nullptr};

// The area receiver, unless it is the caller itself (an area receiver that does not override a call
// of its own area ends in the base, which must not call it again).
JavaCallbacks* areaReceiver(const std::atomic<JavaCallbacks*>& slot, const JavaCallbacks* caller)
{
    JavaCallbacks* receiver = slot.load();
    return receiver != caller ? receiver : nullptr;
}
}

JavaCallbacks& JavaCallbacks::get()
{
    static JavaCallbacks dropping;
    JavaCallbacks* installed = g_installed.load();
    return installed != nullptr ? *installed : dropping;
}

void JavaCallbacks::install(JavaCallbacks* receiver)
{
    g_installed.store(receiver);
}

void JavaCallbacks::installSessionReceiver(JavaCallbacks* receiver)
{
    g_session.store(receiver);
}

JavaCallbacks* JavaCallbacks::sessionReceiver()
{
    return g_session.load();
}

void JavaCallbacks::installStoreReceiver(JavaCallbacks* receiver)
{
    g_store.store(receiver);
}

JavaCallbacks* JavaCallbacks::storeReceiver()
{
    return g_store.load();
}

void JavaCallbacks::networkStateChanged(bool connected)
{
    if (JavaCallbacks* receiver = areaReceiver(g_session, this))
        receiver->networkStateChanged(connected);
}
void JavaCallbacks::pushTokenRegistered()
{
    if (JavaCallbacks* receiver = areaReceiver(g_session, this))
        receiver->pushTokenRegistered();
}
void JavaCallbacks::pushDeepLink(const std::string&) {}
void JavaCallbacks::didCompleteIncentivizedVideo(bool, int) {}
void JavaCallbacks::connectToNetworkCompleted(int, bool, bool) {}
void JavaCallbacks::disconnectFromNetworkCompleted(int, bool) {}
void JavaCallbacks::postCompleted(int, int, bool) {}
void JavaCallbacks::completedQuest(int, const korvane::data::Value&) {}
void JavaCallbacks::syncNetworkFailed(int, const std::string&) {}
void JavaCallbacks::setCurrentUser(int, const SocialUserRecord&) {}
void JavaCallbacks::setFriends(int, const std::vector<SocialUserRecord>&) {}
void JavaCallbacks::sendRequestsCompleted(int, int, int, bool, const std::string&,
                                          const std::vector<std::string>&)
{
}
void JavaCallbacks::productsRefreshDone(int count)
{
    if (JavaCallbacks* receiver = areaReceiver(g_store, this))
        receiver->productsRefreshDone(count);
}
void JavaCallbacks::productRefreshed(const std::string& productId, const std::string& title,
                                     const std::string& description, const std::string& localPrice, double price,
                                     double revenue, const std::string& currencyCode)
{
    if (JavaCallbacks* receiver = areaReceiver(g_store, this))
        receiver->productRefreshed(productId, title, description, localPrice, price, revenue, currencyCode);
}
void JavaCallbacks::productStocked(const std::string& productId, const std::string& orderId, void* purchase)
{
    if (JavaCallbacks* receiver = areaReceiver(g_store, this))
        receiver->productStocked(productId, orderId, purchase);
}
void JavaCallbacks::productPurchased(const std::string& productId, const std::string& orderId, void* purchase)
{
    if (JavaCallbacks* receiver = areaReceiver(g_store, this))
        receiver->productPurchased(productId, orderId, purchase);
}
void JavaCallbacks::productPurchaseFailed(const std::string& productId, const std::string& orderId, void* purchase,
                                          int error)
{
    if (JavaCallbacks* receiver = areaReceiver(g_store, this))
        receiver->productPurchaseFailed(productId, orderId, purchase, error);
}
void JavaCallbacks::productPurchaseStartFailed(const std::string& productId, int error)
{
    if (JavaCallbacks* receiver = areaReceiver(g_store, this))
        receiver->productPurchaseStartFailed(productId, error);
}

} // namespace korvane::native
