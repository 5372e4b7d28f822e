/*
 * Checks what a play mode charges, gives back and answers when a level starts, ends or is
 * restarted, for single play, tournament play and the plain base class. The tests run a real
 * economy over a recording data store and listen to its transaction events, so balances and
 * transactions can be compared. Recording subclasses catch the hooks and the return to another
 * screen, and a recording interpreter catches saved results. Tests bring the lives or tickets to a
 * known amount before they act, because the starting balance is not assumed.
 */
#include "levelnodes/Controllers/KVPlayModeController.h"

#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/KVCollapseFactory.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVLevelResultInterpreter.h"
#include "collapse/KVMatchFactory.h"
#include "collapse/KVPowerupSwapConfigurator.h"
#include "collapse/KVResources.h"
#include "collapse/Utility/KVCellUtility.h"
#include "economy/KVEconomy.h"
#include "level/KVLevelResult.h"
#include "tests/economy/KVEconomyTestSupport.h"
#include "tournament/KVResources.h"
#include "tournament/KVTournamentManager.h"
#include "utility/KVCallbackList.h"

#include <gtest/gtest.h>

using korvane::economy::Economy;
using korvane::economy::ResourceAmount;
using korvane::level::LevelResult;
using namespace korvane::levelnodes;
namespace collapse = korvane::collapse;

namespace {

class RecordingResultInterpreter : public collapse::LevelResultInterpreter
{
public:
    // Keeps just the finish status and leaves the result unchanged, so nothing is stored when a
    // level ends.
    void saveLevelResult(LevelResult& result) override { saved.push_back(result.getLevelFinishStatus()); }
    std::vector<korvane::level::LevelFinishStatus> saved;
};

// Replaces the hooks without calling the base versions, so the tests see that a hook ran while its
// usual effect stays out.
class RecordingSinglePlay : public SinglePlayModeController
{
public:
    void goBack(ReturnState state) override { returns.push_back(state); }
    void onAddLives() override { ++added; }
    void onSubstractLives() override { ++subtracted; }
    std::vector<ReturnState> returns;
    int added = 0;
    int subtracted = 0;
};

class RecordingTournamentPlay : public TournamentPlayModeController
{
public:
    void goBack(ReturnState state) override { returns.push_back(state); }
    std::vector<ReturnState> returns;
};

class PlayModeTest : public ::testing::Test
{
protected:
    // The store is emptied before the economy starts, so that balances left by an earlier test are
    // not picked up. The listener comes last, once the economy is ready.
    void SetUp() override
    {
        store = korvane::test::recordingDataManager();
        ASSERT_NE(store, nullptr);
        store->clear();
        Economy::init();
        collapse::Resources::init();
        korvane::tournament::Resources::init();
        // Another test in the same process may have left a locator behind, and it has to go before
        // init installs this one.
        if (collapse::CollapseServiceLocator::peekInstance() != nullptr)
            collapse::CollapseServiceLocator::destroy();
        // The interpreter is passed as the address of a fixture member, unlike the objects created
        // with new. TearDown therefore destroys the locator while that member still exists.
        collapse::CollapseServiceLocator::init(new collapse::CollapseFactory(), new collapse::MatchFactory(),
                                               new collapse::PowerupSwapConfigurator(), new collapse::PieceFactory(),
                                               new collapse::CellUtility(), &interpreter, nullptr);
        korvane::utility::EventDispatcher::getInstance()->addListener(
            listeners.create([this](const std::string&, const korvane::data::Value& payload) {
                transactions.push_back(payload);
            }),
            Economy::kEventKeyEconomyTransaction);
    }
    void TearDown() override
    {
        collapse::CollapseServiceLocator::destroy();
        Economy::destroy();
    }

    uint64_t amount(const korvane::economy::Resource& resource) const
    {
        return Economy::getInstance()->getResourceStorage()->getAmount(resource);
    }
    // Performs a real gift and then empties the recorded transactions, so that a test sees just
    // those made by the code it checks. A failed assertion in here leaves this helper but not the
    // calling test, which runs on.
    void give(const korvane::economy::Resource& resource, uint64_t n)
    {
        // The first list is what the player pays and the second what they receive, so a gift
        // leaves the first one empty.
        auto gift = Economy::getInstance()->getTransactionDatabase()->makeTransaction(
            "test gift", {}, {ResourceAmount(resource, n)}, korvane::economy::TransactionType::Gift);
        ASSERT_TRUE(Economy::getInstance()->getTransactionManager()->perform(gift));
        transactions.clear();
    }
    // The counterpart of give. Callers check for a balance above zero first, so no spend of zero
    // is made.
    void take(const korvane::economy::Resource& resource, uint64_t n)
    {
        auto spend = Economy::getInstance()->getTransactionDatabase()->makeTransaction(
            "test spend", {ResourceAmount(resource, n)}, {}, korvane::economy::TransactionType::Consumption);
        ASSERT_TRUE(Economy::getInstance()->getTransactionManager()->perform(spend));
        transactions.clear();
    }

