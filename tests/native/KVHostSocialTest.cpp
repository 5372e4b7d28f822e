// Without the app's Java side the social bridge functions reach the host's social account, when the
// host installed one, and answer their defaults otherwise.
#include "native/KVHostSocial.h"

#include "data/KVJsonValueFormatter.h"
#include "data/KVValue.h"
#include "native/KVNative.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace korvane::native;
using korvane::data::Value;

// Writes each call with its arguments as one line of text, so a test can compare what reached the
// host with a plain string.
class RecordingHost : public HostSocial
{
public:
    std::vector<std::string> calls;

    void connectToNetwork(int network) override { calls.push_back("connect " + std::to_string(network)); }
    void disconnectFromNetwork(int network) override { calls.push_back("disconnect " + std::to_string(network)); }
    bool isConnected(int network) override
    {
        calls.push_back("connected? " + std::to_string(network));
        // True for network 1, which differs from the default answer of false and so shows that the
        // host was asked.
        return network == 1;
    }
    void syncNetwork(int network) override { calls.push_back("sync " + std::to_string(network)); }
    void sendInvites(int network) override { calls.push_back("invites " + std::to_string(network)); }
    void sendRequests(int network, int callbackId, int type, const Value& data) override
    {
        calls.push_back("requests " + std::to_string(network) + " " + std::to_string(callbackId) + " " +
                        std::to_string(type) + " " + korvane::data::JsonValueFormatter().serializeToString(data));
    }
    void post(int network, int callbackId, const Value& data, bool flag) override
    {
        calls.push_back("post " + std::to_string(network) + " " + std::to_string(callbackId) + " " +
                        korvane::data::JsonValueFormatter().serializeToString(data) + (flag ? " true" : " false"));
    }
    std::string accessToken(int network) override
    {
        calls.push_back("token " + std::to_string(network));
        // The network number in the token shows that the argument arrived and the answer came
        // back.
        return "token-of-" + std::to_string(network);
    }
};

// A bridge call together with the exact line RecordingHost must log for it.
struct Call
{
    std::function<void()> make;
    const char* reaches;
};

// Lists the bridge calls with different numbers for network, callback and type where possible, so
// swapped arguments show up in the text. The lambdas copy data, because they run after this
// function has returned.
std::vector<Call> bridgeCalls()
{
    Value data(Value::kMap);
    data["to"] = Value("7,8");
    return {
        {[] { socialConnectToNetwork(1); }, "connect 1"},
        {[] { socialDisconnectFromNetwork(2); }, "disconnect 2"},
        {[] { EXPECT_TRUE(socialIsConnected(1)); }, "connected? 1"},
        {[] { socialSyncNetwork(1); }, "sync 1"},
        {[] { socialSendInvites(1); }, "invites 1"},
        {[data] { socialSendRequests(1, 3, 1, data); }, "requests 1 3 1 {\"to\":\"7,8\"}"},
        {[data] { socialPostToUserFeed(1, 4, data, true); }, "post 1 4 {\"to\":\"7,8\"} true"},
        {[] { EXPECT_EQ(socialNetworkAccessToken(1), "token-of-1"); }, "token 1"},
    };
}

} // namespace

TEST(HostSocialTest, theSocialBridgeReachesTheHostsAccountWhileThereIsNoJavaSide)
{
    ASSERT_TRUE(isJavaSideAbsent());
    RecordingHost host;
    setHostSocial(&host);
    for (const Call& call : bridgeCalls())
    {
        // Cleared for each call, so the comparison also catches a bridge function that reaches the
        // host twice.
        host.calls.clear();
        call.make();
        EXPECT_EQ(host.calls, std::vector<std::string>{call.reaches});
    }
    // The host is a local object known by its address, so it must be taken out before it is
    // destroyed.
    setHostSocial(nullptr);
}

// Installing the host and removing it again shows that null really disconnects it: the queries
// fall back to false and an empty token, the other calls do nothing, and the recorder stays empty.
TEST(HostSocialTest, withoutAHostAccountTheSocialBridgeAnswersItsDefaults)
{
    RecordingHost host;
    setHostSocial(&host);
    setHostSocial(nullptr);
    EXPECT_EQ(hostSocial(), nullptr);
    EXPECT_FALSE(socialIsConnected(1));
    EXPECT_EQ(socialNetworkAccessToken(1), "");
    socialConnectToNetwork(1);
    socialSendRequests(1, 1, 1, Value(Value::kMap));
    EXPECT_TRUE(host.calls.empty());
}
