// The social service against the local stand-in of the game server.
#include "level/KVLevelId.h"
#include "network/RequestService/KVGameServerSocialService.h"
#include "tests/native/KVSocialTestFixture.h"
#include "tests/support/KVLogCapture.h"

#include <gtest/gtest.h>

using namespace korvane;
using data::Value;
using native::KVSocialNetworkFacebook;
using network::GameServerSocialService;

namespace
{

// Fixture whose helpers turn the service's callback answers into return values: send and update
// issue one request, pump the HTTP queue until the callback has run, and hand back what it
// received. The session, the server and the callback owner come from the base fixture.
class SocialServiceTest : public test::SocialServerTest
{
protected:
    GameServerSocialService& service() { return session->getSocialService(); }

    // Sends requests and waits for the answer (type, sent, to delete).
    std::vector<int> send(const std::vector<std::string>& to, const Value& extra = Value(), int type = 1)
    {
        // Stays empty until the callback fills in its three numbers, so emptiness doubles as the
        // sign that the answer is still due.
        std::vector<int> answer;
        service().sendSocialRequests(KVSocialNetworkFacebook, type, "fb-req", to, extra,
                                     callbacks.create<void(int, int, int)>([&](int type, int sent, int toDelete)
                                                                           { answer = {type, sent, toDelete}; }));
        EXPECT_TRUE(test::pumpHttpUntil([&] { return !answer.empty(); }));
        return answer;
    }

