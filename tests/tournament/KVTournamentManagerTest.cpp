// The tournament manager against the local game server: refreshes, starts, results, claims and
// leaderboards, with the ticket count kept through the economy.
#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "tests/support/KVLogCapture.h"
#include "tests/tournament/KVTournamentServerFixture.h"
#include "tournament/DataModels/KVTournament.h"
#include "tournament/KVResources.h"
#include "tournament/KVTournamentManager.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVEventListenerList.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace korvane;
using data::Value;
using tournament::StartState;
using tournament::TournamentManager;

namespace
{

// Lets a test choose the app version that the manager holds against each tournament's
// minimum_app_version, and so decide which tournaments it takes.
class TestManager : public TournamentManager
{
public:
    // High enough for a minimum of "1.0" and too low for "99.0"; a test may change it between two
    // refreshes.
    std::string version = "1.5.0";

protected:
    std::string appVersion() const override { return version; }
};

// Counts the manager's events and keeps the economy's transaction events.
class EventCounter
{
public:
    // The listener is added without an event name, unlike the one in refresh(), so it hears every
    // event. Counting starts at construction, so a counter made after SetUp leaves out the events
    // of the first refresh.
    EventCounter()
    {
        utility::EventDispatcher::getInstance()->addListener(
            m_listeners.create([this](const std::string& name, const Value& payload) {
                ++counts[name];
                if (name == economy::Economy::kEventKeyEconomyTransaction)
                    transactions.push_back(payload);
            }));
    }
    std::map<std::string, int> counts;
    std::vector<Value> transactions;

private:
    // Declared after counts and transactions, so it is destroyed before the containers its
    // callback writes to.
    utility::EventListenerList m_listeners;
};

// Each test starts with a manager that has finished its first refresh and with an empty request
// log. The helpers share one pattern: they send a request, pump HTTP until the callback has run,
// pump a little longer where a second call could follow, check that there was one call, and return
// the answer. Pumping is what lets the answers arrive, so a request without it stays open.
class TournamentManagerTest : public test::TournamentServerTest
{
protected:
    void SetUp() override
    {
        test::TournamentServerTest::SetUp();
        // A skip or a failed assertion in the base SetUp returns from that function only, so it
        // has to be looked at here before the session is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        manager = std::make_unique<TestManager>();
        manager->setSession(session.get());
        manager->configure(test::kTournamentScoreSalt);
        // No refresh is asked for here: handing over the session and the salt is enough to set one
        // off.
        ASSERT_TRUE(test::pumpHttpUntil([&] { return manager->isRefreshed(); }));
        // Drops the requests of the first refresh, so a test's counts cover its own requests only.
        s_server->clearLog();
    }

    void TearDown() override
    {
        // The manager was given a plain pointer to the session, so it goes before the base fixture
        // takes down what it set up.
        manager.reset();
        test::TournamentServerTest::TearDown();
    }

    std::string userId() const { return session->gameServerUserId(); }

    // Waits for the refresh event, or, when the answer is not to be applied, for the request and a
    // while after it.
    void refresh(bool applied = true)
    {
        int refreshed = 0;
        utility::EventListenerList listeners;
        utility::EventDispatcher::getInstance()->addListener(
            listeners.create([&](const std::string&, const Value&) { ++refreshed; }),
            TournamentManager::kEventKeyTournamentsRefreshed);
        // Counted before the request goes out, because the log may still hold earlier refreshes;
        // the wait below is for one more than these.
        size_t before = requestsTo("/tournaments.json").size();
        manager->refreshActiveTournaments();
        if (applied)
        {
            EXPECT_TRUE(test::pumpHttpUntil([&] { return refreshed > 0; }));
            return;
        }
        EXPECT_TRUE(test::pumpHttpUntil([&] { return requestsTo("/tournaments.json").size() > before; }));
        test::pumpHttpFor(300);
    }

