// The social manager's state machine, requests and friend data, with the Java side's reports made by
// the test and the game server's part answered by its local stand-in.
#include "level/KVLevelId.h"
#include "native/KVSocialManager.h"
#include "tests/native/KVSocialTestFixture.h"
#include "tests/support/KVLogCapture.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVEventListenerList.h"

#include <gtest/gtest.h>

using namespace korvane;
using data::Value;
using native::KVSocialNetworkFacebook;
using native::SocialManager;

namespace
{

// Adds recorders to the server fixture: the manager's events and the pictures it hands over are
// kept as plain strings, so a test can compare number, order and content in one step.
class SocialManagerTest : public test::SocialServerTest
{
protected:
    void SetUp() override
    {
        test::SocialServerTest::SetUp();
        // GTEST_SKIP in the base class returns from that function alone, so this one has to notice
        // the skip and stop by itself.
        if (IsSkipped())
            return;
        // An entry is the event's name, a space and the payload as JSON, for example
        // kEventKeySocialPost {"network":1}. Tests split it at the first space.
        auto listener = m_listeners.create([this](const std::string& name, const Value& payload)
                                           { events.push_back(name + " " + data::JsonValueFormatter().serializeToString(payload)); });
        // One listener serves the four names, so events shows their common order of arrival.
        // Completed quests are not among them; the test for those adds its own listener.
        for (const std::string* name : {&SocialManager::kEventKeyNetworkConnected, &SocialManager::kEventKeySentRequests,
                                        &SocialManager::kEventKeyPendingRequestsUpdated, &SocialManager::kEventKeySocialPost})
            utility::EventDispatcher::getInstance()->addListener(listener, *name);
    }

    std::vector<std::string> events;

