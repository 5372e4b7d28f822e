// The data store's sync with the game server, against the local stand-in of the server: when an
// exchange starts, what an upload carries, how answers are merged and which keys stay dirty.
#include "data/KVDataManager.h"
#include "data/KVDataManagerFactory.h"
#include "data/KVJsonValueFormatter.h"
#include "data/KVValue.h"
#include "garden/KVGarden.h"
#include "level/KVLevelResult.h"
#include "network/KVGameServerSessionManager.h"
#include "network/KVGameServerSessionManagerFactory.h"
#include "network/KVHttpClient.h"
#include "tests/support/KVGameServer.h"
#include "tests/support/KVLogCapture.h"
#include "tests/support/KVValuePrinter.h"
#include "utility/KVCallbackList.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVEventListenerList.h"
#include "utility/KVFileUtil.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace korvane;
using data::DataManager;
using data::Value;
using network::GameServerSessionManager;
using test::GameServer;

namespace
{

// Stands in for the device's network state, which SyncStore reports to its base class. It outlives
// a single test, so SetUp() sets it back to true in case a test stopped while it was false.
bool g_network = true;

// Replaces the network check with g_network and exposes the two key sets that an exchange moves
// keys between. The factory has to produce this class before the singleton is first requested,
// because SetUp() casts the instance to it without a check.
class SyncStore : public DataManager
{
public:
    std::vector<std::string> dirtyKeys() const { return keysOf(m_dirtyKeys); }
    std::vector<std::string> inFlightKeys() const { return keysOf(m_inFlightKeys); }

protected:
    bool isNetworkAvailable() const override { return g_network; }

private:
    // Returns the keys in the graph's visiting order, which the tests rely on when they compare
    // with literal lists: "w/b" and then "v" written come back as {"v", "w/b"}.
    static std::vector<std::string> keysOf(const utility::PrefixKeyGraph& graph)
    {
        std::vector<std::string> keys;
        graph.visit([&](const std::string& key) { keys.push_back(key); });
        return keys;
    }
};

class TestSession : public GameServerSessionManager
{
public:
    std::string gameServerPackageName() const override { return GameServer::kPackageName; }
};

// Comparing parsed values instead of text keeps the expectations independent of spacing and of the
// order in which a map's members are written.
Value parseJson(const std::string& text)
{
    return data::JsonValueFormatter().parseString(text);
}

std::vector<Value> requestsTo(const Value& log, const std::string& pathEnd)
{
    std::vector<Value> found;
    for (auto entry = log.vectorConstBegin(); entry != log.vectorConstEnd(); ++entry)
    {
        std::string path = entry->at("path").asString();
        // The length check has to come first: the sizes are unsigned, so for a 7-character path
        // and the 17 characters of "/synced_data.json" the subtraction would wrap and compare()
        // would throw std::out_of_range.
        if (path.size() >= pathEnd.size() && path.compare(path.size() - pathEnd.size(), pathEnd.size(), pathEnd) == 0)
            found.push_back(*entry);
    }
    return found;
}

// The server, the session and the store are shared by the tests, while the folder, the listeners
// and the recorded events are new for each one. Sign-in, stored values and dirty keys therefore
// carry over, which is why the tests that exchange data start with signIn() and most follow it
// with syncOnce() to empty the dirty set.
class DataManagerSyncTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The create functions go in before SetUp() asks for the instances; a store made earlier
        // would not be a SyncStore.
        data::DataManagerFactory::setCreateFunc([] { return new SyncStore(); });
        network::GameServerSessionManagerFactory::setCreateFunc([] { return new TestSession(); });
        // Both callbacks are empty, so a function handed to the first one is dropped and does not
        // run.
        garden::Garden::init([](std::function<void(float)>) {}, [] {});
        s_server = new GameServer();
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
        garden::Garden::destroy();
    }

    void SetUp() override
    {
        if (!s_server->running())
            GTEST_SKIP() << "the local game server could not be started (python3 is needed)";
        // mkdtemp() writes the chosen name over the X characters, so the pattern has to be a
        // writable array and not a string literal.
        char pattern[] = "/tmp/kv_sync_test_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        directory = pattern;
        auto fileToken = utility::FileUtil::getInstance()->configure(directory);
        auto httpToken = network::HttpClient::getInstance()->configure();
        network::HttpClient::getInstance()->setResposeCallbackDispatcher(nullptr);

        session = GameServerSessionManager::getInstance();
        // The log test at the end searches for the two salts by their literal text, so a change
        // here or in the store's salt below has to be made there too.
        session->setProtectionSalt("sync-test-master-salt");
        session->setSignInSigning(GameServer::kSignInPrefix, GameServer::kSignInConstant);
        session->configure(fileToken, httpToken, s_server->baseUrl());

        store = static_cast<SyncStore*>(DataManager::getInstance());
        // Salt and path are set before configure(), which reads the save file with them; without a
        // salt the store would neither load nor save.
        store->setProtectionSalt("sync-test-store-salt");
        store->setLocalDataFilePath(directory + "/local_data.json");
        store->configure(fileToken, httpToken);
        g_network = true;

        auto* events = utility::EventDispatcher::getInstance();
        // One listener per outcome appends the event's name to posted, so posted.back() is the
        // outcome of the latest exchange, and comparing the whole list also shows that no second
        // event was sent.
        for (const char* name : {DataManager::kEventKeySyncClientUpdated, DataManager::kEventKeySyncReceiveFailed,
                                 DataManager::kEventKeySyncUploadFailed})
            events->addListener(listeners.create([this](const std::string& event, const Value&) {
                                    posted.push_back(event);
                                }),
                                name);
        // Faults stay set on the shared server, so one left behind by a test that stopped early
        // would otherwise break the next test.
        s_server->fault("synced_get", "none");
        s_server->fault("synced_post", "none");
    }

    void TearDown() override
    {
        // A running exchange has to end first: its outcome goes to listeners that capture this
        // fixture, and its result is saved in the folder removed below.
        test::pumpHttpUntil([this] { return !store->isSyncing(); });
        std::error_code ignored;
        if (!directory.empty())
            std::filesystem::remove_all(directory, ignored);
    }

    void signIn()
    {
        // The session is shared, so after the first successful sign-in this returns here. A failed
        // assertion below leaves only this method; the calling test goes on.
        if (session->isConnectedToGameServer())
            return;
        bool done = false;
        session->connectToGameServer(callbacks.create<void(bool)>([&](bool) { done = true; }));
        ASSERT_TRUE(test::pumpHttpUntil([&] { return done; }));
        ASSERT_TRUE(session->isConnectedToGameServer());
    }

    // Runs one exchange to its end; returns the requests it sent.
    std::vector<Value> syncOnce()
    {
        // Clearing the log first limits the result to this exchange. When syncWithServer() starts
        // nothing, isSyncing() is false at once and the list comes back empty. The check is an
        // EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
        s_server->clearLog();
        store->syncWithServer();
        EXPECT_TRUE(test::pumpHttpUntil([this] { return !store->isSyncing(); }));
        return requestsTo(s_server->requestLog(), "/synced_data.json");
    }

    // The server's tree for the signed-in user.
    Value serverTree()
    {
        // Looks the user up by id in a fresh copy of the server's users; the result is a null
        // value when no entry matches.
        Value users = s_server->users();
        for (auto user = users.mapConstBegin(); user != users.mapConstEnd(); ++user)
            if (user->second.at("id").asString() == session->gameServerUserId())
                return user->second.at("data");
        return Value();
    }

    static GameServer* s_server;
    std::string directory;
    GameServerSessionManager* session = nullptr;
    SyncStore* store = nullptr;
    utility::CallbackList callbacks;
    utility::EventListenerList listeners;
    // Names of the sync events in order of arrival, since SetUp() or the last clear().
    std::vector<std::string> posted;
};