    // Starts tournament 7, or one of its levels; levelNumber plays no part when level is false.
    // The state begins as Failed, the same value as a real refusal, so a callback that never came
    // shows up in the checks on the wait and on calls, not in the returned state.
    StartState start(bool level, int levelNumber = 0)
    {
        int calls = 0;
        StartState state = StartState::Failed;
        auto callback = callbacks.create<void(StartState)>([&](StartState received) {
            ++calls;
            state = received;
        });
        if (level)
            manager->startLevel(7, levelNumber, callback);
        else
            manager->startTournament(7, callback);
        EXPECT_TRUE(test::pumpHttpUntil([&] { return calls > 0; }));
        // The wait ends at the first call; the extra pumping gives a wrong second call the time to
        // arrive before the count is checked.
        test::pumpHttpFor(20);
        EXPECT_EQ(calls, 1);
        return state;
    }

    // Posts the results of one level and returns the callback's one answer.
    bool post(int level, const char* results)
    {
        // The manager may repeat a failed post by itself. The callback is expected once, with the
        // final outcome, however many requests were sent.
        int calls = 0;
        bool result = false;
        manager->postResults(7, level, test::parseJson(results), callbacks.create<void(bool)>([&](bool ok) {
            ++calls;
            result = ok;
        }));
        EXPECT_TRUE(test::pumpHttpUntil([&] { return calls > 0; }));
        test::pumpHttpFor(50);
        EXPECT_EQ(calls, 1);
        return result;
    }

    // Takes the claim as a function that receives the callback, so claims of winnings and of
    // achievements share the waiting and the check for a single call.
    bool claim(const std::function<void(TournamentManager::ResultCallback)>& request)
    {
        int calls = 0;
        bool result = false;
        request(callbacks.create<void(bool)>([&](bool ok) {
            ++calls;
            result = ok;
        }));
        EXPECT_TRUE(test::pumpHttpUntil([&] { return calls > 0; }));
        EXPECT_EQ(calls, 1);
        return result;
    }

    std::unique_ptr<TestManager> manager;
};

} // namespace

