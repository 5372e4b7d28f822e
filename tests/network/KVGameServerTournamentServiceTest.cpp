// The tournament requests of the game-server session against the local game server.
#include "data/KVValue.h"
#include "network/KVFormBody.h"
#include "network/RequestService/KVGameServerTournamentService.h"
#include "tests/support/KVAssertGuard.h"
#include "tests/tournament/KVTournamentServerFixture.h"
#include "utility/KVAssertException.h"
#include "utility/KVSha1.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace korvane;
using data::Value;
using network::GameServerTournamentService;

namespace
{

// Fixture that adds to the base server fixture a single-answer runner and an independent
// computation of the two texts the server checks, the auth parameter and the score signature.
class TournamentServiceTest : public test::TournamentServerTest
{
protected:
    void SetUp() override
    {
        test::TournamentServerTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before the session is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The posts are signed with this salt, and scoreKey uses the same one by default. If the
        // two differed, the server would refuse the results.
        service().setScoreSalt(test::kTournamentScoreSalt);
    }

    GameServerTournamentService& service() { return session->getTournamentService(); }

    // Runs one request and waits for its one answer.
    Value run(const std::function<void(GameServerTournamentService::AnswerCallback)>& request)
    {
        // Counts the calls so that a callback run twice is noticed and not just overwritten.
        int calls = 0;
        Value answer;
        request(callbacks.create<void(const Value&)>([&](const Value& received) {
            ++calls;
            answer = received;
        }));
        EXPECT_TRUE(test::pumpHttpUntil([&] { return calls > 0; }));
        // Pumps on after the first answer; a second call would otherwise come too late to be
        // counted.
        test::pumpHttpFor(20);
        EXPECT_EQ(calls, 1);
        return answer;
    }

    // The token is percent-encoded for the request, whereas scoreKey below hashes the raw token.
    std::string auth() const { return "auth_token=" + network::percentEncode(session->gameServerAuthToken()) + "&"; }

    // Hashes the token, the tournament id and the score text, divided by bars, with the salt
    // directly at the end. For tournament 7 and scores 1200 and 900 the hashed text is the token
    // followed by "|7|1200|900|" and the salt. The caller supplies scoreText with its closing bar.
    std::string scoreKey(int tournamentId, const std::string& scoreText, const std::string& salt = test::kTournamentScoreSalt)
    {
        return utility::sha1(session->gameServerAuthToken() + "|" + std::to_string(tournamentId) + "|" + scoreText + salt);
    }
};

} // namespace

