// The game-server session and its request services against the local stand-in of the game server.
#include "data/KVJsonValueFormatter.h"
#include "data/KVValue.h"
#include "economy/KVEconomy.h"
#include "garden/KVGarden.h"
#include "level/KVLevelResult.h"
#include "native/KVJavaCallbacks.h"
#include "native/KVNative.h"
#include "native/Platform/android/Store/KVGooglePlayHelper.h"
#include "native/Platform/android/Store/KVStoreManagerGooglePlayImpl.h"
#include "native/Store/KVStoreManager.h"
#include "data/KVDataManager.h"
#include "network/KVFormBody.h"
#include "network/KVGameServerSessionManager.h"
#include "network/KVHttpClient.h"
#include "tests/support/KVGameServer.h"
#include "tests/support/KVLogCapture.h"
#include "tests/support/KVTestReset.h"
#include "tests/support/KVTestServer.h"
#include "utility/KVCallbackList.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVEventListenerList.h"
#include "utility/KVFileUtil.h"
#include "utility/KVSha1.h"
#include "utility/KVSha1ContentProtector.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace korvane;
using data::Value;
using network::GameServerSessionManager;
using test::GameServer;

namespace
{

// The package name comes from the Java side, which these tests do not run.
class TestSession : public GameServerSessionManager
{
public:
    // This name is part of the request paths under /games/ and of the stored master
    // configuration's file name, so it has to match the one the local server answers for.
    std::string gameServerPackageName() const override { return GameServer::kPackageName; }
};

// Used by the sessions and by the protectors that check their stored files. The log test also
// searches the captured lines for this text.
const char* const kSalt = "test-master-salt";

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Value parseJson(const std::string& text)
{
    return data::JsonValueFormatter().parseString(text);
}

// Gives the field names in the order they were sent, without decoding them. For "a=1&b=2" the
// first pair ends at index 3 and gives "a"; the second starts at 4, ends at the size, 7, and gives
// "b". The next start, 8, ends the loop.
std::vector<std::string> formNames(const std::string& body)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start < body.size())
    {
        size_t end = body.find('&', start);
        if (end == std::string::npos)
            end = body.size();
        std::string pair = body.substr(start, end - start);
        names.push_back(pair.substr(0, pair.find('=')));
        // Steps over the "&". A body that ends in "&" therefore adds no empty name, because the
        // start is then equal to the size.
        start = end + 1;
    }
    return names;
}

// The requests of the log whose path ends with the text.
std::vector<Value> requestsTo(const Value& log, const std::string& pathEnd)
{
    std::vector<Value> found;
    for (auto entry = log.vectorConstBegin(); entry != log.vectorConstEnd(); ++entry)
    {
        std::string path = entry->at("path").asString();
        // The length is compared first because the sizes are unsigned: with a path shorter than
        // the ending, the subtraction would wrap round to a huge position.
        if (path.size() >= pathEnd.size() && path.compare(path.size() - pathEnd.size(), pathEnd.size(), pathEnd) == 0)
            found.push_back(*entry);
    }
    return found;
}

// Runs sessions against one shared local server. SetUp gives each test its own directory and the
// tokens that a session's configure demands; makeSession builds a session but does not configure
// it, so a test can check the outcome of configure or leave the call out. signIn and fetchMaster
// turn the callback requests into plain calls by pumping the HTTP client until the answer has
// come.
class GameServerSessionTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_server = new GameServer();
        // The garden gets callbacks that do nothing. Garden and economy live as long as the suite
        // and are destroyed in the reverse order of their start.
        garden::Garden::init([](std::function<void(float)>) {}, [] {});
        economy::Economy::init();
    }
    static void TearDownTestSuite()
    {
        economy::Economy::destroy();
        garden::Garden::destroy();
        delete s_server;
        s_server = nullptr;
    }

    void SetUp() override
    {
        if (!s_server->running())
            GTEST_SKIP() << "the local game server could not be started (python3 is needed)";
        s_server->clearLog();
        // Only these two routes are reset for every test. A test that sets a fault on another
        // route has to lift it itself, since the server keeps it for the tests that follow.
        s_server->fault("signin", "none");
        s_server->fault("master", "none");
        char pattern[] = "/tmp/kv_session_test_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        directory = pattern;
        // Both configure calls return tokens that prove the set-up was done. A session refuses to
        // be configured with an invalid one, so they are kept for the whole test.
        fileToken = utility::FileUtil::getInstance()->configure(directory);
        httpToken = network::HttpClient::getInstance()->configure();
        network::HttpClient::getInstance()->setResposeCallbackDispatcher(nullptr);
    }

    void TearDown() override
    {
        test::pumpHttpFor(20);
        std::error_code ignored;
        if (!directory.empty())
            std::filesystem::remove_all(directory, ignored);
    }

    // The signing values match those of the server, so a sign-in succeeds unless a test changes
    // them. The grant constant goes to the data service that the session owns. An empty salt makes
    // the session treat its stored file as plain JSON.
    std::unique_ptr<TestSession> makeSession(const std::string& salt = kSalt)
    {
        auto session = std::make_unique<TestSession>();
        session->setProtectionSalt(salt);
        session->setSignInSigning(GameServer::kSignInPrefix, GameServer::kSignInConstant);
        session->getDataService().setResourceGrantConstant(GameServer::kGrantConstant);
        return session;
    }

    // Signs in and waits for the answer; returns the callback's result.
    bool signIn(GameServerSessionManager& session)
    {
        bool done = false;
        bool result = false;
        // The return value only says that the request was started. A sign-in that the server
        // refuses still returns true here and reports false through the callback.
        EXPECT_TRUE(session.connectToGameServer(callbacks.create<void(bool)>([&](bool ok) {
            done = true;
            result = ok;
        })));
        EXPECT_TRUE(test::pumpHttpUntil([&] { return done; }));
        return result;
    }

    // Like signIn, but this request has no start result to check. The configuration handed to the
    // callback is copied out on failure too, so tests can see that a refusal delivers the one
    // still in use.
    bool fetchMaster(GameServerSessionManager& session, Value* received = nullptr)
    {
        bool done = false;
        bool result = false;
        session.receiveMasterConfig(callbacks.create<void(bool, const Value&)>([&](bool ok, const Value& config) {
            done = true;
            result = ok;
            if (received != nullptr)
                *received = config;
        }));
        EXPECT_TRUE(test::pumpHttpUntil([&] { return done; }));
        return result;
    }

    // Holds both kinds of version value that the validator accepts, null and text, and both flags.
    // The "worlds" member is free content: tests change it to mark a configuration that must not
    // be taken over.
    static Value validMaster()
    {
        return parseJson(R"({"lastest_ios_version":null,"lastest_android_version":"2.1","min_ios_version":null,)"
                         R"("min_android_version":"1.4","force_update_ios":false,"force_update_android":true,)"
                         R"("worlds":[{"name":"w0"}]})");
    }

    void serveMaster(const Value& master) { s_server->command("master " + data::JsonValueFormatter().serializeToString(master)); }

    static GameServer* s_server;
    std::string directory;
    // Invalid until SetUp has configured the client and the file access.
    utility::ConfigToken<utility::FileUtil> fileToken = utility::ConfigToken<utility::FileUtil>::invalid();
    utility::ConfigToken<network::HttpClient> httpToken = utility::ConfigToken<network::HttpClient>::invalid();
    utility::CallbackList callbacks;
};