TEST_F(TournamentManagerTest, aRefreshFillsTheTournamentsStadiumsShopSaleAndWinnings)
{
    ASSERT_EQ(command("tournament winnings " + userId() +
                      R"( [{"tournament_id":5,"tournament_prize_id":12,"total_entries":80,"tournament_name":"Old Cup",)"
                      R"("tournament_prize_description":"Ten lives","prize_code_internal":"lives:10","finish_rank":"3"}])"),
              "OK");
    // Made after SetUp, so the counts of one below belong to the refresh() that follows and not to
    // the first one.
    EventCounter events;
    refresh();

    // Tournament 8 needs a newer app.
    const TournamentManager::TournamentMap& tournaments = manager->getTournaments();
    ASSERT_EQ(tournaments.size(), 1u);
    std::shared_ptr<tournament::Tournament> cup = manager->getTournament(7);
    ASSERT_TRUE(cup);
    // Compares the pointers: the starter tournament is the very object in the map, not a copy of
    // it.
    EXPECT_EQ(manager->getStarterTournament(), cup);
    EXPECT_EQ(cup->getName(), "Spring Cup");
    EXPECT_EQ(cup->getLevels().size(), 5u);
    EXPECT_EQ(cup->getLevels()[4].getWorldNumber(), 100001);
    EXPECT_EQ(cup->getPrizes().size(), 2u);
    EXPECT_EQ(cup->getAchievements().size(), 2u);
    EXPECT_FALSE(cup->getIsBoughtIn());
    EXPECT_EQ(cup->getRank(), 120);

    ASSERT_EQ(manager->getStadiums().size(), 2u);
    EXPECT_EQ(manager->getStadiums()[0].getName(), "Rookie Arena");
    ASSERT_TRUE(manager->getStadiums()[0].getNextTournament());
    // Tournament 9 hangs on its stadium only; the map above holds tournament 7 alone, so upcoming
    // tournaments are not found through getTournaments().
    EXPECT_EQ(manager->getStadiums()[0].getNextTournament()->getId(), 9);
    EXPECT_FALSE(manager->getStadiums()[1].getNextTournament());
    EXPECT_TRUE(manager->getStarterStadium());

    EXPECT_EQ(manager->getTicketSale().getDegree(), 30);
    // All three packs are listed for the shop, although only two of them become economy
    // transactions below.
    ASSERT_EQ(manager->getTicketShopItems().size(), 3u);
    auto database = economy::Economy::getInstance()->getTransactionDatabase();
    auto pack = database->getTransaction("tournament_tickets2");
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->getConcept(), "tournament_tickets");
    // Seen from the economy, the pack's income is the price of 20 gold and its outcome is the 12
    // tickets handed to the player.
    ASSERT_EQ(pack->getIncome().size(), 1u);
    EXPECT_EQ(pack->getIncome()[0], economy::ResourceAmount(test::goldResource(), 20));
    ASSERT_EQ(pack->getOutcome().size(), 1u);
    EXPECT_EQ(pack->getOutcome()[0], economy::ResourceAmount(tournament::Resources::s_tickets, 12));
    EXPECT_TRUE(database->getTransaction("tournament_tickets1"));
    // A pack without a resource price is sold for money only.
    EXPECT_FALSE(database->getTransaction("tournament_tickets3"));

    ASSERT_EQ(manager->getWinnings().size(), 1u);
    // The server sent this rank as the text "3"; it is read as a number.
    EXPECT_EQ(manager->getWinnings()[0].getFinishRank(), 3);
    EXPECT_EQ(manager->getMaxFreeTickets(), 5);
    EXPECT_EQ(manager->getNextTicketRefillTime(), 1798800000);
    EXPECT_EQ(manager->getNextTournamentType(), "daily");
    EXPECT_EQ(manager->getNextTournamentStartTime(), 1799400000);
    EXPECT_EQ(manager->getNextTournamentMinAppVersion(), "1.2");

    // The ticket count follows the user state through a server-count transaction.
    EXPECT_EQ(manager->getTicketCount(), 5u);
    ASSERT_EQ(events.transactions.size(), 1u);
    EXPECT_EQ(events.transactions[0].at("transaction_type").asInt(), 6);
    EXPECT_EQ(events.counts[TournamentManager::kEventKeyTournamentsRefreshed], 1);
    EXPECT_EQ(events.counts[TournamentManager::kEventKeyTournamentsUnclaimedWinnings], 1);
    EXPECT_EQ(events.counts[TournamentManager::kEventKeyTournamentsUserStateProcessed], 1);
}

TEST_F(TournamentManagerTest, aLaterRefreshUpdatesTheKnownObjectsAndKeepsWhatItDoesNotReplace)
{
    command("tournament winnings " + userId() + R"( [{"tournament_id":5,"tournament_prize_id":12}])");
    // Puts one winning into the manager, so that the next refresh, which brings none, has
    // something it could wrongly remove.
    refresh();
    std::shared_ptr<tournament::Tournament> cup = manager->getTournament(7);
    ASSERT_TRUE(cup);
    ASSERT_EQ(manager->getWinnings().size(), 1u);

    // The server renames the tournament and has no winnings any more.
    std::string catalogue = R"({"ticket_shop_items":[],"running":[{"id":7,"stadium_id":1,"name":"Spring Cup II",)"
                            R"("minimum_app_version":"1.0","tournament_levels":[]},)"
                            R"({"id":8,"stadium_id":2,"name":"Future Cup","minimum_app_version":"99.0"}]})";
    // This answer has an empty shop list and an empty level list for tournament 7, and offers
    // tournament 8 with a minimum version above 1.5.0.
    ASSERT_EQ(command("tournament catalogue " + catalogue), "OK");
    command("tournament winnings " + userId() + " []");
    EventCounter events;
    refresh();
    // The same object is updated in place, so code that holds the pointer from before sees the new
    // name.
    EXPECT_EQ(manager->getTournament(7), cup);
    EXPECT_EQ(cup->getName(), "Spring Cup II");
    // Empty lists in an answer do not clear what is known: the five levels, the three shop items
    // and the one winning all outlast it.
    EXPECT_EQ(cup->getLevels().size(), 5u);
    EXPECT_EQ(manager->getTicketShopItems().size(), 3u);
    EXPECT_EQ(manager->getWinnings().size(), 1u);
    // The event follows the winnings that an answer brings, not those still held, so it stays
    // silent although one is left.
    EXPECT_EQ(events.counts[TournamentManager::kEventKeyTournamentsUnclaimedWinnings], 0);
    EXPECT_EQ(events.counts[TournamentManager::kEventKeyTournamentsRefreshed], 1);
    EXPECT_FALSE(manager->getTournament(8));

    // After an app update the tournament that was skipped is taken.
    manager->version = "99.0.1";
    refresh();
    ASSERT_TRUE(manager->getTournament(8));
    EXPECT_EQ(manager->getTournament(8)->getName(), "Future Cup");
    // Tournament 8 joining the map does not take the starter's place from tournament 7.
    EXPECT_EQ(manager->getStarterTournament(), cup);
}