GameServer* DataManagerSyncTest::s_server = nullptr;

using Keys = std::vector<std::string>;

TEST_F(DataManagerSyncTest, startsAnExchangeOnlyWhenConnectedOnlineAndIdle)
{
    // Not signed in yet (the first test of the program to run may find the session signed out).
    if (!session->isConnectedToGameServer())
    {
        store->setInt("early", 1);
        EXPECT_TRUE(syncOnce().empty());
        EXPECT_FALSE(store->isSyncing());
    }
    signIn();

    g_network = false;
    // This key stays dirty through the refused exchange and is what makes the exchange further
    // down an upload.
    store->setInt("offline", 1);
    EXPECT_TRUE(syncOnce().empty());
    EXPECT_FALSE(store->isSyncing());
    g_network = true;

    // Dirty keys: an upload; a second call while it runs does nothing.
    s_server->clearLog();
    // Called directly and not through syncOnce(), because the second call has to fall inside the
    // running exchange. Nothing is pumped between the two, and the single request in the log shows
    // that the second sent nothing.
    store->syncWithServer();
    EXPECT_TRUE(store->isSyncing());
    store->syncWithServer();
    ASSERT_TRUE(test::pumpHttpUntil([this] { return !store->isSyncing(); }));
    std::vector<Value> requests = requestsTo(s_server->requestLog(), "/synced_data.json");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].at("method").asString(), "POST");

    // No dirty keys: a download.
    requests = syncOnce();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].at("method").asString(), "GET");
    EXPECT_EQ(posted.back(), DataManager::kEventKeySyncClientUpdated);
}