GameServer* GameServerSessionTest::s_server = nullptr;

TEST_F(GameServerSessionTest, signsInWithTheSignedBodyAndKeepsTheUserIdAndToken)
{
    auto session = makeSession();
    session->configure(fileToken, httpToken, s_server->baseUrl());
    EXPECT_FALSE(session->isConnectedToGameServer());
    // The token is the user id and the server's token joined by a colon. Before sign-in both are
    // empty, so the colon stands alone.
    EXPECT_EQ(session->gameServerAuthToken(), ":");

    Value connectedPayload;
    int connectedEvents = 0;
    utility::EventListenerList listeners;
    // The listener is added before the sign-in, since the event comes with the answer.
    utility::EventDispatcher::getInstance()->addListener(
        listeners.create([&](const std::string&, const Value& payload) {
            ++connectedEvents;
            connectedPayload = payload;
        }),
        GameServerSessionManager::kEventKeyGameServerConnected);

    ASSERT_TRUE(signIn(*session));
    // The server answered, so it found the signature right.
    std::vector<Value> posts = requestsTo(s_server->requestLog(), "/users.json");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].at("method").asString(), "POST");
    // The comparison covers the order as well as the names, with the signature field "key" at the
    // end.
    std::vector<std::string> expected = {"device[uuid]", "device[gcm_token]", "game_bundle_id", "country_code",
                                         "language",     "timezone",          "app_version",    "platform",
                                         "key"};
    EXPECT_EQ(formNames(posts[0].at("body").asString()), expected);

    Value users = s_server->users();
    ASSERT_EQ(users.size(), 1u);
    // The size was checked just above, so the first entry of the map is the one user there is.
    const Value& user = users.mapConstBegin()->second;
    EXPECT_TRUE(session->isConnectedToGameServer());
    EXPECT_EQ(session->gameServerUserId(), user.at("id").asString());
    // With id 7 and token "t" this would be "7:t".
    EXPECT_EQ(session->gameServerAuthToken(), user.at("id").asString() + ":" + user.at("token").asString());
    EXPECT_EQ(connectedEvents, 1);
    // The event carries the id as the server sent it: a number.
    EXPECT_EQ(connectedPayload.at("user_id").getType(), Value::kInt);
    EXPECT_EQ(connectedPayload.at("user_id").asString(), session->gameServerUserId());
}

TEST_F(GameServerSessionTest, aFailedSignInKeepsTheOldSession)
{
    auto session = makeSession();
    session->configure(fileToken, httpToken, s_server->baseUrl());
    ASSERT_TRUE(signIn(*session));
    std::string token = session->gameServerAuthToken();

    // Covers the three stages at which a sign-in can fail: an error status, a body that cannot be
    // used, and a transfer that breaks off. In each of them the session keeps the id and token it
    // had.
    const char* faults[] = {"status 500", "status 403", "malformed", "nonobject", "truncated", "reset"};
    for (const char* fault : faults)
    {
        SCOPED_TRACE(fault);
        s_server->fault("signin", fault);
        EXPECT_FALSE(signIn(*session));
        EXPECT_EQ(session->gameServerAuthToken(), token);
        EXPECT_TRUE(session->isConnectedToGameServer());
    }
    s_server->fault("signin", "none");

    // A wrong signing constant is refused by the server.
    auto stranger = makeSession();
    // The prefix stays right and only the constant differs, so the server computes another
    // signature and refuses. This session had never signed in, so it has no older state to fall
    // back on and stays disconnected.
    stranger->setSignInSigning(GameServer::kSignInPrefix, "not-the-constant");
    stranger->configure(fileToken, httpToken, s_server->baseUrl());
    EXPECT_FALSE(signIn(*stranger));
    EXPECT_FALSE(stranger->isConnectedToGameServer());
}