    // A picture callback that writes down what it got: the bytes, or "none".
    SocialManager::ImageCallback keepPicture()
    {
        // A null picture means that none could be had, and it is written down as "none", so a
        // failed load still adds an entry that a test can wait for and count.
        return callbacks.create<void(std::shared_ptr<native::SocialUserImageData>)>(
            [this](std::shared_ptr<native::SocialUserImageData> picture)
            { pictures.push_back(picture ? std::string(picture->getBytes().begin(), picture->getBytes().end()) : "none"); });
    }
    std::vector<std::string> pictures;

private:
    // Declared after events on purpose of lifetime: members are destroyed in reverse order, so the
    // list goes before the vector its listener writes to.
    utility::EventListenerList m_listeners;
};

TEST_F(SocialManagerTest, connectsSyncsWhenUserAndFriendsAreBothThereAndSignsInAgain)
{
    // An entry is the two flags as digits and then the error in quotes, so 10'' means success, a
    // false flag and no error text.
    std::vector<std::string> answers;
    social->connectToNetwork(KVSocialNetworkFacebook,
                             callbacks.create<void(bool, bool, const std::string&)>(
                                 [&](bool ok, bool flag, const std::string& error)
                                 { answers.push_back(std::to_string(ok) + std::to_string(flag) + "'" + error + "'"); }));
    // The test plays the Java side here. Being connected does not yet mean being synced, which
    // also needs the user and the friends.
    social->connectToNetworkCompleted(KVSocialNetworkFacebook, true, true);
    EXPECT_TRUE(social->isConnectedToNetwork(KVSocialNetworkFacebook));
    EXPECT_FALSE(social->isSyncedToNetwork(KVSocialNetworkFacebook));

    // Friends first: not yet synced; the user completes the sync and the event carries that user.
    social->setFriends(KVSocialNetworkFacebook, {user("A"), user("B", false), user("D")});
    EXPECT_FALSE(social->isSyncedToNetwork(KVSocialNetworkFacebook));
    EXPECT_TRUE(events.empty());
    social->setCurrentUser(KVSocialNetworkFacebook, user("C"));
    EXPECT_TRUE(social->isSyncedToNetwork(KVSocialNetworkFacebook));
    ASSERT_EQ(events.size(), 1u);
    // Both sides are parsed before the comparison, so spacing in the written JSON does not matter.
    EXPECT_EQ(json(events[0].substr(events[0].find(' ') + 1)),
              json(R"({"network":1,"uid":"C","first_name":"First C","last_name":"Last C","email":""})"));

    // The connect's answer is waited for by pumping HTTP, since connecting includes a sign-in at
    // the game server.
    ASSERT_TRUE(test::pumpHttpUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<std::string>{"10''"});
    // SetUp cleared the log, so this counts the requests of the whole test so far: reporting
    // friends and user must not cause a second one.
    EXPECT_EQ(requestsTo("/users.json").size(), 1u);
    EXPECT_TRUE(session->isConnectedToGameServer());

    EXPECT_EQ(social->allFriends(KVSocialNetworkFacebook).size(), 3u);
    // B was made with installed set to false, so the playing friends are A and D in the order they
    // were reported, which puts D at index 1.
    ASSERT_EQ(social->playingFriends(KVSocialNetworkFacebook).size(), 2u);
    EXPECT_EQ(social->playingFriends(KVSocialNetworkFacebook)[1]->getId(), "D");
    // The lookup covers the current user as well as the friends, including those who do not play;
    // an unknown id gives null.
    EXPECT_EQ(social->socialUserForUid(KVSocialNetworkFacebook, "C")->getName(), "Name C");
    EXPECT_EQ(social->socialUserForUid(KVSocialNetworkFacebook, "B")->getId(), "B");
    EXPECT_FALSE(social->socialUserForUid(KVSocialNetworkFacebook, "Z"));

    // A disconnect drops the network's user and friends.
    bool disconnected = false;
    // The callback's true comes from the Java side's report, which the test makes in the next
    // line.
    social->disconnectFromNetwork(KVSocialNetworkFacebook, callbacks.create<void(bool)>([&](bool ok) { disconnected = ok; }));
    social->disconnectFromNetworkCompleted(KVSocialNetworkFacebook, true);
    EXPECT_TRUE(disconnected);
    EXPECT_FALSE(social->isConnectedToNetwork(KVSocialNetworkFacebook));
    EXPECT_FALSE(social->currentUser(KVSocialNetworkFacebook));
    EXPECT_TRUE(social->allFriends(KVSocialNetworkFacebook).empty());
}

TEST_F(SocialManagerTest, ignoresUsersWhileDisconnectedAndDisconnectsOnASyncError)
{
    std::vector<std::string> answers;
    social->connectToNetwork(KVSocialNetworkFacebook,
                             callbacks.create<void(bool, bool, const std::string&)>(
                                 [&](bool ok, bool flag, const std::string& error)
                                 { answers.push_back(std::to_string(ok) + std::to_string(flag) + "'" + error + "'"); }));
    // The failure is answered within this call, without pumping HTTP: 01'' stands for no success,
    // a true flag and an empty error.
    social->connectToNetworkCompleted(KVSocialNetworkFacebook, false, true, "");
    EXPECT_EQ(answers, std::vector<std::string>{"01''"});
    EXPECT_FALSE(social->isConnectedToNetwork(KVSocialNetworkFacebook));

    // These reports arrive while the network is disconnected and must leave no trace, otherwise
    // data of a closed connection could be mistaken for the current one.
    social->setFriends(KVSocialNetworkFacebook, {user("A")});
    social->setCurrentUser(KVSocialNetworkFacebook, user("C"));
    EXPECT_TRUE(social->allFriends(KVSocialNetworkFacebook).empty());
    EXPECT_FALSE(social->currentUser(KVSocialNetworkFacebook));

    // Connected again but still without user or friends, so the sync requested next stays open
    // until the error ends it.
    social->connectToNetworkCompleted(KVSocialNetworkFacebook, true, false);
    std::vector<std::string> synced;
    social->syncNetwork(KVSocialNetworkFacebook, callbacks.create<void(bool, const std::string&)>(
                                                     [&](bool ok, const std::string& error)
                                                     { synced.push_back(std::to_string(ok) + error); }));
    social->syncNetworkFailed(KVSocialNetworkFacebook, "offline");
    EXPECT_EQ(synced, std::vector<std::string>{"0offline"});
    // The Java side answers the disconnect that the error asked for.
    social->disconnectFromNetworkCompleted(KVSocialNetworkFacebook, true);
    // The error led to a disconnect, and since the sync was never completed there is no connected
    // event either.
    EXPECT_FALSE(social->isConnectedToNetwork(KVSocialNetworkFacebook));
    EXPECT_TRUE(events.empty());
}

// Requests and posts share one counter, so the three calls below get the numbers 1, 2 and 3. The
// completions pass such a number back to name the call they belong to.
TEST_F(SocialManagerTest, numbersRequestsAndPostsFromOneCounterAndKeepsDeviceFailuresOffTheServer)
{
    connectFacebook("C", {user("A")});
    // Connecting has already produced log entries and an event; both are cleared so that the exact
    // comparisons below see nothing but this test's own calls.
    s_server->clearLog();
    events.clear();
    std::vector<std::string> answers;
    // Builds a callback that writes the name, then failed, sent and toDelete as digits: "first
    // 100" is a failure with nothing sent and nothing to delete.
    auto request = [&](const char* name)
    {
        return callbacks.create<void(bool, int, int)>(
            [&answers, name](bool failed, int sent, int toDelete)
            { answers.push_back(std::string(name) + " " + std::to_string(failed) + std::to_string(sent) + std::to_string(toDelete)); });
    };
    social->sendRequests(KVSocialNetworkFacebook, 1, json(R"({"world_number":1})"), request("first"));
    social->post(KVSocialNetworkFacebook, json(R"({"text":"hi"})"), false,
                 callbacks.create<void(bool)>([&](bool ok) { answers.push_back("post " + std::to_string(ok)); }));
    social->sendRequests(KVSocialNetworkFacebook, 1, json(R"({"level_number":4})"), request("third"));

    // Request 1 is reported as failed on the device. Its callback hears so at once, and the game
    // server must not learn of it.
    social->sendRequestsCompleted(KVSocialNetworkFacebook, 1, 1, true, "", {});
    social->postCompleted(KVSocialNetworkFacebook, 2, true);
    social->sendRequestsCompleted(KVSocialNetworkFacebook, 99, 1, false, "r", {"A"}); // nothing stored: ignored
    EXPECT_EQ(answers, (std::vector<std::string>{"first 100", "post 1"}));
    // That something was not sent can be checked only after giving it time to arrive, hence the
    // pump before looking at the log.
    test::pumpHttpFor(30);
    EXPECT_TRUE(requestsTo("/game_requests").empty());

    // Request 3 succeeded for the two recipients A and E, so it is posted to the game server and
    // its callback gets "third 020": not failed, two sent, none to delete.
    social->sendRequestsCompleted(KVSocialNetworkFacebook, 3, 1, false, "fb-7", {"A", "E"});
    ASSERT_TRUE(test::pumpHttpUntil([&] { return answers.size() == 3; }));
    EXPECT_EQ(answers[2], "third 020");
    std::vector<Value> posted = requestsTo("/game_requests.json");
    ASSERT_EQ(posted.size(), 1u);
    // Level 4 comes from the data given with the third call, which shows that the completion found
    // the data stored under its own number. The closing & keeps a value such as 40 from matching.
    EXPECT_NE(posted[0].at("body").asString().find("game_request[levelNumber]=4&"), std::string::npos);
    // The failed first request and the unknown number 99 leave no event.
    EXPECT_EQ(events, (std::vector<std::string>{R"(kEventKeySocialPost {"network":1})",
                                                R"(kEventKeySentRequests {"num_sent":2,"network":1})"}));
}

TEST_F(SocialManagerTest, servesFriendsDataOnlyWhileFacebookIsConnectedAndSynced)
{
    // The scores are set for 0-2, the same pair as the LevelId(0, 2) asked for below.
    s_server->command(R"(scores 0-2 {"A":300})");
    s_server->command(R"(locations {"A":[0,9]})");
    std::vector<Value> answers;
    auto keep = [&] { return callbacks.create<void(const Value&)>([&](const Value& v) { answers.push_back(v); }); };
    social->getFriendsHighScores(level::LevelId(0, 2), keep());
    social->getFriendLocations(keep());
    // Both callbacks are answered before any HTTP is pumped, and with an empty vector instead of
    // null, so a caller can loop over the answer without a special case.
    EXPECT_EQ(answers, (std::vector<Value>{Value(Value::kVector), Value(Value::kVector)}));
    test::pumpHttpFor(30);
    EXPECT_TRUE(requestsTo("high_scores").empty());
    EXPECT_TRUE(requestsTo("friend_locations").empty());

    // A plays and B does not. The query further down therefore names A and the current user C, but
    // not B.
    connectFacebook("C", {user("A"), user("B", false)});
    // Null marks an answer that has not come yet, which is what the wait below tests for.
    Value scores;
    Value locations;
    social->getFriendsHighScores(level::LevelId(0, 2),
                                 callbacks.create<void(const Value&)>([&](const Value& v) { scores = v; }));
    social->getFriendLocations(callbacks.create<void(const Value&)>([&](const Value& v) { locations = v; }));
    ASSERT_TRUE(test::pumpHttpUntil([&] { return !scores.isNull() && !locations.isNull(); }));
    EXPECT_EQ(scores, json(R"([{"network":1,"uid":"A","score":300}])"));
    // The server's pair [0,9] for A is turned into world_number 0 and level_number 9.
    EXPECT_EQ(locations, json(R"([{"network":1,"uid":"A","world_number":0,"level_number":9}])"));
    // Only the friends who play are asked for.
    EXPECT_EQ(requestsTo("friend_locations")[0].at("query").asString(), "count=10&user_facebook_uid=C&facebook_uids=A,C&");
}

TEST_F(SocialManagerTest, loadsAPictureOnceAndThenAnswersFromTheCache)
{
    connectFacebook("C", {user("A")});
    // Cleared after connecting, so the count of picture requests below starts at zero.
    s_server->clearLog();
    social->loadImageDataForFriend(user("A"), keepPicture());
    ASSERT_TRUE(test::pumpHttpUntil([&] { return pictures.size() == 1; }));
    // Asked again once the first picture has arrived. The answer is compared without further
    // pumping, so it has to come from the cache, and the log must show a single download.
    social->loadImageDataForFriend(user("A"), keepPicture());
    EXPECT_EQ(pictures, (std::vector<std::string>{"\"PICTURE:A\"", "\"PICTURE:A\""}));
    std::vector<Value> fetched = requestsTo("/graph/");
    ASSERT_EQ(fetched.size(), 1u);
    EXPECT_EQ(fetched[0].at("path").asString(), "/graph/A/picture");
    EXPECT_EQ(fetched[0].at("query").asString(), "width=124&height=124");

    test::LogCapture log;
    // Pictures are not fetched for this network: the caller hears "none" at once and the reason is
    // logged.
    social->loadImageDataForFriend(user("G", true, native::KVSocialNetworkGooglePlayGames), keepPicture());
    EXPECT_EQ(pictures.back(), "none");
    EXPECT_TRUE(log.contains("Trying to get profile image of unrecognized social network!"));

    // A failed download is not cached; an id stays one path segment.
    s_server->fault("social_picture", "status 404");
    social->loadImageDataForFriend(user("x/y"), keepPicture());
    ASSERT_TRUE(test::pumpHttpUntil([&] { return pictures.size() == 4; }));
    s_server->fault("social_picture", "none");
    EXPECT_EQ(pictures.back(), "none");
    // The slash in the id is escaped as %2F; left as it is, it would split the id into two path
    // segments and address something else.
    EXPECT_EQ(requestsTo("/graph/").back().at("path").asString(), "/graph/x%2Fy/picture");
    // With the fault lifted the same user is asked for again. Had the failure been cached, this
    // would give "none" a second time.
    social->loadImageDataForFriend(user("x/y"), keepPicture());
    ASSERT_TRUE(test::pumpHttpUntil([&] { return pictures.size() == 5; }));
    EXPECT_EQ(pictures.back(), "\"PICTURE:x/y\"");
}

TEST_F(SocialManagerTest, takesTheGraphEndpointSetAtLaunchAndAsksForNoPictureWithoutOne)
{
    connectFacebook("C", {user("A")});
    s_server->clearLog();

    // A manager made after the launch set the endpoint fetches from it.
    native::SocialManager::setDefaultGraphEndpoint(s_server->baseUrl() + "/graph");
    // Replaces the manager from SetUp, whose endpoint was set directly; the new one has to take
    // the default while it is constructed.
    social = std::make_unique<native::SocialManager>(session.get());
    // Reset straight away, which proves that the manager keeps its own endpoint and also stops the
    // static default from reaching later tests.
    native::SocialManager::setDefaultGraphEndpoint("");
    EXPECT_EQ(social->getGraphEndpoint(), s_server->baseUrl() + "/graph");
    // The new manager knows nothing of the earlier connection, so user and friends are reported
    // again.
    connectFacebook("C", {user("A")});
    social->loadImageDataForFriend(user("A"), keepPicture());
    ASSERT_TRUE(test::pumpHttpUntil([&] { return pictures.size() == 1; }));
    EXPECT_EQ(pictures.back(), "\"PICTURE:A\"");

    // Without an endpoint nothing is asked for (a bare path is no address) and the caller hears at once.
    social = std::make_unique<native::SocialManager>(session.get());
    connectFacebook("C", {user("B")});
    s_server->clearLog();
    test::LogCapture log;
    social->loadImageDataForFriend(user("B"), keepPicture());
    // Counted before any pumping: the refusal has to reach the caller within the call itself.
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures.back(), "none");
    EXPECT_TRUE(log.contains("No social graph endpoint is set"));
    test::pumpHttpFor(20);
    EXPECT_TRUE(requestsTo("/graph/").empty());
}