TEST_F(DataManagerSyncTest, uploadsTheDirtyKeysUnderDataAndClearsThemOnSuccess)
{
    signIn();
    syncOnce(); // whatever earlier tests left dirty
    store->setInt("a/b", 1);
    store->setInt("c", 2);
    s_server->clearLog();
    store->syncWithServer();
    // No answer has been handled yet, so this is the middle state: the keys have left the dirty
    // set and wait in the in-flight set until the upload's outcome is known.
    EXPECT_EQ(store->inFlightKeys(), (Keys{"a/b", "c"}));
    EXPECT_TRUE(store->dirtyKeys().empty());
    ASSERT_TRUE(test::pumpHttpUntil([this] { return !store->isSyncing(); }));

    std::vector<Value> requests = requestsTo(s_server->requestLog(), "/synced_data.json");
    ASSERT_EQ(requests.size(), 1u);
    // The body holds just the two dirty keys, with "a/b" unfolded into a nested map; values from
    // earlier tests are in the store but not in the upload.
    EXPECT_EQ(parseJson(requests[0].at("body").asString()), parseJson(R"({"data":{"a":{"b":1},"c":2}})"));
    EXPECT_TRUE(store->inFlightKeys().empty());
    EXPECT_TRUE(store->dirtyKeys().empty());
    EXPECT_EQ(posted.back(), DataManager::kEventKeySyncClientUpdated);
    // The folder is new for each test, so this file was written during this one.
    EXPECT_TRUE(std::filesystem::exists(directory + "/local_data.json"));
    EXPECT_EQ(serverTree().at("a").at("b"), Value(1));
}

TEST_F(DataManagerSyncTest, aDirtyKeyHoldingNullSendsNothingAndDownloadsInstead)
{
    signIn();
    syncOnce();
    // Writing null flags the key like any other write. With no value to send, the exchange turns
    // into a download and the key leaves the dirty set without having been uploaded.
    store->setValue("nothing", Value());
    std::vector<Value> requests = syncOnce();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].at("method").asString(), "GET");
    EXPECT_TRUE(store->dirtyKeys().empty());
}

TEST_F(DataManagerSyncTest, aFailedUploadKeepsEveryKeyDirty)
{
    signIn();
    syncOnce();
    // The faults cover an error status, a broken connection and two kinds of damaged answer; the
    // store has to treat them alike.
    const char* faults[] = {"status 500", "reset", "malformed", "truncated"};
    for (const char* fault : faults)
    {
        SCOPED_TRACE(fault);
        s_server->fault("synced_post", fault);
        posted.clear();
        store->setInt("a/b", 3);
        store->syncWithServer();
        // "c" is written after the upload has taken its keys, so it is dirty while "a/b" is in
        // flight. The failure has to put "a/b" back beside "c", not replace one set with the
        // other. From the second round on, "c" is left over from the round before and is uploaded
        // too.
        store->setInt("c", 4);
        ASSERT_TRUE(test::pumpHttpUntil([this] { return !store->isSyncing(); }));
        EXPECT_EQ(store->dirtyKeys(), (Keys{"a/b", "c"}));
        // A malformed answer body reaches the store as null too.
        EXPECT_EQ(posted, Keys{DataManager::kEventKeySyncUploadFailed});
        EXPECT_EQ(store->getInt("a/b", 0), 3);
        EXPECT_EQ(store->getInt("c", 0), 4);
    }
    s_server->fault("synced_post", "none");
    syncOnce();
    EXPECT_TRUE(store->dirtyKeys().empty());
    EXPECT_EQ(serverTree().at("c"), Value(4));
}