TEST_F(TournamentManagerTest, aFailedOrMalformedRefreshChangesNothing)
{
    // Kept from the first refresh; comparing against this pointer later shows that no failed
    // answer swapped the object for another.
    std::shared_ptr<tournament::Tournament> cup = manager->getTournament(7);
    ASSERT_TRUE(cup);
    for (const char* fault : {"nonobject", "malformed", "status 500"})
    {
        SCOPED_TRACE(fault);
        s_server->fault("tournaments", fault);
        EventCounter events;
        // No refresh event is due, so waiting for one would only time out; the helper waits for
        // the request to reach the server instead.
        refresh(false);
        EXPECT_TRUE(events.counts.empty());
        EXPECT_EQ(manager->getTournament(7), cup);
        EXPECT_EQ(manager->getTicketCount(), 5u);
    }
    s_server->fault("tournaments", "none");
    // A well-formed but empty object is the fourth case: it counts as no answer, just like the
    // three faults.
    ASSERT_EQ(command(R"(tournament answer tournaments {})"), "OK");
    EventCounter events;
    refresh(false);
    EXPECT_TRUE(events.counts.empty());

    // Without a signed-in session nothing is asked.
    test::LogCapture log;
    test::TournamentTestSession stranger;
    // Declared after the session it points to, so it is destroyed first. The session never signed
    // in, which is the state being tested.
    TestManager alone;
    alone.setSession(&stranger);
    // With the log emptied here, an empty log afterwards means that no request at all was sent.
    s_server->clearLog();
    alone.refreshActiveTournaments();
    test::pumpHttpFor(50);
    EXPECT_TRUE(log.contains("Must be connected to game server to refresh active tournaments!"));
    EXPECT_TRUE(s_server->requestLog().empty());
    EXPECT_FALSE(alone.isRefreshed());
}

TEST_F(TournamentManagerTest, startAnswersMapToStartStatesAndCallOnlyTheirOwnCallback)
{
    struct Case
    {
        const char* answer;  // null: the request fails
        StartState expected;
    };
    // Codes 1001 to 1004 have a state each, and a code sent as text is read like a number. An
    // unknown code, a missing one or an array ends as Failed, and so does an answer without
    // "start", which counts as not started.
    const std::vector<Case> cases = {
        {R"({"start":true})", StartState::Started},
        {R"({"start":false,"error_code":1001})", StartState::Error1001},
        {R"({"start":false,"error_code":1002})", StartState::Error1002},
        {R"({"start":false,"error_code":1003})", StartState::Error1003},
        {R"({"start":false,"error_code":1004})", StartState::Error1004},
        {R"({"start":false,"error_code":"1004"})", StartState::Error1004},
        {R"({"start":false,"error_code":999})", StartState::Failed},
        {R"({"start":false})", StartState::Failed},
        {R"({"error_code":[1001]})", StartState::Failed},
        {nullptr, StartState::Failed},
    };
    // Starting a tournament and starting a level go through different routes but must read the
    // answers alike, so both run through the whole table.
    for (bool level : {false, true})
    {
        const char* route = level ? "start_level" : "start_tournament";
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(route) + " " + (c.answer ? c.answer : "failed"));
            if (c.answer)
                command(std::string("tournament answer ") + route + " " + c.answer);
            else
                s_server->fault(route, "status 500");
            EXPECT_EQ(start(level), c.expected);
            // Fault and prepared answer both stay in force on the server until set to "none"; left
            // in place, they would decide the next case as well.
            s_server->fault(route, "none");
            command(std::string("tournament answer ") + route + " none");
        }
    }

    // A failed start of the tournament leaves a pending start of a level alone.
    s_server->fault("start_tournament", "status 500");
    // The delay keeps the level's start open while the tournament's start fails. Had the failure
    // gone to both callbacks, levelCalls would already be 1 right after it.
    s_server->fault("start_level", "delay 300");
    int levelCalls = 0;
    manager->startLevel(7, 0, callbacks.create<void(StartState)>([&](StartState) { ++levelCalls; }));
    EXPECT_EQ(start(false), StartState::Failed);
    EXPECT_EQ(levelCalls, 0);
    EXPECT_TRUE(test::pumpHttpUntil([&] { return levelCalls > 0; }));
    test::pumpHttpFor(20);
    EXPECT_EQ(levelCalls, 1);
}