    korvane::test::RecordingDataManager* store = nullptr;
    RecordingResultInterpreter interpreter;
    korvane::utility::EventListenerList listeners;
    std::vector<korvane::data::Value> transactions;
    korvane::utility::CallbackList callbacks;
};

} // namespace

TEST_F(PlayModeTest, singlePlayTakesALifeAtStartAndRefusesWithNone)
{
    auto mode = std::make_shared<RecordingSinglePlay>();
    // Whatever the economy starts with is spent and one life is given, so the first start succeeds
    // and the second finds none.
    const uint64_t startLives = amount(collapse::Resources::s_lives);
    if (startLives > 0)
        take(collapse::Resources::s_lives, startLives);
    give(collapse::Resources::s_lives, 1);

    std::vector<bool> answers;
    // The answer is expected before startLevel returns, since it is compared on the very next
    // line.
    mode->startLevel(callbacks.create<void(bool)>([&](bool started) { answers.push_back(started); }));
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(amount(collapse::Resources::s_lives), 0u);
    EXPECT_EQ(mode->subtracted, 1);
    ASSERT_EQ(transactions.size(), 1u);
    // The concept is compared letter for letter, so a change to that text in the controller has to
    // be made here too.
    EXPECT_EQ(transactions[0].at(Economy::kEventParamTransactionConcept).asString(), "Substract 1 life from gameplay");
    EXPECT_EQ(transactions[0].at(Economy::kEventParamTransactionType).asInt(), 2);

    // With 0 lives left the caller hears false, and neither a transaction nor the hook may follow.
    mode->startLevel(callbacks.create<void(bool)>([&](bool started) { answers.push_back(started); }));
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_EQ(transactions.size(), 1u);
    EXPECT_EQ(mode->subtracted, 1);

    // Asking is not free of effects: a refusal also sends the player back with the no-lives state.
    // The later call, with a life available, returns true and adds no further return.
    EXPECT_FALSE(mode->canReset());
    EXPECT_EQ(mode->returns, std::vector<PlayModeController::ReturnState>{PlayModeController::ReturnStateNoLives});
    give(collapse::Resources::s_lives, 1);
    EXPECT_TRUE(mode->canReset());
    EXPECT_EQ(mode->returns.size(), 1u);
}

TEST_F(PlayModeTest, answerGoesOnlyToACallerThatStillLives)
{
    auto mode = std::make_shared<RecordingSinglePlay>();
    give(collapse::Resources::s_lives, 1);
    bool answered = false;
    {
        korvane::utility::CallbackList gone;
        auto answer = gone.create<void(bool)>([&](bool) { answered = true; });
        // The owner drops its callbacks before the start, as a destroyed screen would. The lambda
        // ignores its argument, so either answer, true or false, would set the flag and fail the
        // test.
        gone.clear();
        mode->startLevel(answer);
    }
    EXPECT_FALSE(answered);
}

TEST_F(PlayModeTest, onlyAWonLevelGivesTheLifeBackAndEveryResultIsRecorded)
{
    struct Case
    {
        korvane::level::LevelFinishStatus status;
        uint64_t livesAfter;
    };
    // Each round begins with 2 lives and does not call startLevel. A win gives 2 + 1 = 3, while a
    // lost or quit level stays at 2.
    const Case cases[] = {{korvane::level::kLevelFinishStatusWon, 3},
                          {korvane::level::kLevelFinishStatusLost, 2},
                          {korvane::level::kLevelFinishStatusQuit, 2}};
    for (const Case& c : cases)
    {
        // The economy is shared by the rounds, so the balance is brought back to 2 each time
        // instead of carrying the last result over.
        const uint64_t lives = amount(collapse::Resources::s_lives);
        if (lives > 0)
            take(collapse::Resources::s_lives, lives);
        give(collapse::Resources::s_lives, 2);
        interpreter.saved.clear();
        auto mode = std::make_shared<RecordingSinglePlay>();
        LevelResult result;
        result.setLevelFinishStatus(c.status);
        mode->levelEnded(result);
        EXPECT_EQ(amount(collapse::Resources::s_lives), c.livesAfter) << c.status;
        // An expected balance of 3 singles out the won case, here and in the branch below.
        EXPECT_EQ(mode->added, c.livesAfter == 3 ? 1 : 0);
        EXPECT_EQ(interpreter.saved, std::vector<korvane::level::LevelFinishStatus>{c.status});
        if (c.livesAfter == 3)
        {
            ASSERT_EQ(transactions.size(), 1u);
            EXPECT_EQ(transactions[0].at(Economy::kEventParamTransactionConcept).asString(),
                      "Add 1 life from gameplay");
            EXPECT_EQ(transactions[0].at(Economy::kEventParamTransactionType).asInt(), 3);
        }
        else
        {
            EXPECT_TRUE(transactions.empty());
        }
    }
}

