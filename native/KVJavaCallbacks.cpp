#include "native/KVJavaCallbacks.h"

#include "data/KVValue.h"

#include <atomic>

namespace korvane::native
{

namespace
{
std::atomic<JavaCallbacks*> g_installed{nullptr};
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

void JavaCallbacks::networkStateChanged(bool) {}
void JavaCallbacks::pushTokenRegistered() {}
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
void JavaCallbacks::productsRefreshDone(int) {}
void JavaCallbacks::productRefreshed(const std::string&, const std::string&, const std::string&,
                                     const std::string&, double, double, const std::string&)
{
}
void JavaCallbacks::productStocked(const std::string&, const std::string&, void*) {}
void JavaCallbacks::productPurchased(const std::string&, const std::string&, void*) {}
void JavaCallbacks::productPurchaseFailed(const std::string&, const std::string&, void*, int) {}
void JavaCallbacks::productPurchaseStartFailed(const std::string&, int) {}

} // namespace korvane::native