    std::pair<bool, Value> update(const std::string& id)
    {
        // A separate flag is needed here, because a failed update also delivers an answer, and its
        // false could not be told from the initial value of the pair.
        bool done = false;
        std::pair<bool, Value> answer;
        service().updateSocialRequest(id, 2, callbacks.create<void(bool, const Value&)>(
                                                 [&](bool ok, const Value& list)
                                                 {
                                                     done = true;
                                                     answer = {ok, list};
                                                 }));
        EXPECT_TRUE(test::pumpHttpUntil([&] { return done; }));
        return answer;
    }
};

TEST_F(SocialServiceTest, answersEveryRequestWithItsFailureValueBeforeSignIn)
{
    // Has to exist before the first call, since the errors it is asked about below are logged
    // while the requests are being made.
    test::LogCapture log;
    std::vector<std::string> answers;
    // Builds a callback that records its label, the success flag and the size of the list. A
    // refused request with an empty value therefore reads "pending 0 0". The label is captured by
    // value because the parameter is gone by the time the callback runs.
    auto list = [&](const char* what)
    {
        return callbacks.create<void(bool, const Value&)>(
            [&answers, what](bool ok, const Value& v)
            { answers.push_back(std::string(what) + " " + std::to_string(ok) + " " + std::to_string(v.size())); });
    };
    GameServerSocialService::FriendsMap friends;
    friends[KVSocialNetworkFacebook] = {user("A")};
    // The three numbers are joined without separators, so "send -100" stands for type -1, sent 0,
    // to delete 0, not for minus one hundred.
    service().sendSocialRequests(KVSocialNetworkFacebook, 1, "r", {"A"}, Value(),
                                 callbacks.create<void(int, int, int)>([&](int t, int s, int d)
                                 { answers.push_back("send " + std::to_string(t) + std::to_string(s) + std::to_string(d)); }));
    service().receivePendingSocialRequests(KVSocialNetworkFacebook, 1, Value(), list("pending"));
    service().updateSocialRequest("1", 2, list("update"));
    // The type number is printed as well as the size, because a size of 0 alone does not show
    // which kind of value was delivered.
    service().receiveFriendHighScores(level::LevelId(0, 1), friends, callbacks.create<void(const Value&)>(
        [&](const Value& v) { answers.push_back("scores " + std::to_string(v.getType()) + " " + std::to_string(v.size())); }));
    service().receiveFriendWorldLocation(friends, callbacks.create<void(const Value&)>(
        [&](const Value& v) { answers.push_back("locations " + std::to_string(v.size())); }));
    service().emailSignup("a@b.c", callbacks.create<void(bool)>([&](bool ok) { answers.push_back("email " + std::to_string(ok)); }));
    // Nothing has been pumped yet, so this also proves that each failure value is delivered inside
    // the call itself, in the order of the calls.
    EXPECT_EQ(answers, (std::vector<std::string>{"send -100", "pending 0 0", "update 0 0", "scores 7 0", "locations 0",
                                                 "email 0"}));
    EXPECT_TRUE(log.contains("ERROR! Can't save Facebook requests because user isn't logged in!"));
    EXPECT_TRUE(log.contains("ERROR! Can't get level high scores because user isn't logged in!"));
    EXPECT_TRUE(log.contains("ERROR! Can't get friend location because user isn't logged in!"));
    // Gives a request that was sent by mistake time to reach the server; checking the log at once
    // could miss it.
    test::pumpHttpFor(30);
    EXPECT_EQ(s_server->requestLog().size(), 0u);
}

TEST_F(SocialServiceTest, writesTheFriendsQueryWithTheCurrentUserClosingEachList)
{
    // Makes C the current user. That is why C closes the Facebook lists below although no friends
    // map contains it.
    connectFacebook("C", {user("A"), user("B")});
    // Each case maps a friends map to the exact query text. Friends A and B give
    // "facebook_uids=A,B,C&": every friend is followed by a comma, then comes the current user.
    // For the Google Play Games network no current user is added, which leaves the bare "G,&". In
    // the last case the id is encoded but the separating comma is not.
    struct Case
    {
        const char* what;
        GameServerSocialService::FriendsMap friends;
        const char* query;
    } cases[] = {
        {"two Facebook friends", {{KVSocialNetworkFacebook, {user("A"), user("B")}}},
         "count=10&user_facebook_uid=C&facebook_uids=A,B,C&"},
        {"another network has no names and no current user here",
         {{native::KVSocialNetworkGooglePlayGames, {user("G", true, native::KVSocialNetworkGooglePlayGames)}}},
         "count=10&G,&"},
        {"Game Center", {{native::KVSocialNetworkGameCenter, {}}}, "count=10&user_gamecenter_uid=&gamecenter_uids=&"},
        {"ids are encoded", {{KVSocialNetworkFacebook, {user("x&y=z")}}},
         "count=10&user_facebook_uid=C&facebook_uids=x%26y%3Dz,C&"},
    };
    // The string is built without sending anything, so no pumping is needed here.
    for (const Case& c : cases)
        EXPECT_EQ(service().getFriendsUidsParamString(c.friends), c.query) << c.what;
}

TEST_F(SocialServiceTest, recordsSentRequestsAndReadsTheServersCounts)
{
    ASSERT_TRUE(signIn());
    // Drops whatever signing in has logged, so that the count of posts below covers this test's
    // requests alone.
    s_server->clearLog();
    // The extra entries end up as game_request fields in the body. The expected text pins their
    // names: world_number is kept, while level_number goes out as levelNumber.
    Value extra(Value::kMap);
    extra["world_number"] = Value(2);
    extra["level_number"] = Value(5);
    // Type 1 comes back with two recorded recipients and no earlier request to delete.
    EXPECT_EQ(send({"A", "B"}, extra), (std::vector<int>{1, 2, 0}));
    std::vector<Value> posts = requestsTo("/game_requests.json");
    ASSERT_EQ(posts.size(), 1u);
    std::string body = posts[0].at("body").asString();
    // The search starts behind the auth token, whose value differs between sessions; the check at
    // position 0 below covers the token's place. Unlike in the friends query, the comma between
    // recipients is encoded here, as A%2CB.
    EXPECT_NE(body.find("&social_network=1&game_request[request_type]=1&game_request[recipient_facebook_uids]=A%2CB&"
                        "game_request[facebook_request_id]=fb-req&game_request[world_number]=2&"
                        "game_request[levelNumber]=5&"),
              std::string::npos)
        << body;
    EXPECT_EQ(body.rfind("auth_token=", 0), 0u);

    // A new request to A replaces the open one; no recipient sends nothing.
    EXPECT_EQ(send({"A"}), (std::vector<int>{1, 1, 1}));
    // Type -1 marks a failure. The count of two posts on the next line shows that this call with
    // no recipients did not reach the server.
    EXPECT_EQ(send({}), (std::vector<int>{-1, 0, 0}));
    EXPECT_EQ(requestsTo("/game_requests.json").size(), 2u);
    // A fault stays set until it is replaced, and the server outlives the single test, so each
    // fault is switched back to "none" after use.
    s_server->fault("social_send", "nonobject");
    EXPECT_EQ(send({"A"}), (std::vector<int>{-1, 0, 0}));
    s_server->fault("social_send", "none");
}

TEST_F(SocialServiceTest, updatesARequestUnderItsEncodedIdAndFollowsARedirectWithTheList)
{
    ASSERT_TRUE(signIn());
    // Two open requests of type 6 and one of type 3. The first two feed the filtered list below,
    // the third is what the redirect's follow-up finds.
    send({"A"}, Value(), 6);
    send({"B"}, Value(), 6);
    send({"C"}, Value(), 3);
    bool done = false;
    Value pending;
    // The extra map becomes query parameters with encoded values, so "1 2" is sent as page=1%202.
    service().receivePendingSocialRequests(KVSocialNetworkFacebook, 6, json(R"({"page":"1 2"})"),
                                           callbacks.create<void(bool, const Value&)>(
                                               [&](bool ok, const Value& list)
                                               {
                                                   // Only a success ends the wait; a failed answer
                                                   // leaves the flag false and the assertion below
                                                   // reports it.
                                                   done = ok;
                                                   pending = list;
                                               }));
    ASSERT_TRUE(test::pumpHttpUntil([&] { return done; }));
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_NE(requestsTo("/game_requests.json").back().at("query").asString().find("&request_type=6&page=1%202&"),
              std::string::npos);

    std::string firstId = pending.at(0u).at("id").asString();
    // The list that comes with the answer reflects the update: the first request has left it and
    // the second is still there. The closing quote in the searched text keeps an id such as 1 from
    // matching 12.
    auto updated = update(firstId);
    EXPECT_TRUE(updated.first);
    std::string listed = data::JsonValueFormatter().serializeToString(updated.second);
    EXPECT_EQ(listed.find("\"id\":\"" + firstId + "\""), std::string::npos) << listed;
    EXPECT_NE(listed.find("\"id\":\"" + pending.at(1u).at("id").asString() + "\""), std::string::npos) << listed;

    // An id with a slash and a question mark must stay one path segment. Unencoded, "a/b?c" would
    // add a path level and start a query.
    s_server->clearLog();
    update("a/b?c");
    std::vector<Value> puts = requestsTo("/game_requests/");
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(puts[0].at("path").asString(),
              std::string("/games/") + test::GameServer::kPackageName + "/game_requests/a%2Fb%3Fc.json");

    // A 302 is not a failure here: the service asks for the list with a second request and reports
    // that answer as the result of the update.
    s_server->fault("social_update", "status 302");
    s_server->clearLog();
    updated = update("7");
    s_server->fault("social_update", "none");
    EXPECT_TRUE(updated.first);
    EXPECT_EQ(updated.second.size(), 1u) << "the follow-up's list of the requests of type 3";
    // Exactly two entries are expected, the update and then the GET that follows it.
    Value log = s_server->requestLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log.at(1u).at("method").asString(), "GET");
    EXPECT_NE(log.at(1u).at("query").asString().find("&social_network=255&request_type=3&"), std::string::npos);