TEST_F(GameServerSessionTest, signInWithoutABaseUrlIsRefusedWithoutCallingBack)
{
    // The session is never configured, so it has no base URL. The false result is then the whole
    // answer, and a caller must not wait for the callback.
    auto session = makeSession();
    bool called = false;
    EXPECT_FALSE(session->connectToGameServer(callbacks.create<void(bool)>([&](bool) { called = true; })));
    // Gives a wrongly queued callback the chance to run before the check.
    test::pumpHttpFor(20);
    EXPECT_FALSE(called);
    // Recording a purchase without a base URL changes nothing, so the count stays at zero.
    session->saveInappPurchase("pack", "order");
    EXPECT_EQ(session->getPurchaseCount(), 0);
}

TEST_F(GameServerSessionTest, signInAnswerSetsServerTimeCountsAndTheGift)
{
    auto session = makeSession();
    session->configure(fileToken, httpToken, s_server->baseUrl());
    int gifts = 0;
    int firstConnects = 0;
    utility::EventListenerList listeners;
    auto* events = utility::EventDispatcher::getInstance();
    events->addListener(listeners.create([&](const std::string&, const Value&) { ++gifts; }),
                        GameServerSessionManager::kEventKeyServerGiftReceived);
    events->addListener(listeners.create([&](const std::string&, const Value&) { ++firstConnects; }),
                        GameServerSessionManager::kEventKeyFirstFacebookConnect);

    // Gifts and first connects are running totals over all cases, while purchases is the count
    // after that one sign-in. In the second case the first-connect total goes to 1, and it stays 1
    // in the third, whose answer lacks the flag; the purchase count goes 4, 2, 0, because it
    // follows the latest answer and is not added up.
    struct Case
    {
        const char* extra;
        int gifts;
        int firstConnects;
        int purchases;
    };
    const Case cases[] = {
        {R"({"iap_count": 4, "level_dump": "not a map", "first_facebook_connect": false})", 0, 0, 4},
        {R"({"iap_count": 2, "level_dump": {"other": 1}, "first_facebook_connect": true})", 0, 1, 2},
        {R"({"level_dump": {"custom_gift": "goldenGlazons:5"}})", 1, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.extra);
        // Adds these members to the server's sign-in answer. A level_dump of the wrong type, or
        // one without custom_gift, brings no gift but does not make the sign-in fail.
        s_server->command(std::string("signin ") + c.extra);
        ASSERT_TRUE(signIn(*session));
        EXPECT_EQ(gifts, c.gifts);
        EXPECT_EQ(firstConnects, c.firstConnects);
        EXPECT_EQ(session->getPurchaseCount(), c.purchases);
    }
    // The extra members stay with the shared server until they are replaced, so they are emptied
    // for the tests that follow.
    s_server->command("signin {}");
    // The account was made just now by the server's clock.
    EXPECT_LT(session->getServerAccountAgeInSeconds(), 3600);
}

TEST_F(GameServerSessionTest, acceptsAValidMasterConfigurationStoresItWithItsTrailerAndReloadsIt)
{
    auto session = makeSession();
    session->configure(fileToken, httpToken, s_server->baseUrl());
    serveMaster(validMaster());
    int received = 0;
    utility::EventListenerList listeners;
    utility::EventDispatcher::getInstance()->addListener(
        listeners.create([&](const std::string&, const Value&) { ++received; }),
        GameServerSessionManager::kEventKeyMasterConfigReceived);

    Value answer;
    ASSERT_TRUE(fetchMaster(*session, &answer));
    EXPECT_EQ(answer, validMaster());
    EXPECT_EQ(session->getCurrentMasterJson(), validMaster());
    EXPECT_EQ(received, 1);

    std::string path = session->getMasterConfigPath();
    EXPECT_EQ(path, utility::FileUtil::getInstance()->getWriteablePath() + GameServer::kPackageName + ".json");
    std::string stored = readFile(path);
    utility::Sha1ContentProtector protector(kSalt);
    // The unlock removes the trailer from the string, which leaves the JSON alone for the
    // comparison.
    ASSERT_TRUE(protector.unlock(stored));
    EXPECT_EQ(parseJson(stored), validMaster());

    // A second session in the same directory stands for the next start. Its configure returns a
    // valid token because the stored copy could be read, and no download is needed.
    auto next = makeSession();
    EXPECT_TRUE(next->configure(fileToken, httpToken, s_server->baseUrl()).isValid());
    EXPECT_TRUE(next->didConfigureFromFilesystem());
    EXPECT_EQ(next->getCurrentMasterJson(), validMaster());
}

TEST_F(GameServerSessionTest, savingTheMasterConfigurationReportsAFailedWrite)
{
    auto session = makeSession();
    session->configure(fileToken, httpToken, s_server->baseUrl());
    // A directory where the file should go cannot be replaced by it.
    std::filesystem::create_directories(session->getMasterConfigPath() + "/blocked");
    EXPECT_FALSE(session->saveCurrentMasterJson());
    // With the obstacle gone the same session can save, so an earlier failed write does not stop
    // later ones.
    std::filesystem::remove_all(session->getMasterConfigPath());
    EXPECT_TRUE(session->saveCurrentMasterJson());
}