TEST_F(SocialManagerTest, announcesPendingRequestsAndCompletedQuests)
{
    connectFacebook("C", {user("A")});
    Value answer;
    social->getPendingRequests(KVSocialNetworkFacebook, 5, Value(),
                               callbacks.create<void(bool, const Value&)>([&](bool, const Value& list) { answer = list; }));
    ASSERT_TRUE(test::pumpHttpUntil([&] { return !answer.isNull(); }));
    ASSERT_FALSE(events.empty());
    // rfind with position 0 can match at the very start and nowhere else, so this checks the
    // beginning of the entry and leaves the list of requests open.
    EXPECT_EQ(events.back().rfind(SocialManager::kEventKeyPendingRequestsUpdated + " {\"requests\":", 0), 0u);

    std::vector<Value> quests;
    utility::EventListenerList listeners;
    // The list of quests is declared before the listeners, so it outlives the listener that refers
    // to it.
    utility::EventDispatcher::getInstance()->addListener(
        listeners.create([&](const std::string&, const Value& quest) { quests.push_back(quest); }),
        SocialManager::kEventKeySocialCompletedQuest);
    social->completedQuest(native::KVSocialNetworkGooglePlayGames, R"({"id":"q1","name":"Quest"})");
    // An empty object, an array and a text that is not JSON are no quests, so the first call alone
    // may announce one.
    social->completedQuest(native::KVSocialNetworkGooglePlayGames, "{}");
    social->completedQuest(native::KVSocialNetworkGooglePlayGames, "[1]");
    social->completedQuest(native::KVSocialNetworkGooglePlayGames, "not json");
    ASSERT_EQ(quests.size(), 1u);
    EXPECT_EQ(quests[0].at("name"), Value("Quest"));
    EXPECT_EQ(native::getNameForNetwork(4), "Game Center");
    // A number without a name gives an empty string.
    EXPECT_EQ(native::getNameForNetwork(3), "");
}

} // namespace