TEST_F(TournamentManagerTest, startsFollowTheServersTicketsAndRules)
{
    // The user state is applied before the callback is called.
    uint64_t ticketsInCallback = 0;
    manager->startTournament(7, callbacks.create<void(StartState)>([&](StartState state) {
        EXPECT_EQ(state, StartState::Started);
        ticketsInCallback = manager->getTicketCount();
    }));
    // The ticket count doubles as the sign that the callback has run. This works because it starts
    // at 0 and the expected count is not 0.
    ASSERT_TRUE(test::pumpHttpUntil([&] { return ticketsInCallback > 0; }));
    // Buying in costs two of the five tickets. Reading 3 inside the callback shows that the new
    // count was in place before the caller heard of the start.
    EXPECT_EQ(ticketsInCallback, 3u);
    EXPECT_TRUE(manager->getTournament(7)->getIsBoughtIn());

    // A second buy-in is refused with 1002, and level 1 is refused with 1004 while level 0 has not
    // been played.
    EXPECT_EQ(start(false), StartState::Error1002);
    EXPECT_EQ(start(true, 1), StartState::Error1004);
    EXPECT_EQ(start(true, 0), StartState::Started);
    // Starting level 0 took one ticket, from 3 to 2; the two refusals before it took none.
    EXPECT_EQ(manager->getTicketCount(), 2u);
    // Changes the count on the server only. The refused start that follows brings the manager from
    // 2 to 0 without a refresh, so refusals carry the user state too.
    command("tournament tickets " + userId() + " 0");
    EXPECT_EQ(start(true, 0), StartState::Error1001);
    EXPECT_EQ(manager->getTicketCount(), 0u);
}