TEST_F(GameServerSessionTest, aRefusedMasterConfigurationLeavesMemoryAndFileUnchanged)
{
    auto session = makeSession();
    session->configure(fileToken, httpToken, s_server->baseUrl());
    serveMaster(validMaster());
    ASSERT_TRUE(fetchMaster(*session));
    // The raw bytes are kept, trailer included, so that even a rewrite with other bytes would be
    // noticed.
    std::string storedBefore = readFile(session->getMasterConfigPath());

    // The validator reads this flag by reference, so the test can switch its verdict without
    // adding another one. It sets an error text even when it passes; the returned value is what
    // decides.
    bool extraValidatorPasses = true;
    session->addMasterConfigValidator([&](const Value&, std::string& error) {
        error = "refused by the test";
        return extraValidatorPasses;
    });

    // With erase set, the key is removed and the value is not used. A missing key and a wrong type
    // have to give the same message, "MasterJson Invalid" with the key.
    struct Case
    {
        const char* name;
        const char* key;
        Value value;
        bool erase;
    };
    const Case cases[] = {
        {"force_update_ios as a text", "force_update_ios", Value("true"), false},
        {"min_android_version as a number", "min_android_version", Value(3), false},
        {"lastest_ios_version missing", "lastest_ios_version", Value(), true},
        {"force_update_android missing", "force_update_android", Value(), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Value master = validMaster();
        // Marks the refused configuration in a member that no check covers. If any part of it were
        // taken over, the comparisons below would show it.
        master["worlds"] = Value("changed");
        if (c.erase)
            master.erase(c.key);
        else
            master[c.key] = c.value;
        serveMaster(master);
        Value answer;
        test::LogCapture log;
        EXPECT_FALSE(fetchMaster(*session, &answer));
        EXPECT_TRUE(log.contains(std::string("MasterJson Invalid ") + c.key));
        EXPECT_EQ(answer, validMaster());
        EXPECT_EQ(session->getCurrentMasterJson(), validMaster());
        EXPECT_EQ(readFile(session->getMasterConfigPath()), storedBefore);
    }

    // A later validator fails after the session's own passed.
    Value changed = validMaster();
    changed["worlds"] = Value("changed");
    serveMaster(changed);
    extraValidatorPasses = false;
    EXPECT_FALSE(fetchMaster(*session));
    // Back to passing, so that the broken answers below are refused for their own fault and not by
    // this validator.
    extraValidatorPasses = true;

    // Broken answers are refused the same way.
    const char* faults[] = {"status 500", "malformed", "nonobject", "truncated", "reset"};
    for (const char* fault : faults)
    {
        SCOPED_TRACE(fault);
        s_server->fault("master", fault);
        EXPECT_FALSE(fetchMaster(*session));
        // The server still holds the configuration marked "changed", so finding the first one here
        // shows that nothing of the later ones got in.
        EXPECT_EQ(session->getCurrentMasterJson(), validMaster());
        EXPECT_EQ(readFile(session->getMasterConfigPath()), storedBefore);
    }
}

TEST_F(GameServerSessionTest, theSessionValidatorAcceptsNullVersionsAndRefusesNonMaps)
{
    std::string error;
    Value master = validMaster();
    master["min_ios_version"] = Value();
    EXPECT_TRUE(GameServerSessionManager::validateGameServerSessionMasterConfig(master, error));
    // An empty vector is refused for its type before any member is looked up, and the message then
    // names no key.
    EXPECT_FALSE(GameServerSessionManager::validateGameServerSessionMasterConfig(Value(Value::kVector), error));
    EXPECT_EQ(error, "MasterJson is not a map");
}

TEST_F(GameServerSessionTest, aStoredConfigurationThatFailsItsTrailerIsNotUsed)
{
    auto session = makeSession();
    std::string path = session->getMasterConfigPath();
    std::string text = data::JsonValueFormatter().serializeToString(validMaster());
    // Adds a trailer made with a different salt to a configuration that is valid in itself. The
    // trailer is the only reason to reject the file.
    utility::Sha1ContentProtector("another salt").lock(text);
    ASSERT_TRUE(utility::FileUtil::getInstance()->atomicWrite(path, text));

    // An invalid token reports that no stored configuration could be used. After the failed unlock
    // the current configuration is an empty map, not null.
    EXPECT_FALSE(session->configure(fileToken, httpToken, s_server->baseUrl()).isValid());
    EXPECT_FALSE(session->didConfigureFromFilesystem());
    EXPECT_EQ(session->getCurrentMasterJson(), Value(Value::kMap));

    // Without a salt the same file would be read as plain JSON with a tail: not JSON.
    auto plain = makeSession("");
    EXPECT_FALSE(plain->configure(fileToken, httpToken, s_server->baseUrl()).isValid());
}

TEST_F(GameServerSessionTest, configureRefusesInvalidTokens)
{
    auto session = makeSession();
    auto invalidFile = utility::ConfigToken<utility::FileUtil>::invalid();
    EXPECT_FALSE(session->configure(invalidFile, httpToken, s_server->baseUrl()).isValid());
    // The base URL stays empty: the tokens are checked before anything is taken over.
    EXPECT_EQ(session->getBaseUrl(), "");
}

TEST_F(GameServerSessionTest, purchasesAreRecordedEvenWithoutAStoredConfiguration)
{
    auto session = makeSession();
    // Salt set, no stored file and no shipped copy.
    EXPECT_FALSE(session->configure(fileToken, httpToken, s_server->baseUrl()).isValid());
    ASSERT_TRUE(signIn(*session));

    Value payload(Value::kMap);
    payload["productId"] = "com.example.pack1";
    // The space, "&" and "=" would break the form body if they were sent raw. They have to arrive
    // as %20, %26 and %3D, and the server must decode them back to the same text.
    payload["receiptId"] = "GPA.1234-5678 &=";
    // The session listens for the store's event by itself; the test does not call it directly.
    utility::EventDispatcher::getInstance()->notify(native::StoreManager::kEventKeyPurchaseCompleted, payload);
    // Payloads without both members record nothing.
    utility::EventDispatcher::getInstance()->notify(native::StoreManager::kEventKeyPurchaseCompleted);
    Value partial(Value::kMap);
    partial["productId"] = "com.example.pack1";
    utility::EventDispatcher::getInstance()->notify(native::StoreManager::kEventKeyPurchaseCompleted, partial);

    ASSERT_TRUE(test::pumpHttpUntil(
        [&] { return s_server->users().mapConstBegin()->second.at("purchases").size() == 1; }));
    // Once the first purchase has arrived, the client is pumped a little longer, so that a request
    // wrongly sent for the incomplete payloads would reach the log before it is counted.
    test::pumpHttpFor(50);
    std::vector<Value> posts = requestsTo(s_server->requestLog(), "/inapp_purchases.json");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].at("path").asString(), std::string("/games/") + GameServer::kPackageName + "/inapp_purchases.json");
    // Only the values are percent-encoded. The brackets in the field names are sent as they are.
    EXPECT_EQ(posts[0].at("body").asString(),
              "auth_token=" + network::percentEncode(session->gameServerAuthToken()) +
                  "&inapp_purchase[product_identifier]=com.example.pack1"
                  "&inapp_purchase[transaction_id]=GPA.1234-5678%20%26%3D&inapp_purchase[platform]=android");
    Value users = s_server->users();
    const Value& purchase = users.mapConstBegin()->second.at("purchases").at(0u);
    EXPECT_EQ(purchase.at("transaction").asString(), "GPA.1234-5678 &=");
    EXPECT_EQ(session->getPurchaseCount(), 1);
}