TEST_F(DataManagerSyncTest, aKeyWrittenDuringAnUploadKeepsItsNewerValueAndStaysDirty)
{
    signIn();
    syncOnce();
    // The server holds a map at "m" and an older "k".
    store->setValue("m", parseJson(R"({"x":1})"));
    store->setInt("k", 1);
    syncOnce();

    // Trace of "k": the server holds 1, the upload carries 2, and 3 is written before the answer
    // arrives. The answer brings 2, which must not replace the 3.
    store->setInt("k", 2);
    store->setInt("other", 9);
    s_server->clearLog();
    store->syncWithServer();
    // Written while the upload is under way: its answer carries the older copies.
    store->setInt("k", 3);
    // "m" was not part of this upload, yet the answer holds the server's map {"x":1} for it. The
    // write protects the new 7 from that map as well.
    store->setInt("m", 7);
    ASSERT_TRUE(test::pumpHttpUntil([this] { return !store->isSyncing(); }));
    EXPECT_EQ(posted.back(), DataManager::kEventKeySyncClientUpdated);
    EXPECT_EQ(store->getInt("k", 0), 3);
    EXPECT_EQ(store->getValue("m"), Value(7));
    EXPECT_EQ(store->getInt("other", 0), 9);
    EXPECT_EQ(store->dirtyKeys(), (Keys{"k", "m"}));

    // The next exchange uploads them.
    std::vector<Value> requests = syncOnce();
    ASSERT_EQ(requests.size(), 1u);
    // "other" is missing from this body because the first upload delivered it; only the keys
    // written during that upload go out again.
    EXPECT_EQ(parseJson(requests[0].at("body").asString()), parseJson(R"({"data":{"k":3,"m":7}})"));
    EXPECT_EQ(serverTree().at("k"), Value(3));
}

TEST_F(DataManagerSyncTest, anAnswerIsMergedOverTheLocalTreeAndABadDownloadChangesNothing)
{
    signIn();
    syncOnce();
    // The server keeps {"x":1} under "p"; the next upload of {"y":3} comes back merged.
    store->setValue("p", parseJson(R"({"x":1})"));
    store->setInt("q", 2);
    syncOnce();
    // setValue() replaces the whole local map, so "x" is now gone here but still on the server.
    // The answer {"x":1,"y":3} brings it back. "q" changes from a number to a map, which replaces
    // the old value on both sides.
    store->setValue("p", parseJson(R"({"y":3})"));
    store->setValue("q", parseJson(R"({"z":4})"));
    store->setInt("r", 5);
    syncOnce(); // uploads and merges; now local and server agree
    Value local = store->getValue("p");
    EXPECT_EQ(local, parseJson(R"({"x":1,"y":3})"));
    EXPECT_EQ(store->getValue("q"), parseJson(R"({"z":4})"));

    // A failed download changes nothing.
    s_server->fault("synced_get", "status 503");
    posted.clear();
    // The last upload left no dirty key, so this exchange is a download and meets the fault set on
    // synced_get.
    syncOnce();
    EXPECT_EQ(posted, Keys{DataManager::kEventKeySyncReceiveFailed});

    // An answer that is not an object changes nothing, yet counts as a success.
    s_server->fault("synced_get", "nonobject");
    posted.clear();
    syncOnce();
    EXPECT_EQ(posted, Keys{DataManager::kEventKeySyncClientUpdated});
    EXPECT_EQ(store->getValue("p"), local);
    s_server->fault("synced_get", "none");
}

TEST_F(DataManagerSyncTest, theMergeOverridesMapsKeyByKeyAndReplacesEverythingElse)
{
    // Nothing written since an exchange began: nothing is protected from the merge.
    signIn();
    syncOnce();
    // The first exchange may be an upload of leftovers; this second one starts with no dirty key,
    // so no key of an earlier upload plays a part in the merges below.
    syncOnce();
    ASSERT_TRUE(store->dirtyKeys().empty());
    struct Case
    {
        const char* local;
        const char* answer;
        const char* merged;
    };
    // In the first row "a" is a map on both sides and is merged member by member, "b" is a map
    // against a number and becomes 2, and "c" is absent from the answer and stays 5. The last
    // three rows have no map under "data", so they leave the tree as it was.
    const Case cases[] = {
        {R"({"a":{"y":3},"b":{"z":4},"c":5})", R"({"data":{"a":{"x":1},"b":2}})", R"({"a":{"x":1,"y":3},"b":2,"c":5})"},
        {R"({"a":1})", R"({"data":{"a":{"deep":{"er":[1,2]}}}})", R"({"a":{"deep":{"er":[1,2]}}})"},
        {R"({"a":1})", R"([1,2])", R"({"a":1})"},
        {R"({"a":1})", R"({"data":[1]})", R"({"a":1})"},
        {R"({"a":1})", R"({"other":{"a":2}})", R"({"a":1})"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.answer);
        Value root(Value::kMap);
        root["data"] = parseJson(c.local);
        store->mergeServerData(root, parseJson(c.answer));
        EXPECT_EQ(root.at("data"), parseJson(c.merged));
    }
}