TEST_F(PlayModeTest, livesTransactionsTakeOrGiveByTheirSign)
{
    RecordingSinglePlay mode;
    // Income is the side the player pays and outcome the side they get. For -1 that is 1 and 0,
    // for +1 it is 0 and 1; the idle side still names lives with an amount of zero instead of
    // being an empty price.
    auto take = mode.makeLivesTransaction(-1);
    EXPECT_EQ(take->getIncome(), (korvane::economy::Price{ResourceAmount(collapse::Resources::s_lives, 1)}));
    EXPECT_EQ(take->getOutcome(), (korvane::economy::Price{ResourceAmount(collapse::Resources::s_lives, 0)}));
    auto give = mode.makeLivesTransaction(1);
    EXPECT_EQ(give->getIncome(), (korvane::economy::Price{ResourceAmount(collapse::Resources::s_lives, 0)}));
    EXPECT_EQ(give->getOutcome(), (korvane::economy::Price{ResourceAmount(collapse::Resources::s_lives, 1)}));
    EXPECT_FALSE(mode.isTournament());
}

TEST_F(PlayModeTest, tournamentPlayStartsOnlyOnTheServersStartedAndNeedsTicketsToRestart)
{
    auto mode = std::make_shared<RecordingTournamentPlay>();
    EXPECT_TRUE(mode->isTournament());
    struct Case
    {
        korvane::tournament::StartState state;
        bool started;
    };
    const Case cases[] = {{korvane::tournament::StartState::Started, true},
                          {korvane::tournament::StartState::Error1001, false},
                          {korvane::tournament::StartState::Failed, false},
                          {korvane::tournament::StartState::Error1004, false}};
    for (const Case& c : cases)
    {
        std::vector<bool> answers;
        // The callback is set anew in every round because it writes to the round's own answers,
        // which are gone when the round ends.
        mode->setCallback(callbacks.create<void(bool)>([&](bool started) { answers.push_back(started); }));
        mode->tournamentResponse(c.state);
        EXPECT_EQ(answers, std::vector<bool>{c.started}) << static_cast<int>(c.state);
    }

    // A tournament nobody knows asks one ticket.
    const uint64_t tickets = amount(korvane::tournament::Resources::s_tickets);
    if (tickets > 0)
        take(korvane::tournament::Resources::s_tickets, tickets);
    // With no tickets the refusal also sends the player back, and one ticket is then enough to
    // allow the restart.
    EXPECT_FALSE(mode->canReset());
    EXPECT_EQ(mode->returns,
              std::vector<PlayModeController::ReturnState>{PlayModeController::ReturnStateNotEnoughTickets});
    give(korvane::tournament::Resources::s_tickets, 1);
    EXPECT_TRUE(mode->canReset());
}

TEST_F(PlayModeTest, genericPlayModeAllowsRestartsAndNeverAnswersAStart)
{
    // Adds nothing to the base, so the checks below show its defaults: a restart is allowed and
    // the start callback stays unanswered. A mode whose callers wait for an answer has to supply
    // its own startLevel.
    struct Generic : PlayModeController
    {
    };
    auto mode = std::make_shared<Generic>();
    bool answered = false;
    mode->startLevel(callbacks.create<void(bool)>([&](bool) { answered = true; }));
    EXPECT_FALSE(answered);
    EXPECT_TRUE(mode->canReset());
    // Two different numbers, so that a mix-up of world and level would show.
    mode->setLevelId(korvane::level::LevelId(2, 7));
    EXPECT_EQ(mode->getLevelId().getWorldNumber(), 2);
    EXPECT_EQ(mode->getLevelId().getLevelNumber(), 7);
}