TEST_F(GameServerSessionTest, aNetworkReportSignsInOnlyWhenSignedOut)
{
    auto session = makeSession();
    session->configure(fileToken, httpToken, s_server->baseUrl());
    // Through the Java side's entry, which the session receives.
    native::JavaCallbacks::get().networkStateChanged(true);
    // The report itself starts the sign-in, so there is no callback to wait for and the test polls
    // the session's state.
    ASSERT_TRUE(test::pumpHttpUntil([&] { return session->isConnectedToGameServer(); }));
    EXPECT_EQ(requestsTo(s_server->requestLog(), "/users.json").size(), 1u);

    // The session is already signed in, so a second report must not send another request. The loss
    // of the network only changes the availability flag.
    session->networkStateChanged(true);
    session->networkStateChanged(false);
    EXPECT_FALSE(session->isNetworkAvailable());
    test::pumpHttpFor(50);
    EXPECT_EQ(requestsTo(s_server->requestLog(), "/users.json").size(), 1u);
}

TEST_F(GameServerSessionTest, syncedDataIsRefusedBeforeSignInAndCarriesTheTokenAfter)
{
    auto session = makeSession();
    session->configure(fileToken, httpToken, s_server->baseUrl());
    network::GameServerDataService& service = session->getDataService();
    bool called = false;
    auto callback = [&](const Value&) { called = true; };
    Value body = parseJson(R"({"data":{"a":1}})");
    // Both calls fail before anything is sent, because there is no session token yet.
    EXPECT_FALSE(service.receiveData(callbacks.create<void(const Value&)>(callback)));
    EXPECT_FALSE(service.updateData(body, callbacks.create<void(const Value&)>(callback)));

    ASSERT_TRUE(signIn(*session));
    Value nothing;
    // A null body is refused even with a token.
    EXPECT_FALSE(service.updateData(nothing, callbacks.create<void(const Value&)>(callback)));
    test::pumpHttpFor(20);
    EXPECT_FALSE(called);

    Value answer;
    bool done = false;
    ASSERT_TRUE(service.updateData(body, callbacks.create<void(const Value&)>([&](const Value& v) {
        answer = v;
        done = true;
    })));
    ASSERT_TRUE(test::pumpHttpUntil([&] { return done; }));
    // The server's answer to an update holds the data it was given.
    EXPECT_EQ(answer, body);
    std::vector<Value> requests = requestsTo(s_server->requestLog(), "/synced_data.json");
    // One request in the log means that the three refused calls sent nothing.
    ASSERT_EQ(requests.size(), 1u);
    // The token goes into the query and not into the body, with its colon encoded as %3A.
    EXPECT_EQ(requests[0].at("query").asString(), "auth_token=" + network::percentEncode(session->gameServerAuthToken()));

    // A transfer that succeeds with a body that is not JSON reaches the caller as null.
    s_server->fault("synced_get", "malformed");
    done = false;
    // A value that no answer would hold, so that a null delivered by the callback can be told from
    // a callback that left the variable alone.
    answer = Value("untouched");
    ASSERT_TRUE(service.receiveData(callbacks.create<void(const Value&)>([&](const Value& v) {
        answer = v;
        done = true;
    })));
    ASSERT_TRUE(test::pumpHttpUntil([&] { return done; }));
    EXPECT_EQ(answer.getType(), Value::kNull);
    s_server->fault("synced_get", "none");
}

TEST_F(GameServerSessionTest, theResourceGrantIsSignedAlsoForAnAmountOfZero)
{
    auto session = makeSession();
    session->configure(fileToken, httpToken, s_server->baseUrl());
    // Sent even before sign-in, with the lone ":" token.
    struct Case
    {
        const char* constant;
        bool accepted;
    };
    // The constant goes into the signature and is not sent by itself. With the wrong one the
    // request still goes out, and the callback still runs, but what it delivers is not a map.
    const Case cases[] = {{GameServer::kGrantConstant, true}, {"ffffffffffffffffffffffffffffffffffffffff", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.constant);
        session->getDataService().setResourceGrantConstant(c.constant);
        Value answer;
        bool done = false;
        // The amount of zero must not be treated as nothing to do: the request is signed and sent
        // like any other.
        session->getDataService().addServerResourceAmount(
            "tickets", 0, callbacks.create<void(const Value&)>([&](const Value& v) {
                answer = v;
                done = true;
            }));
        ASSERT_TRUE(test::pumpHttpUntil([&] { return done; }));
        EXPECT_EQ(answer.getType() == Value::kMap, c.accepted);
    }
    std::vector<Value> grants = requestsTo(s_server->requestLog(), "/add_resources.json");
    // Both the accepted and the refused grant reached the server.
    ASSERT_EQ(grants.size(), 2u);
    std::vector<std::string> names = {"auth_token", "device_id", "resource", "amount", "key"};
    EXPECT_EQ(formNames(grants[0].at("body").asString()), names);
    // %3A is the encoded colon. The "&" right after it shows that both the user id and the token
    // around the colon were empty.
    EXPECT_NE(grants[0].at("body").asString().find("auth_token=%3A&"), std::string::npos);
}