    // Other error statuses get no such follow-up and are reported as false.
    s_server->fault("social_update", "status 500");
    EXPECT_FALSE(update("7").first);
    s_server->fault("social_update", "none");
}

TEST_F(SocialServiceTest, readsFriendsScoresAndLocationsForTheFriendsAsked)
{
    connectFacebook("C", {user("A"), user("B")});
    // Z has a score on the server but is not among the friends asked for, so it must be missing
    // from the result, while the current user C is included.
    s_server->command(R"(scores 1-4 {"A":900,"C":700,"Z":5})");
    s_server->command(R"(locations {"B":[2,3]})");
    GameServerSocialService::FriendsMap friends;
    friends[KVSocialNetworkFacebook] = {user("A"), user("B")};
    // Null means that no answer has arrived. This works as a waiting mark because a failure
    // delivers an empty vector, not null.
    Value scores;
    Value locations;
    service().receiveFriendHighScores(level::LevelId(1, 4), friends,
                                      callbacks.create<void(const Value&)>([&](const Value& v) { scores = v; }));
    service().receiveFriendWorldLocation(friends,
                                         callbacks.create<void(const Value&)>([&](const Value& v) { locations = v; }));
    // Both requests are under way together, and the wait does not depend on which one finishes
    // first.
    ASSERT_TRUE(test::pumpHttpUntil([&] { return !scores.isNull() && !locations.isNull(); }));
    EXPECT_EQ(scores, json(R"([{"network":1,"uid":"A","score":900},{"network":1,"uid":"C","score":700}])"));
    EXPECT_EQ(locations, json(R"([{"network":1,"uid":"B","world_number":2,"level_number":3}])"));
    std::vector<Value> asked = requestsTo("/worlds/1/levels/4/high_scores.json");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].at("query").asString(), "count=10&user_facebook_uid=C&facebook_uids=A,B,C&");

    // No friends: a warning and no request; a failed answer: an empty list.
    test::LogCapture log;
    Value none;
    // The result is checked without pumping, because an empty friends map is answered before the
    // call returns.
    service().receiveFriendWorldLocation({}, callbacks.create<void(const Value&)>([&](const Value& v) { none = v; }));
    EXPECT_EQ(none, Value(Value::kVector));
    EXPECT_TRUE(log.contains("WARNING! Can't get friend location because no friend UIDs were provided!"));
    s_server->fault("social_scores", "status 500");
    // Set back to null, or the wait below would end at once on the scores of the earlier request.
    scores = Value();
    service().receiveFriendHighScores(level::LevelId(1, 4), friends,
                                      callbacks.create<void(const Value&)>([&](const Value& v) { scores = v; }));
    ASSERT_TRUE(test::pumpHttpUntil([&] { return !scores.isNull(); }));
    EXPECT_EQ(scores, Value(Value::kVector));
    s_server->fault("social_scores", "none");
}