TEST_F(TournamentManagerTest, resultsAreSignedAndAFailedPostIsRetriedFiveTimesWhileTheNetworkIsAvailable)
{
    // The user has to be in the tournament before results are posted for it.
    ASSERT_EQ(start(false), StartState::Started);
    s_server->clearLog();
    ASSERT_TRUE(post(0, R"({"score":[1200],"stars":[3]})"));
    std::shared_ptr<tournament::Tournament> cup = manager->getTournament(7);
    // Scores are kept as text. With a single level played, the total is that level's score.
    EXPECT_EQ(cup->getScoreForLevel(0), "1200");
    EXPECT_EQ(cup->getScore(), "1200");
    EXPECT_TRUE(cup->getIsLevelCompleted(0));
    // The achievement arrives through the answer to the posted result; no refresh is run in
    // between.
    ASSERT_EQ(manager->getAchievements().size(), 1u);
    EXPECT_EQ(manager->getAchievements()[0].getId(), 31);
    // The stored map goes from the tournament's id, as text, to its name; claiming the winnings
    // later removes the entry.
    EXPECT_EQ(data::DataManager::getInstance()->getValue("pending_tournaments").at("7").asString(), "Spring Cup");

    s_server->fault("tournament_entries", "status 500");
    struct Step
    {
        const char* name;
        bool networkAvailable;
        const char* fault;
        bool expected;
        size_t posts;
    };
    // The steps must run in this order, because the number of retries used is kept in the manager
    // from one post to the next. The first step sends one request and five retries, 6 in all. The
    // second finds the five used up and sends 1. The success in the third sets the number back to
    // zero, so the fourth can send 6 again, this time with another kind of failure.
    const std::vector<Step> steps = {
        {"the first failure is retried five times", true, "status 500", false, 6},
        {"after five retries a failure is not retried", true, "status 500", false, 1},
        {"a success resets the count", true, "none", true, 1},
        {"so the next failure is retried again", true, "reset", false, 6},
        {"without the network nothing is retried", false, "status 500", false, 1},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        session->networkStateChanged(step.networkAvailable);
        s_server->fault("tournament_entries", step.fault);
        // Cleared in each round, so the count of requests belongs to this step's post alone.
        s_server->clearLog();
        EXPECT_EQ(post(1, R"({"score":[900],"stars":[1]})"), step.expected);
        // Read after post() has pumped on past the callback, so a retry sent too many would be
        // counted as well.
        EXPECT_EQ(requestsTo("/tournaments/7/tournament_entries").size(), step.posts);
    }

    // The server checks the key: signed with another salt the post is refused.
    s_server->fault("tournament_entries", "none");
    // Replaces the salt on a manager already in use; posts made from here on are signed with the
    // new one.
    manager->configure("not-the-score-salt!!");
    test::pumpHttpFor(50);
    EXPECT_FALSE(post(2, R"({"score":[700],"stars":[1]})"));
    // A level counts as completed only once the server has accepted its result, unlike level 0
    // above.
    EXPECT_FALSE(cup->getIsLevelCompleted(2));
}

TEST_F(TournamentManagerTest, claimsRemoveWhatWasClaimed)
{
    command("tournament winnings " + userId() +
            R"( [{"tournament_id":5,"tournament_prize_id":12,"tournament_name":"Old Cup"},)"
            R"({"tournament_id":6,"tournament_prize_id":13,"tournament_name":"Autumn Cup"}])");
    refresh();
    // The keys are the tournament ids of the two winnings set above. The claims go by prize id, so
    // this shows that claiming prize 12 finds its way back to the entry of tournament 5.
    Value pending(Value::kMap);
    pending["5"] = "Old Cup";
    pending["6"] = "Autumn Cup";
    data::DataManager::getInstance()->setValue("pending_tournaments", pending);

    EXPECT_TRUE(claim([&](auto callback) { manager->claimWinnings(12, callback); }));
    ASSERT_EQ(manager->getWinnings().size(), 1u);
    EXPECT_EQ(manager->getWinnings()[0].getPrizeId(), 13);
    Value left = data::DataManager::getInstance()->getValue("pending_tournaments");
    EXPECT_FALSE(left.exists("5"));
    EXPECT_TRUE(left.exists("6"));

    // Opened after the successful claim, so the messages it finds come from the refused ones.
    test::LogCapture log;
    // Already claimed: the server answers {"claimed": false}.
    EXPECT_FALSE(claim([&](auto callback) { manager->claimWinnings(12, callback); }));
    EXPECT_TRUE(log.contains("Cannot claim tournament winnings!"));
    // A bool true and its text both read as claimed.
    command(R"(tournament answer claim_winnings {"claimed":"true"})");
    EXPECT_TRUE(claim([&](auto callback) { manager->claimWinnings(13, callback); }));
    EXPECT_TRUE(manager->getWinnings().empty());
    command("tournament answer claim_winnings none");

    // The achievement has to be earned first: buying in and posting a result for level 0 brings
    // number 31.
    ASSERT_EQ(start(false), StartState::Started);
    ASSERT_TRUE(post(0, R"({"score":[1200],"stars":[3]})"));
    ASSERT_EQ(manager->getAchievements().size(), 1u);
    EXPECT_TRUE(claim([&](auto callback) { manager->claimAchievement(7, 31, callback); }));
    EXPECT_TRUE(manager->getAchievements().empty());
    // The second claim of the same achievement is refused by the server, so the callback gets
    // false and the message is logged.
    EXPECT_FALSE(claim([&](auto callback) { manager->claimAchievement(7, 31, callback); }));
    EXPECT_TRUE(log.contains("Cannot claim tournament achievement!"));
}