// World 2 and level 15 come back in the request path as /worlds/2/levels/15/. The numbers differ
// so that a swap of the two would be seen.
level::LevelResult worldTwoLevelFifteen()
{
    level::LevelResult result;
    result.setLevelId(level::LevelId(2, 15));
    result.setScore(1234);
    result.setStarsAchieved(2);
    result.setLevelFinishStatus(level::LevelFinishStatus(0));
    return result;
}

TEST_F(GameServerSessionTest, aLevelResultIsPostedToItsLevelWithTheBodyInOrder)
{
    auto session = makeSession();
    session->configure(fileToken, httpToken, s_server->baseUrl());
    level::LevelResult result = worldTwoLevelFifteen();

    bool answered = false;
    // Starts as true, so that the false expected below has to come from the callback.
    bool success = true;
    session->getLevelService().sendLevelResult(result, callbacks.create<void(bool)>([&](bool ok) {
        answered = true;
        success = ok;
    }));
    // Without a session the callback runs inside the call with false, before any pumping. A caller
    // must be ready for it before sendLevelResult returns. The pump that follows only shows that
    // no request was sent either.
    EXPECT_TRUE(answered);
    EXPECT_FALSE(success);
    test::pumpHttpFor(20);
    EXPECT_TRUE(requestsTo(s_server->requestLog(), "/level_results.json").empty());

    ASSERT_TRUE(signIn(*session));
    answered = false;
    session->getLevelService().sendLevelResult(result, callbacks.create<void(bool)>([&](bool ok) {
        answered = true;
        success = ok;
    }));
    ASSERT_TRUE(test::pumpHttpUntil([&] { return answered; }));
    EXPECT_TRUE(success);
    std::vector<Value> posts = requestsTo(s_server->requestLog(), "/level_results.json");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].at("path").asString(),
              std::string("/games/") + GameServer::kPackageName + "/worlds/2/levels/15/level_results.json");
    // The whole body is compared, so the order of the fields counts. The result's own parameter
    // string has to end in "&", since the next field is added without one, and the complete body
    // ends in "&" too.
    std::string expected = "framework=kvlibraries&auth_token=" + network::percentEncode(session->gameServerAuthToken()) +
                           "&" + result.toParamString() + "level_result[platform]=" +
                           network::percentEncode(native::getPlatformName()) + "&level_result[country_code]=" +
                           network::percentEncode(native::getCountryCode()) + "&user_info[device_uuid]=" +
                           network::percentEncode(native::getDeviceId()) + "&";
    EXPECT_EQ(posts[0].at("body").asString(), expected);

    // Once signed in, a failure on the server's side also arrives through the callback, but only
    // after the transfer.
    s_server->fault("level_result", "status 500");
    answered = false;
    session->getLevelService().sendLevelResult(result, callbacks.create<void(bool)>([&](bool ok) {
        answered = true;
        success = ok;
    }));
    ASSERT_TRUE(test::pumpHttpUntil([&] { return answered; }));
    EXPECT_FALSE(success);
    s_server->fault("level_result", "none");
}

TEST_F(GameServerSessionTest, aLevelDescriptorMustBeAJsonObject)
{
    auto session = makeSession();
    session->configure(fileToken, httpToken, s_server->baseUrl());
    serveMaster(validMaster());
    struct Case
    {
        const char* fault;
        bool object;
    };
    const Case cases[] = {{"none", true}, {"nonobject", false}, {"status 404", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fault);
        s_server->fault("master", c.fault);
        Value answer;
        bool done = false;
        // Takes any complete URL. The address of the master configuration serves here as a
        // document that is a JSON object, which lets the "master" faults produce the other
        // answers.
        session->getLevelService().receiveLevelDescriptor(
            session->gameUrl() + ".json", callbacks.create<void(const Value&)>([&](const Value& v) {
                answer = v;
                done = true;
            }));
        ASSERT_TRUE(test::pumpHttpUntil([&] { return done; }));
        // The callback runs in all three cases. A caller has to test for a map, because a wrong
        // body and an error status both come as something else.
        EXPECT_EQ(answer.getType() == Value::kMap, c.object);
    }
    s_server->fault("master", "none");
}

