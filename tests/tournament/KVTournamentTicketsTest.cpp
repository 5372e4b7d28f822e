// The tickets storage and the manager's steps that need no server: the ticket count, the shop's
// transactions and the finished tournaments.
#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "tests/support/KVAssertGuard.h"
#include "tournament/DataModels/KVTournament.h"
#include "tournament/KVResources.h"
#include "tournament/KVTournamentManager.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVEventListenerList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace korvane;
using data::Value;
using tournament::Resources;
using tournament::Tournament;
using tournament::TournamentManager;

namespace
{

Value json(const std::string& text)
{
    return data::JsonValueFormatter().parseString(text);
}

class TestManager : public TournamentManager
{
protected:
    // A fixed version replaces the real app's, so the tournament below with a minimum of "1.0" is
    // accepted wherever the tests run.
    std::string appVersion() const override { return "2.0"; }
};

class TournamentTicketsTest : public ::testing::Test
{
protected:
    // The economy comes first because Resources::init() adds the tickets storage to it. The
    // listener is added last and records each transaction's payload in the order sent.
    void SetUp() override
    {
        data::DataManager::getInstance()->clear();
        economy::Economy::init();
        Resources::init();
        utility::EventDispatcher::getInstance()->addListener(
            listeners.create([this](const std::string&, const Value& payload) { transactions.push_back(payload); }),
            economy::Economy::kEventKeyEconomyTransaction);
    }
    // The tickets storage goes with the economy, so the next test starts without tickets.
    void TearDown() override { economy::Economy::destroy(); }

    // Reads the amount from the economy itself, so the tests see what the manager really stored.
    uint64_t tickets() const
    {
        return economy::Economy::getInstance()->getResourceStorage()->getAmount(Resources::s_tickets);
    }

    TestManager manager;
    utility::EventListenerList listeners;
    std::vector<Value> transactions;
};

} // namespace

TEST_F(TournamentTicketsTest, theTicketsStorageIsAddedOnceHoweverOftenInitRuns)
{
    // The count is set between two runs of init(), so a second storage or a replaced one would
    // show as an amount other than 4.
    manager.setTicketCount(4);
    Resources::init();
    Resources::init();
    EXPECT_EQ(tickets(), 4u);
    // Lowering the count still works after the repeated calls, so the manager and the economy act
    // on the same storage.
    manager.setTicketCount(1);
    EXPECT_EQ(tickets(), 1u);
}

