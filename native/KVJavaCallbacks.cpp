/*
 * Routes the Java side's calls to the object that handles their area. get gives the installed
 * receiver or a plain base object. The base methods forward to the session, store or social
 * receiver held in atomic slots, while deep links and video rewards go directly to their managers.
 * A receiver overrides what it handles, and what it leaves alone falls through to this forwarding.
 */
#include "native/KVJavaCallbacks.h"

#include "data/KVValue.h"
#include "native/Ads/KVAdManager.h"
#include "native/KVDeepLinkManager.h"
#include "native/KVSocialManager.h"

#include <atomic>

namespace korvane::native
{

namespace
{
// None of the four pointers is owned. A receiver must be taken out of its slot before it is
// destroyed, or the next call reaches a dead object.
std::atomic<JavaCallbacks*> g_installed{nullptr};
std::atomic<JavaCallbacks*> g_session{nullptr};
std::atomic<JavaCallbacks*> g_store{nullptr};
std::atomic<JavaCallbacks*> g_social{nullptr};

// The area receiver, unless it is the caller itself (an area receiver that does not override a call
// of its own area ends in the base, which must not call it again).
JavaCallbacks* areaReceiver(const std::atomic<JavaCallbacks*>& slot, const JavaCallbacks* caller)
{
    // Loaded once, so the comparison and the result concern the same receiver even if another
    // thread changes the slot meanwhile.
    JavaCallbacks* receiver = slot.load();
    return receiver != caller ? receiver : nullptr;
}

// The installed social receiver; without one (none made yet, or a later manager is gone) the
// program's social manager takes the calls again.
JavaCallbacks* socialTarget(const JavaCallbacks* caller)
{
    // receiveJavaCalls is expected to fill the slot, which is then read afresh below. If it is
    // still empty, the call is dropped.
    if (g_social.load() == nullptr)
        SocialManager::getInstance()->receiveJavaCalls();
    return areaReceiver(g_social, caller);
}
}

JavaCallbacks& JavaCallbacks::get()
{
    // This fallback forwards like any base object, so with nothing installed area receivers still
    // get their calls; only calls without a receiver for their area are lost.
    static JavaCallbacks dropping;
    JavaCallbacks* installed = g_installed.load();
    return installed != nullptr ? *installed : dropping;
}

// Null uninstalls, after which get returns the fallback again.
void JavaCallbacks::install(JavaCallbacks* receiver)
{
    g_installed.store(receiver);
}

// This receiver gets network state changes and push token registrations. While the slot is null,
// both are dropped.
void JavaCallbacks::installSessionReceiver(JavaCallbacks* receiver)
{
    g_session.store(receiver);
}

JavaCallbacks* JavaCallbacks::sessionReceiver()
{
    return g_session.load();
}

// This receiver gets the product and purchase calls. Unlike the social slot, an empty one is not
// refilled on demand.
void JavaCallbacks::installStoreReceiver(JavaCallbacks* receiver)
{
    g_store.store(receiver);
}

JavaCallbacks* JavaCallbacks::storeReceiver()
{
    return g_store.load();
}

// Clearing this slot does not silence social calls for good: the next one asks SocialManager to
// take them over.
void JavaCallbacks::installSocialReceiver(JavaCallbacks* receiver)
{
    g_social.store(receiver);
}

JavaCallbacks* JavaCallbacks::socialReceiver()
{
    return g_social.load();
}

// If the session receiver does not override this, its call arrives here with itself as this,
// areaReceiver returns null and the call ends. Without that check it would call itself without
// end.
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
// Needs no installed receiver: the link waits in the queue until it is popped.
void JavaCallbacks::pushDeepLink(const std::string& link)
{
    DeepLinkManager::getInstance()->pushDeepLink(link);
}
void JavaCallbacks::didCompleteIncentivizedVideo(bool completed, int amount)
{
    AdManager::getInstance()->didCompleteIncentivizedVideo(completed, amount);
}
// This and the following social calls go through socialTarget, so an answer that arrives before
// any social receiver exists can still be delivered.
void JavaCallbacks::connectToNetworkCompleted(int network, bool success, bool flag)
{
    if (JavaCallbacks* receiver = socialTarget(this))
        receiver->connectToNetworkCompleted(network, success, flag);
}
void JavaCallbacks::disconnectFromNetworkCompleted(int network, bool success)
{
    if (JavaCallbacks* receiver = socialTarget(this))
        receiver->disconnectFromNetworkCompleted(network, success);
}
void JavaCallbacks::postCompleted(int network, int callbackId, bool success)
{
    if (JavaCallbacks* receiver = socialTarget(this))
        receiver->postCompleted(network, callbackId, success);
}
void JavaCallbacks::completedQuest(int network, const korvane::data::Value& quest)
{
    if (JavaCallbacks* receiver = socialTarget(this))
        receiver->completedQuest(network, quest);
}
void JavaCallbacks::syncNetworkFailed(int network, const std::string& error)
{
    if (JavaCallbacks* receiver = socialTarget(this))
        receiver->syncNetworkFailed(network, error);
}
void JavaCallbacks::setCurrentUser(int network, const SocialUserRecord& user)
{
    if (JavaCallbacks* receiver = socialTarget(this))
        receiver->setCurrentUser(network, user);
}
void JavaCallbacks::setFriends(int network, const std::vector<SocialUserRecord>& friends)
{
    if (JavaCallbacks* receiver = socialTarget(this))
        receiver->setFriends(network, friends);
}
void JavaCallbacks::sendRequestsCompleted(int network, int callbackId, int type, bool failed,
                                          const std::string& requestId,
                                          const std::vector<std::string>& recipients)
{
    if (JavaCallbacks* receiver = socialTarget(this))
        receiver->sendRequestsCompleted(network, callbackId, type, failed, requestId, recipients);
}
// The store calls from here on use the plain slot: without a store receiver they are dropped, not
// kept for a later one.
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
// The purchase pointer is passed on untouched here and in the two calls below; the base neither
// reads nor releases it.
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