TEST_F(GameServerSessionTest, noLogLineHoldsTheTokenOrASetting)
{
    // The capture starts before the session exists, so the lines from its set-up are searched too.
    test::LogCapture log;
    auto session = makeSession();
    session->configure(fileToken, httpToken, s_server->baseUrl());
    ASSERT_TRUE(signIn(*session));
    serveMaster(validMaster());
    ASSERT_TRUE(fetchMaster(*session));
    bool done = false;
    Value body = parseJson(R"({"data":{"x":1}})");
    ASSERT_TRUE(session->getDataService().updateData(
        body, callbacks.create<void(const Value&)>([&](const Value&) { done = true; })));
    ASSERT_TRUE(test::pumpHttpUntil([&] { return done; }));
    done = false;
    session->getLevelService().sendLevelResult(worldTwoLevelFifteen(),
                                               callbacks.create<void(bool)>([&](bool) { done = true; }));
    ASSERT_TRUE(test::pumpHttpUntil([&] { return done; }));
    native::JavaCallbacks::get().networkStateChanged(true);
    test::pumpHttpFor(20);

    // This is the server's token without the user id in front, so it is found in whatever form a
    // line might carry it.
    std::string token = s_server->users().mapConstBegin()->second.at("token").asString();
    // An empty token would be found in every line, and an empty log would let the search pass
    // without testing anything. Both are ruled out first.
    ASSERT_FALSE(token.empty());
    ASSERT_FALSE(log.lines().empty());
    for (const std::string& secret : {token, std::string(kSalt), std::string(GameServer::kSignInConstant),
                                      std::string(GameServer::kGrantConstant)})
        EXPECT_FALSE(log.contains(secret)) << "a log line holds a secret";
}

// The captured lines that hold the text.
std::vector<std::string> linesWith(const test::LogCapture& log, const std::string& text)
{
    // Lines are matched by a part of their text but returned whole, with the line end as it was
    // captured, which matters where a test compares a complete line.
    std::vector<std::string> found;
    for (const test::LogLine& line : log.lines())
        if (line.text.find(text) != std::string::npos)
            found.push_back(line.text);
    return found;
}

// The time-outs of the shared client go back to their defaults after each test.
const bool kClientTimeoutsReset =
    test::addReset("HTTP client time-outs", [] { network::HttpClient::getInstance()->setTimeouts(0, 0); });

// Each way a sign-in or a master configuration can fail leaves one warning that names the request,
// its route and the cause; the failing answer changes nothing of the session.
TEST_F(GameServerSessionTest, eachFailedSignInOrConfigurationLeavesOneWarningWithTheRouteAndTheCause)
{
    auto session = makeSession();
    session->configure(fileToken, httpToken, s_server->baseUrl());
    ASSERT_TRUE(signIn(*session));
    // Sign-in and configuration succeed once before the failures, so there is a state that each
    // failed request could damage.
    const std::string token = session->gameServerAuthToken();
    serveMaster(validMaster());
    ASSERT_TRUE(fetchMaster(*session));
    // The redirect case of the master configuration has to be followed until the client gives up
    // on the loop. The sign-in is not followed even with this set, and reports the status 302
    // itself.
    network::HttpClient::getInstance()->setPlainHttpRedirectsAllowed(true);
    // A short time-out, so that a late answer times out while the server still waits.
    network::HttpClient::getInstance()->setTimeouts(2000, 400);

    struct Case
    {
        const char* route; // the server's fault route
        const char* fault;
        // Compared as the beginning of the cause only. The malformed master case therefore stops
        // after the colon and leaves the parser's message and position open.
        const char* cause;
    } cases[] = {
        {"signin", "status 500", "HTTP status 500"},
        {"signin", "status 403", "HTTP status 403"},
        {"signin", "malformed", "the answer is not JSON: Invalid value. at byte 15"},
        {"signin", "html", "the answer is not JSON: Invalid value. at byte 0"},
        {"signin", "nonobject", "the answer is not a JSON object"},
        {"signin", "empty", "the answer is empty"},
        {"signin", "truncated", "the answer was cut short"},
        {"signin", "reset", "the connection was reset"},
        {"signin", "redirect", "HTTP status 302"},
        {"signin", "delay 3000", "timed out"},
        {"master", "status 500", "HTTP status 500"},
        {"master", "malformed", "the answer is not JSON: "},
        {"master", "empty", "the answer is empty"},
        {"master", "truncated", "the answer was cut short"},
        {"master", "reset", "the connection was reset"},
        {"master", "redirect", "too many redirects (a redirect loop)"},
        {"master", "delay 3000", "timed out"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.route) + " " + c.fault);
        s_server->fault(c.route, c.fault);
        test::LogCapture log;
        const bool signin = std::string(c.route) == "signin";
        EXPECT_FALSE(signin ? signIn(*session) : fetchMaster(*session));
        // Lifted before the checks, so that a failed ASSERT, which leaves the test at once, does
        // not leave the shared server with the fault.
        s_server->fault(c.route, "none");
        const std::string what = signin ? "for the sign-in" : "for the master configuration";
        const std::string route = signin ? "POST " + s_server->baseUrl() + "/users.json"
                                         : "GET " + s_server->baseUrl() + "/games/" + GameServer::kPackageName + ".json";
        // Searches for the part that all these warnings have in common. A second warning about the
        // same failure, however it is worded after that, would make the count wrong.
        const std::vector<std::string> warnings = linesWith(log, "Game server request");
        ASSERT_EQ(warnings.size(), 1u);
        // With a start position of 0, rfind can match only at the beginning, so this tests for a
        // prefix. The request, the route and the cause have to follow in just this order.
        EXPECT_EQ(warnings[0].rfind("WARNING: Game server request " + what + " failed: " + route + ": " + c.cause, 0), 0u)
            << warnings[0];
        EXPECT_EQ(session->gameServerAuthToken(), token);
        EXPECT_EQ(session->getCurrentMasterJson(), validMaster());
    }
    // The client is shared by all tests, so the redirect setting is put back. The time-outs are
    // put back by the registered reset above.
    network::HttpClient::getInstance()->setPlainHttpRedirectsAllowed(false);

    // Nothing listens: the sign-in is refused at once.
    auto nowhere = makeSession();
    // The port has no listener, so the connection fails before there is any HTTP answer. The
    // warning must still name the route.
    nowhere->configure(fileToken, httpToken, "http://127.0.0.1:" + std::to_string(test::TestServer::unusedPort()));
    test::LogCapture log;
    EXPECT_FALSE(signIn(*nowhere));
    const std::vector<std::string> refused = linesWith(log, "Game server request for the sign-in failed");
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].find("/users.json: connection refused"), std::string::npos) << refused[0];
}

