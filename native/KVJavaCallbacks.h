// Where the Java side's calls into the native library arrive, already turned into native types.
// The default receiver hands each call to its service: the game-server session and the store through
// the receivers they install (a call is dropped while none is), the social networks through the
// social manager's receiver (the program's social manager when none is installed), deep links and
// finished videos to their managers. A test may install a whole receiver in place of all of them.
#pragma once

#include <string>
#include <vector>

namespace korvane::data
{
class Value;
}

namespace korvane::native
{

// One user of a social network as the Java side describes it.
struct SocialUserRecord
{
    int network = 1;
    std::string id;
    std::string name;
    std::string firstName;
    std::string lastName;
    bool installed = false;
};

class JavaCallbacks
{
public:
    virtual ~JavaCallbacks() = default;

    // Game-server session.
    virtual void networkStateChanged(bool connected);
    virtual void pushTokenRegistered();
    // Deep links.
    virtual void pushDeepLink(const std::string& link);
    // Ads.
    virtual void didCompleteIncentivizedVideo(bool completed, int amount);
    // Social networks.
    virtual void connectToNetworkCompleted(int network, bool success, bool flag);
    virtual void disconnectFromNetworkCompleted(int network, bool success);
    virtual void postCompleted(int network, int callbackId, bool success);
    virtual void completedQuest(int network, const korvane::data::Value& quest);
    virtual void syncNetworkFailed(int network, const std::string& error);
    virtual void setCurrentUser(int network, const SocialUserRecord& user);
    virtual void setFriends(int network, const std::vector<SocialUserRecord>& friends);
    virtual void sendRequestsCompleted(int network, int callbackId, int type, bool failed,
                                       const std::string& requestId,
                                       const std::vector<std::string>& recipients);
    // Store. The purchase is the Java purchase object, a local reference valid during the call only: a
    // receiver that keeps it makes its own global reference.
    virtual void productsRefreshDone(int count);
    virtual void productRefreshed(const std::string& productId, const std::string& title,
                                  const std::string& description, const std::string& localPrice, double price,
                                  double revenue, const std::string& currencyCode);
    virtual void productStocked(const std::string& productId, const std::string& orderId, void* purchase);
    virtual void productPurchased(const std::string& productId, const std::string& orderId, void* purchase);
    virtual void productPurchaseFailed(const std::string& productId, const std::string& orderId,
                                       void* purchase, int error);
    virtual void productPurchaseStartFailed(const std::string& productId, int error);

    // The installed receiver (the default one when none is installed).
    static JavaCallbacks& get();
    // Not owned; null restores the default.
    static void install(JavaCallbacks* receiver);

    // Receivers of one area each, reached through the default receiver while no whole receiver is
    // installed: the game-server session takes the network-state and push-token calls, the store the
    // store helper's calls. Not owned; null removes one.
    static void installSessionReceiver(JavaCallbacks* receiver);
    static JavaCallbacks* sessionReceiver();
    static void installStoreReceiver(JavaCallbacks* receiver);
    static JavaCallbacks* storeReceiver();
    static void installSocialReceiver(JavaCallbacks* receiver);
    static JavaCallbacks* socialReceiver();
};

// The parsing of the social network's JSON texts, as the entry points do it.
SocialUserRecord parseSocialCurrentUser(const std::string& json);
std::vector<SocialUserRecord> parseSocialFriends(int network, const std::string& json);
struct SentRequestsResult
{
    bool failed = true;
    std::string requestId;
    std::vector<std::string> recipients;
};
SentRequestsResult parseSentRequestsResult(bool failed, const std::string& json);

} // namespace korvane::native