// A newer request of a leaderboard replaces the caller waiting for the older one: the older answer,
// coming first, is not handed to the newer caller (it would show rows asked for before, say, the score
// was posted), and the newer caller gets its own answer once.
TEST_F(TournamentManagerTest, anAnswerToAReplacedLeaderboardRequestGoesToNobody)
{
    // One kind of leaderboard: where its requests go, how to build an answer with a single named
    // row, and how to ask for it. Both kinds then run through the same steps.
    struct Kind
    {
        // Names the route in the server's fault and answer commands; the requests themselves are
        // found by pathEnd.
        const char* route;
        const char* pathEnd;
        const char* answerWith; // the answer's JSON, around the name of its one row
        const char* answerEnd;
        // Adds the name from the first row to the list, or an empty string for no rows, so the
        // list shows both how often the caller was answered and with which answer.
        std::function<void(TournamentManager&, utility::CallbackList&, std::vector<std::string>&)> request;
    };
    // For the first kind, answerWith, "older" and answerEnd join to
    // {"entries":[{"rank":0,"score":10,"name":"older"}]}.
    const Kind kinds[] = {
        {"leaderboard", "/tournaments/7.json", R"({"entries":[{"rank":0,"score":10,"name":")", R"("}]})",
         [](TournamentManager& m, utility::CallbackList& list, std::vector<std::string>& got) {
             m.getLeaderboard(7, true, list.create<void(const std::vector<tournament::TournamentPlayer>&)>(
                                           [&got](const std::vector<tournament::TournamentPlayer>& rows) {
                                               got.push_back(rows.empty() ? "" : rows[0].getName());
                                           }));
         }},
        {"friend_leaderboard", "/tournaments/7/leaderboard.json",
         R"({"leaderboard":[{"highest_level_completed":1,"score":10,"rank":0,"facebook_uid":")", R"("}]})",
         [](TournamentManager& m, utility::CallbackList& list, std::vector<std::string>& got) {
             // The friend rows carry no name, so the facebook_uid field holds "older" or "newer"
             // here.
             m.getFriendLeaderboard(7, {"fb-100"}, list.create<void(const std::vector<tournament::TournamentFriend>&)>(
                                                       [&got](const std::vector<tournament::TournamentFriend>& rows) {
                                                           got.push_back(rows.empty() ? "" : rows[0].getFacebookUid());
                                                       }));
         }},
    };
    for (const Kind& kind : kinds)
    {
        SCOPED_TRACE(kind.route);
        s_server->clearLog();
        // Both answers take a while, so the older one arrives first.
        s_server->fault(kind.route, "delay 400");
        command(std::string("tournament answer ") + kind.route + " " + kind.answerWith + "older" + kind.answerEnd);
        std::vector<std::string> older;
        std::vector<std::string> newer;
        kind.request(*manager, callbacks, older);
        // The second request must not go out before the server has the first, or the prepared
        // answers could reach the wrong one.
        ASSERT_TRUE(test::pumpHttpUntil([&] { return requestsTo(kind.pathEnd).size() == 1; }));
        // The server has taken the older request's answer by now; the newer one gets another.
        test::pumpHttpFor(50);
        command(std::string("tournament answer ") + kind.route + " " + kind.answerWith + "newer" + kind.answerEnd);
        kind.request(*manager, callbacks, newer);
        EXPECT_TRUE(test::pumpHttpUntil([&] { return !newer.empty(); }));
        // Pumps on after the first answer, so that a second call of either callback would still be
        // seen.
        test::pumpHttpFor(600);
        EXPECT_TRUE(older.empty());
        // Comparing the whole list checks content and count together: an older answer handed to
        // the newer caller would give "older" as its first entry.
        EXPECT_EQ(newer, std::vector<std::string>{"newer"});
        // The newer request is really sent; it does not share the answer of the one still open.
        EXPECT_EQ(requestsTo(kind.pathEnd).size(), 2u);
        s_server->fault(kind.route, "none");
        command(std::string("tournament answer ") + kind.route + " none");
    }
}