// The synced data's URL carries the session token in its query: the warning keeps only the path.
TEST_F(GameServerSessionTest, aFailedRequestWhoseQueryHoldsTheTokenIsLoggedWithoutIt)
{
    auto session = makeSession();
    session->configure(fileToken, httpToken, s_server->baseUrl());
    ASSERT_TRUE(signIn(*session));
    // The part after the colon: for "7:abc" this is "abc". The id alone may well occur in a log
    // line.
    const std::string secret = session->gameServerAuthToken().substr(session->gameServerAuthToken().find(':') + 1);
    s_server->fault("synced_get", "status 500");
    test::LogCapture log;
    bool done = false;
    Value answer("untouched");
    ASSERT_TRUE(session->getDataService().receiveData(callbacks.create<void(const Value&)>([&](const Value& v) {
        answer = v;
        done = true;
    })));
    ASSERT_TRUE(test::pumpHttpUntil([&] { return done; }));
    s_server->fault("synced_get", "none");
    // The failed transfer still calls back, with null, so the caller is not left waiting.
    EXPECT_EQ(answer, Value());
    const std::vector<std::string> warnings = linesWith(log, "Game server request");
    ASSERT_EQ(warnings.size(), 1u);
    // The complete line is compared, line end included. The path is followed directly by the colon
    // and the cause, with no "?" and no query between them.
    EXPECT_EQ(warnings[0], "WARNING: Game server request for the synced data failed: GET " + s_server->baseUrl() +
                               "/games/" + GameServer::kPackageName + "/synced_data.json: HTTP status 500\n");
    EXPECT_FALSE(log.contains(secret));
    EXPECT_FALSE(log.contains("auth_token"));
}

// The Java side as far as a purchase needs it: every method present, purchases possible, online.
class OnlineStoreHelper : public native::GooglePlayHelper
{
public:
    bool hasMethod(const std::string&) override { return true; }
    void registerProduct(const std::string&) override {}
    void refreshProducts(bool) override {}
    bool isPurchaseAvailable() override { return true; }
    void purchaseProduct(const std::string&) override {}
    // Counts the requests to consume a purchase. The pointer is ignored, so the test can report
    // its purchases with a null one.
    void consumePurchase(bool, void*) override { ++consumed; }
    bool isNetworkAvailable() override { return true; }
    int consumed = 0;
};

TEST_F(GameServerSessionTest, aReportedPurchaseIsDeliveredOnceAndRecordedWithTheServer)
{
    auto session = makeSession();
    session->configure(fileToken, httpToken, s_server->baseUrl());
    ASSERT_TRUE(signIn(*session));
    Value before = s_server->users();
    // The user's purchases stay on the shared server from earlier tests, so this test compares
    // with the count at its start and not with a fixed number.
    size_t recordedBefore = before.mapConstBegin()->second.at("purchases").size();

    OnlineStoreHelper helper;
    // Only the address is handed over, so the helper has to outlive the store, which lives in the
    // inner block and is gone before the helper is taken out again.
    native::GooglePlayHelper::install(&helper);
    {
        native::StoreManagerGooglePlayImpl store("Xy12Zw34Qv");
        int delivered = 0;
        store.registerProduct(0, "com.example.pack2", [&] { ++delivered; }, "Pack", "", "");
        store.configure();
        // The product is registered, the store configured and the product's details reported
        // before the purchase starts, in the order in which the real store would supply them.
        store.onProductRefreshed("com.example.pack2", "Pack", "", "1 EUR", 1, 0.7, "EUR");
        bool success = false;
        store.purchaseProduct("com.example.pack2",
                              callbacks.create<void(bool, int)>([&](bool ok, int) { success = ok; }));
        // The Java side answers through its entry point.
        native::JavaCallbacks::get().productPurchased("com.example.pack2", "GPA.42", nullptr);
        // The purchase callback and the delivery both run inside the report from the Java side, so
        // no pumping is needed. Only the record with the server takes a transfer.
        EXPECT_TRUE(success);
        EXPECT_EQ(delivered, 1);
        // Asks the server anew at each call, so the wait below sees the purchase as soon as it has
        // been recorded.
        auto recorded = [&] {
            Value users = s_server->users();
            return users.mapConstBegin()->second.at("purchases").size();
        };
        ASSERT_TRUE(test::pumpHttpUntil([&] { return recorded() == recordedBefore + 1; }));

        // The same order reported again delivers nothing more.
        native::JavaCallbacks::get().productPurchased("com.example.pack2", "GPA.42", nullptr);
        EXPECT_EQ(delivered, 1);
        // Each report of GPA.42 leads to a consume, the duplicate too, although only the first was
        // delivered.
        EXPECT_EQ(helper.consumed, 2);

        // An owned order that was never delivered is delivered and restored, without a new record.
        test::pumpHttpFor(50);
        // Taken after pumping, so that a request caused by the duplicate would already be included
        // and could not be mistaken for one from the restored order.
        size_t afterDuplicate = recorded();
        native::JavaCallbacks::get().productStocked("com.example.pack2", "GPA.43", nullptr);
        EXPECT_EQ(delivered, 2);
        test::pumpHttpFor(50);
        // GPA.43 was delivered, which raised the count to 2, but a restored order is not posted to
        // the server as a new purchase.
        EXPECT_EQ(recorded(), afterDuplicate);
    }
    // The helper is a local object, so its address must be withdrawn before the test returns.
    native::GooglePlayHelper::install(nullptr);
}

} // namespace