TEST_F(SocialServiceTest, acceptsAnEmailSignUpOnlyWhenPendingOrSubscribed)
{
    ASSERT_TRUE(signIn());
    struct Case
    {
        const char* email;
        bool accepted;
    } cases[] = {{"ann@example.com", true}, {"ann@example.com", true}, {"not-an-address", false}};
    // The same address is signed up twice, and the repeated sign-up has to be accepted too.
    for (const Case& c : cases)
    {
        // Three states: -1 while waiting, then 0 or 1 from the callback.
        int answer = -1;
        service().emailSignup(c.email, callbacks.create<void(bool)>([&](bool ok) { answer = ok; }));
        ASSERT_TRUE(test::pumpHttpUntil([&] { return answer != -1; }));
        EXPECT_EQ(answer == 1, c.accepted) << c.email;
    }
    std::vector<Value> posts = requestsTo("/user_emails");
    // The malformed address was posted as well, so its refusal comes from the server's answer and
    // not from a check before sending.
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(posts[0].at("path").asString(), std::string("/games/") + test::GameServer::kPackageName + "/user_emails");
}

TEST_F(SocialServiceTest, downloadsAPictureByItsUrlOrAnswersNoBytes)
{
    std::vector<std::vector<char>> pictures;
    // Creates a new callback for each download; all of them append to the same list. Empty results
    // are appended too, so the waits count entries and do not look at their bytes.
    auto keep = [&] { return callbacks.create<void(const std::vector<char>&)>([&](const std::vector<char>& b) { pictures.push_back(b); }); };
    service().receiveImage(s_server->baseUrl() + "/graph/42/picture?width=124&height=124", keep());
    ASSERT_TRUE(test::pumpHttpUntil([&] { return pictures.size() == 1; }));
    // The quotation marks belong to the bytes the server sends.
    EXPECT_EQ(std::string(pictures[0].begin(), pictures[0].end()), "\"PICTURE:42\"");
    // The path has no user id between the slashes. The failed download still calls back, with an
    // empty vector.
    service().receiveImage(s_server->baseUrl() + "/graph//picture", keep());
    ASSERT_TRUE(test::pumpHttpUntil([&] { return pictures.size() == 2; }));
    EXPECT_TRUE(pictures[1].empty());
}

} // namespace