TEST_F(TournamentManagerTest, leaderboardsCallBackWithTheirRowsAndFailuresOnlyLog)
{
    std::vector<tournament::TournamentPlayer> players;
    int calls = 0;
    manager->getLeaderboard(7, true, callbacks.create<void(const std::vector<tournament::TournamentPlayer>&)>(
                                         [&](const std::vector<tournament::TournamentPlayer>& rows) {
                                             ++calls;
                                             players = rows;
                                         }));
    ASSERT_TRUE(test::pumpHttpUntil([&] { return calls > 0; }));
    ASSERT_EQ(players.size(), 3u);
    EXPECT_EQ(players[0].getName(), "Ada");
    EXPECT_TRUE(players[2].getIsCurrentUser());

    std::vector<tournament::TournamentFriend> friends;
    int friendCalls = 0;
    // Makes a fresh callback for each request. All of them write to the same counter and the same
    // rows, so the waits below look for the next higher count.
    auto friendCallback = [&] {
        return callbacks.create<void(const std::vector<tournament::TournamentFriend>&)>(
            [&](const std::vector<tournament::TournamentFriend>& rows) {
                ++friendCalls;
                friends = rows;
            });
    };
    manager->getFriendLeaderboard(7, {"fb-100", "fb-300"}, friendCallback());
    ASSERT_TRUE(test::pumpHttpUntil([&] { return friendCalls > 0; }));
    // Two friends were asked for and one row came back, so the rows need not match the ids one to
    // one.
    ASSERT_EQ(friends.size(), 1u);
    EXPECT_EQ(friends[0].getScore(), 45000);

    // A malformed row is kept with what it read.
    command(R"(tournament answer friend_leaderboard {"leaderboard":[{"facebook_uid":"fb-9","highest_level_completed":2,"score":"5"}]})");
    manager->getFriendLeaderboard(7, {"fb-9"}, friendCallback());
    ASSERT_TRUE(test::pumpHttpUntil([&] { return friendCalls > 1; }));
    ASSERT_EQ(friends.size(), 1u);
    EXPECT_EQ(friends[0].getFacebookUid(), "fb-9");
    EXPECT_EQ(friends[0].getHighestLevelCompleted(), 2);
    // The score came as the text "5" and reads as 0, while the fields of the right type are kept.
    // An error code sent as text, by contrast, is accepted in the answers to a start.
    EXPECT_EQ(friends[0].getScore(), 0);

    // No friends: answered at once, nothing asked.
    s_server->clearLog();
    manager->getFriendLeaderboard(7, {}, friendCallback());
    // Checked without pumping: the callback runs inside the call itself, before
    // getFriendLeaderboard returns.
    EXPECT_EQ(friendCalls, 3);
    EXPECT_TRUE(friends.empty());

    test::LogCapture log;
    // Two kinds of bad answer: a body that is no object for the one leaderboard, and an object in
    // place of the list for the other.
    s_server->fault("leaderboard", "nonobject");
    command(R"(tournament answer friend_leaderboard {"leaderboard":{"fb-9":1}})");
    manager->getLeaderboard(7, false, callbacks.create<void(const std::vector<tournament::TournamentPlayer>&)>(
                                          [&](const std::vector<tournament::TournamentPlayer>&) { ++calls; }));
    manager->getFriendLeaderboard(7, {"fb-9"}, friendCallback());
    // A failed leaderboard does not call back, so the log is the only thing left to wait on.
    EXPECT_TRUE(test::pumpHttpUntil([&] {
        return log.contains("Leaderboard info is empty or not a vector") &&
               log.contains("Friend Leaderboard info is empty or not a vector");
    }));
    test::pumpHttpFor(20);
    // Both counts are those from before the bad answers: a caller that waits for rows hears
    // nothing when they fail.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(friendCalls, 3);
    // The log was last cleared before the call with no friends, so this one request is that of
    // "fb-9" and the empty call sent none.
    EXPECT_EQ(requestsTo("/tournaments/7/leaderboard.json").size(), 1u);
}