TEST_F(TournamentServiceTest, everyRequestGoesToItsUrlWithTheAuthParameterFirst)
{
    const std::string game = std::string("/games/") + test::GameServer::kPackageName;
    // One row per service method or variant. The query and body leave out the auth parameter,
    // which the loop puts in front because its token is known only at run time.
    struct Case
    {
        const char* name;
        std::function<void(GameServerTournamentService&, GameServerTournamentService::AnswerCallback)> request;
        const char* method;
        std::string path;
        std::string query;  // after the auth parameter
        std::string body;   // after the auth parameter
    };
    const std::vector<Case> cases = {
        {"tournaments", [](auto& s, auto cb) { s.receiveTournamentInfo(cb); }, "GET", game + "/tournaments.json",
         "include_achievements=1&include_full_user_tournament_state=1", ""},
        {"user state", [](auto& s, auto cb) { s.receiveTournamentUserState(7, cb); }, "GET",
         game + "/tournaments/7.json", "fields=user_tournament_state", ""},
        {"leaderboard", [](auto& s, auto cb) { s.receiveLeaderboard(7, false, cb); }, "GET",
         game + "/tournaments/7.json", "fields=entries", ""},
        {"leaderboard around the user", [](auto& s, auto cb) { s.receiveLeaderboard(7, true, cb); }, "GET",
         game + "/tournaments/7.json", "fields=entries&show_current_user=1", ""},
        // An id cannot add a parameter of its own.
        {"friends", [](auto& s, auto cb) { s.receiveFriendLeaderboard(7, {"fb-100", "x&fields=all"}, cb); }, "GET",
         game + "/tournaments/7/leaderboard.json", "facebook_uids=fb-100,x%26fields%3Dall", ""},
        {"start tournament", [](auto& s, auto cb) { s.startTournament(7, cb); }, "POST",
         game + "/tournaments/7/start_tournament.json", "", ""},
        {"start level", [](auto& s, auto cb) { s.startLevel(7, 3, cb); }, "POST",
         game + "/tournaments/7/start_level/3.json", "", ""},
        {"claim achievement", [](auto& s, auto cb) { s.claimAchievement(7, 31, cb); }, "POST",
         game + "/tournaments/7/claim_achievements.json", "", "achievements=31&"},
        {"claim winnings", [](auto& s, auto cb) { s.claimWinnings(12, cb); }, "PUT", game + "/tournament_winnings/12", "",
         "winnings_claimed=1&"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case must find its own request alone in the log, which the size check below relies
        // on.
        s_server->clearLog();
        // The content of the answer is ignored here; run still checks that exactly one arrives,
        // even if the server turns the request down.
        run([&](GameServerTournamentService::AnswerCallback callback) { c.request(service(), callback); });
        Value log = s_server->requestLog();
        ASSERT_EQ(log.size(), 1u);
        const Value& request = log.at(0u);
        EXPECT_EQ(request.at("method").asString(), c.method);
        EXPECT_EQ(request.at("path").asString(), c.path);
        // The auth parameter travels in the query of a GET and in the body of a POST or PUT, and
        // the other place has to stay empty.
        if (std::string(c.method) == "GET")
        {
            EXPECT_EQ(request.at("query").asString(), auth() + c.query);
            EXPECT_EQ(request.at("body").asString(), "");
        }
        else
        {
            EXPECT_EQ(request.at("query").asString(), "");
            EXPECT_EQ(request.at("body").asString(), auth() + c.body);
        }
    }
}

TEST_F(TournamentServiceTest, resultsArePostedAsPairsSignedOverTheRawValues)
{
    // Results need a started tournament, and the user is given tickets before starting it.
    ASSERT_EQ(command("tournament tickets " + session->gameServerUserId() + " 9"), "OK");
    ASSERT_FALSE(run([&](auto callback) { service().startTournament(7, callback); }).isNull());

    struct Case
    {
        const char* name;
        bool withLevel;
        const char* results;
        std::string pairs;
        std::string scoreText;
        bool accepted;  // the server parses only numbers
    };
    // Without a level, each element is named by its position: score[0] and score[1]. With level 3
    // the single element becomes score[3]. The signed text joins the raw values, each followed by
    // a bar, so the encoded a%26b%20c is signed as "a&b c|".
    const std::vector<Case> cases = {
        {"every element by its index", false, R"({"score":[1200,900]})", "score[0]=1200&score[1]=900&", "1200|900|", true},
        {"the one element by the level", true, R"({"score":[1200]})", "score[3]=1200&", "1200|", true},
        // Encoded in the body, signed as it is.
        {"a value that needs encoding", true, R"({"note":["a&b c"]})", "note[3]=a%26b%20c&", "a&b c|", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        s_server->clearLog();
        Value results = test::parseJson(c.results);
        Value answer = run([&](auto callback) {
            if (c.withLevel)
                service().postResults(7, 3, results, callback);
            else
                service().postResults(7, results, callback);
        });
        std::vector<Value> posts = requestsTo("/tournaments/7/tournament_entries");
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts[0].at("method").asString(), "POST");
        // The whole body is compared, which fixes the order: auth parameter, pairs, then the score
        // key last and without a closing ampersand.
        EXPECT_EQ(posts[0].at("body").asString(), auth() + c.pairs + "score_key=" + scoreKey(7, c.scoreText));
        EXPECT_EQ(answer.isNull(), !c.accepted);
    }
    // The server keeps what it verified.
    Value state = test::parseJson(command("tournament state " + session->gameServerUserId()));
    // Index 3 is the level of the second case. Its score is still stored although the third case's
    // post was refused afterwards.
    EXPECT_EQ(state.at("tournaments").at("7").at("level_scores").at(3u).at("score").asInt(), 1200);

    // Signed with another salt, the same post is refused.
    service().setScoreSalt("not-the-score-salt!!");
    EXPECT_TRUE(run([&](auto callback) { service().postResults(7, 3, test::parseJson(R"({"score":[1]})"), callback); })
                    .isNull());
}

TEST_F(TournamentServiceTest, aLevelResultWithOtherThanOneElementFailsItsCheck)
{
    // Turns a failed assertion into an exception for the length of this test, so that it can be
    // expected below.
    test::AssertThrowingScope throwing;
    for (const char* results : {R"({"score":[1200,900]})", R"({"score":[]})"})
    {
        SCOPED_TRACE(results);
        // Both two elements and none are refused, since one level number can name just one
        // element. An empty callback is enough because the check fails before there is an answer
        // to deliver.
        EXPECT_THROW(service().postResults(7, 3, test::parseJson(results), {}), utility::AssertException);
    }
    test::pumpHttpFor(20);
    EXPECT_TRUE(requestsTo("/tournament_entries").empty());
}

TEST_F(TournamentServiceTest, failedAnswersAndAnswersThatAreNotObjectsAreDeliveredAsNull)
{
    // Shows first that a good answer arrives as a map, so the nulls below can be put down to the
    // faults.
    EXPECT_EQ(run([&](auto callback) { service().receiveTournamentInfo(callback); }).getType(), Value::kMap);
    for (const char* fault : {"nonobject", "malformed", "truncated", "status 500", "reset"})
    {
        SCOPED_TRACE(fault);
        // Replaces the fault of the previous round. The five cover valid JSON of the wrong kind,
        // broken text, an error status and a lost connection; run checks that each is still
        // answered exactly once.
        s_server->fault("tournaments", fault);
        EXPECT_TRUE(run([&](auto callback) { service().receiveTournamentInfo(callback); }).isNull());
    }
}

TEST_F(TournamentServiceTest, anEmptyFriendListIsAnsweredAtOnceWithoutARequest)
{
    int calls = 0;
    Value answer;
    // The callback has to run before this call returns, as the count is read without pumping. It
    // gets an empty vector, which a caller can tell from the null of a failed request.
    service().receiveFriendLeaderboard(7, {}, callbacks.create<void(const Value&)>([&](const Value& received) {
        ++calls;
        answer = received;
    }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(answer.getType(), Value::kVector);
    EXPECT_TRUE(answer.empty());
    // Leaves time for a stray request to show up in the log before the log is declared empty.
    test::pumpHttpFor(20);
    EXPECT_TRUE(s_server->requestLog().empty());
}