TEST_F(DataManagerSyncTest, aMapWrittenDuringItsUploadKeepsWhatChangedSinceAndTakesTheAnswerElsewhere)
{
    signIn();
    syncOnce();
    store->setValue("m", parseJson(R"({"x":1,"y":1})"));
    syncOnce();

    // The server keeps its own copy (as for a device that joins an account) and answers with it.
    store->setValue("m", parseJson(R"({"x":2,"y":2})"));
    // With this fault the answer holds the server's {"x":1,"y":1}. The store compares its current
    // map with what it sent: "x" is still the 2 that was sent, so it takes 1; "y" went from 2 to
    // 3, so it keeps 3.
    s_server->fault("synced_post", "unmerged");
    store->syncWithServer();
    // Written while the upload is under way: "y" changed since it was sent, "x" did not.
    store->setValue("m", parseJson(R"({"x":2,"y":3})"));
    ASSERT_TRUE(test::pumpHttpUntil([this] { return !store->isSyncing(); }));
    s_server->fault("synced_post", "none");
    EXPECT_EQ(posted.back(), DataManager::kEventKeySyncClientUpdated);
    EXPECT_EQ(store->getValue("m"), parseJson(R"({"x":1,"y":3})"));
    // The merged map differs from the server's copy, so the key has to stay dirty for the next
    // exchange.
    EXPECT_EQ(store->dirtyKeys(), (Keys{"m"}));
}

TEST_F(DataManagerSyncTest, theMergeLeavesWrittenKeysAndTheMapsAboveThemInPlace)
{
    signIn();
    syncOnce();
    // Written since the exchange began, so dirty: the answer's copies are older.
    store->setInt("w/b", 5);
    store->setInt("v", 6);
    struct Case
    {
        const char* answer;
        const char* merged;
    };
    // Row one adds "x" beside the protected "w/b" and takes the new "u". In row two a number at
    // "w" would wipe out "w/b", so it is not taken. In row three the answer reaches below a
    // written key, which is refused too.
    const Case cases[] = {
        {R"({"data":{"w":{"b":1,"x":2},"v":1,"u":3}})", R"({"w":{"b":5,"x":2},"v":6,"u":3})"},
        {R"({"data":{"w":3,"v":{"deep":1}}})", R"({"w":{"b":5},"v":6})"},
        {R"({"data":{"w":{"b":{"deep":1}}}})", R"({"w":{"b":5},"v":6})"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.answer);
        Value root(Value::kMap);
        root["data"] = parseJson(R"({"w":{"b":5},"v":6})");
        store->mergeServerData(root, parseJson(c.answer));
        EXPECT_EQ(root.at("data"), parseJson(c.merged));
    }
    EXPECT_EQ(store->dirtyKeys(), (Keys{"v", "w/b"}));
    // Uploads "v" and "w/b" so that they do not stay dirty in the shared store.
    syncOnce();
}

TEST_F(DataManagerSyncTest, serverSyncKeysCoverTheirDescendants)
{
    store->addServerSyncKey("economy/resources");
    EXPECT_TRUE(store->isServerSyncKey("economy/resources/gold"));
    EXPECT_TRUE(store->isServerSyncKey("economy/resources"));
    // Coverage runs downwards only: registering a key says nothing about the map above it.
    EXPECT_FALSE(store->isServerSyncKey("economy"));
}

TEST_F(DataManagerSyncTest, noLogLineOfSignInSyncAndLevelResultHoldsTheTokenOrASetting)
{
    test::LogCapture log;
    signIn();
    store->setInt("logged/value", 1);
    syncOnce();
    syncOnce();
    level::LevelResult result;
    result.setLevelId(level::LevelId(2, 15));
    bool done = false;
    session->getLevelService().sendLevelResult(result, callbacks.create<void(bool)>([&](bool) { done = true; }));
    ASSERT_TRUE(test::pumpHttpUntil([&] { return done; }));

    std::string authToken = session->gameServerAuthToken();
    // Takes the part after the first colon. Without a colon, find() returns npos, npos + 1 wraps
    // to 0 and the whole token counts as the secret.
    std::string secret = authToken.substr(authToken.find(':') + 1);
    // With an empty secret or an empty log the search below would prove nothing. Its failure text
    // leaves the value out, so a failing run does not print the secret either.
    ASSERT_FALSE(secret.empty());
    ASSERT_FALSE(log.lines().empty());
    for (const std::string& text : {secret, std::string("sync-test-master-salt"), std::string("sync-test-store-salt"),
                                    std::string(GameServer::kSignInConstant), std::string(GameServer::kGrantConstant)})
        EXPECT_FALSE(log.contains(text)) << "a log line holds a secret";
}

} // namespace