TEST_F(TournamentTicketsTest, theTicketCountIsSetByOneServerCountTransactionEvenWhenNothingChanges)
{
    // The amounts are the change from the count before, not the count itself; at most one of them
    // is above zero.
    struct Case
    {
        unsigned long count;
        int taken;
        int given;
    };
    manager.setTicketCount(5);
    transactions.clear();
    // Each row starts from the count the row before left, beginning with 5: going to 3 takes 2,
    // staying at 3 moves nothing but still sends its transaction, going to 8 gives 5, and going to
    // 0 takes 8. Reordering the rows changes the expected amounts.
    const std::vector<Case> cases = {{3, 2, 0}, {3, 0, 0}, {8, 0, 5}, {0, 8, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        transactions.clear();
        manager.setTicketCount(c.count);
        EXPECT_EQ(tickets(), c.count);
        // Stops the test if no transaction came, because the next line indexes the first one.
        ASSERT_EQ(transactions.size(), 1u);
        const Value& event = transactions[0];
        EXPECT_EQ(event.at("transaction_type").asInt(), 6);
        EXPECT_EQ(event.at("transaction_concept").asString(), "set ticket count from server");
        EXPECT_EQ(event.at("resources_subtracted").at(0u).at("amount").asInt(), c.taken);
        EXPECT_EQ(event.at("resources_added").at(0u).at("amount").asInt(), c.given);
    }

    // A state without tickets (or with a negative count) leaves none.
    manager.setTicketCount(3);
    // The count is unsigned further on, so a -4 passed straight through would become a huge number
    // of tickets; it has to end as 0.
    manager.processUserState(json(R"({"tickets_remaining":-4})"));
    EXPECT_EQ(tickets(), 0u);
    // Set back to 3 so that the second 0 cannot be left over from the state before.
    manager.setTicketCount(3);
    manager.processUserState(Value());
    EXPECT_EQ(tickets(), 0u);
}

TEST_F(TournamentTicketsTest, aFinishedTournamentIsAnsweredOnceAndUnknownIdsAreNotAdded)
{
    // The user state carries a score above zero, so taking in this list also records id 7 as
    // pending.
    manager.setActiveTournaments(json(R"({"running_tournaments":[{"id":7,"name":"Spring Cup","minimum_app_version":"1.0",
        "user_tournament_state":{"tournament_id":7,"total_score":300,"tickets_remaining":2}}]})"));
    ASSERT_TRUE(manager.getTournament(7));
    // Asking for a tournament that is not there must not hide it from the finished ones.
    EXPECT_FALSE(manager.getTournament(5));
    // The failed lookup of id 5 must not leave an empty entry under that id: the tournament would
    // then look as if it were running, and its pending entry would not be reported below.
    EXPECT_EQ(manager.getTournaments().size(), 1u);

    Value pending = data::DataManager::getInstance()->getValue(Tournament::kDataKeyPendingTournaments);
    EXPECT_EQ(pending, json(R"({"7":"Spring Cup"})"));
    // Stands for a tournament scored earlier that the server no longer lists as running.
    pending["5"] = "Old Cup";
    data::DataManager::getInstance()->setValue(Tournament::kDataKeyPendingTournaments, pending);

    // A pending id counts as finished when no running tournament has it. Id 5 is answered and
    // taken out of the stored map in the same call, so the next call gives null; id 7 is still
    // running and stays pending.
    EXPECT_EQ(manager.getFinishedTournamentIdAndName(), json(R"({"id":5,"name":"Old Cup"})"));
    EXPECT_TRUE(manager.getFinishedTournamentIdAndName().isNull());
    EXPECT_EQ(data::DataManager::getInstance()->getValue(Tournament::kDataKeyPendingTournaments),
              json(R"({"7":"Spring Cup"})"));

    // A stored value that is no map gives null, the same answer as having nothing finished.
    data::DataManager::getInstance()->setValue(Tournament::kDataKeyPendingTournaments, Value("damaged"));
    EXPECT_TRUE(manager.getFinishedTournamentIdAndName().isNull());
}

TEST_F(TournamentTicketsTest, listsAreReplacedOnlyByNonEmptyListsAndAchievementsAccumulate)
{
    test::AssertThrowingScope throwing;
    // The starter stadium is found while this list is taken in, which the checks at the start and
    // end of the test rely on.
    manager.setStadiums(json(R"([{"id":2},{"id":1}])"));
    manager.setTicketShop(json(R"([{"tier":1,"num_tickets":5,"resource_price":"tournament_tickets:0"}])"));
    manager.setWinnings(json(R"([{"tournament_prize_id":12}])"));
    manager.setTicketSale(json(R"({"ticket_sale_degree":30})"));
    manager.setAchievements(json(R"([{"id":31}])"));
    ASSERT_TRUE(manager.getStarterStadium());

    // The values cover an empty list, no value and wrong kinds. The object with an id matters
    // most: it is not empty, yet it is not a list and must not be taken for a single element.
    for (const char* empty : {"[]", "null", "{}", R"({"id":3})", "7"})
    {
        SCOPED_TRACE(empty);
        manager.setStadiums(json(empty));
        manager.setTicketShop(json(empty));
        manager.setWinnings(json(empty));
        manager.setAchievements(json(empty));
        EXPECT_EQ(manager.getStadiums().size(), 2u);
        EXPECT_EQ(manager.getTicketShopItems().size(), 1u);
        EXPECT_EQ(manager.getWinnings().size(), 1u);
        EXPECT_EQ(manager.getAchievements().size(), 1u);
    }
    // The sale is one object and not a list, so here even the non-empty [1] has to be ignored, and
    // so does an object without members.
    for (const char* notASale : {"[]", "null", "{}", "[1]"})
        manager.setTicketSale(json(notASale));
    EXPECT_EQ(manager.getTicketSale().getDegree(), 30);

    // Achievements are added to those already known, 1 + 2 = 3, whereas the stadium list below is
    // replaced and shrinks from 2 to 1.
    manager.setAchievements(json(R"([{"id":32},{"id":33}])"));
    EXPECT_EQ(manager.getAchievements().size(), 3u);
    manager.setStadiums(json(R"([{"id":4}])"));
    EXPECT_EQ(manager.getStadiums().size(), 1u);
    // Once a stadium list held the starter stadium, it stays known.
    EXPECT_TRUE(manager.getStarterStadium());
}
