/*
 * Fires the pausing and multiplying boosters on a three by three board and checks the strength,
 * score and duration of what they do. A booster first goes into the bar, then a play for its bar
 * position fires it, and the first child of that play is the event under test. Further plays then
 * act as scored moves or as the step after a move, while the board model and the delegate's score
 * show what remains of the effect. Two tests also take an event straight from the booster and run
 * it by hand, which requires giving it the model first.
 */
#include "collapse/DataModels/Board/KVPoint.h"
#include "game/Boosters/GZBooster.h"
#include "game/Boosters/GZBoosterFactory.h"
#include "game/Boosters/GZBoosterPlay.h"
#include "game/Boosters/GZPauseBoosters.h"
#include "game/GZPostPlay.h"
#include "tests/game/GZBoosterTestSupport.h"
#include "tests/game/GZGameBoardScenario.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

using collapse::Point;
using glazons::Booster;

// A match worth a fixed score, standing in for a move.
class ScoringEvent : public collapse::BoardEvent
{
public:
    explicit ScoringEvent(int score) : m_score(score) {}
    // Changes nothing on the board, so a move made of this event differs from another only by its
    // score.
    void doEvent() override {}
    void notifyDelegate(collapse::BoardInterpreterDelegate* delegate, std::function<void()> done) override
    {
        notifyDelegateWithSelf(delegate, std::move(done));
    }
    std::string getDescription() override { return "ScoringEvent"; }
    int getScore() const override { return m_score; }

private:
    int m_score;
};

class PauseBoostersTest : public ::testing::Test
{
protected:
    // The comma expression puts the booster definitions in place before the scenario is built; a
    // call in the constructor's body would come after it. The cast to void discards the helper's
    // result.
    PauseBoostersTest() : scenario(((void)useBoosterDefinitions(), BoardRows{"123", "231", "312"}))
    {
        bar = std::make_shared<collapse::BoosterBarDataModel>();
        level.setBar(bar);
        scenario.model->setLevelModel(&level);
    }
    // The model holds a plain pointer to the level, and members are destroyed in reverse order, so
    // the level goes before the scenario. Without this the model would be left pointing at a dead
    // level.
    ~PauseBoostersTest() override { scenario.model->setLevelModel(nullptr); }

    // The bar's size before the booster is added serves as its position: 0 for the first, 1 for
    // the second. Adding it before reading the size would make the position one too high.
    std::shared_ptr<Booster> addCannon(int id)
    {
        auto cannon = std::dynamic_pointer_cast<Booster>(
            glazons::BoosterFactory::createBooster(boosterDefinition(id), static_cast<int>(bar->getBoosters().size())));
        bar->addBooster(cannon);
        return cannon;
    }

    // Gives the first event the play produced, or null if there was none. A null passes through
    // the callers' pointer casts and is caught by their ASSERT.
    std::shared_ptr<collapse::BoardEvent> fire(const std::shared_ptr<Booster>& cannon)
    {
        auto play = std::make_shared<glazons::BoosterPlay>(cannon->getBarPosition(), true);
        scenario.play(play);
        return play->getChildren().empty() ? nullptr : play->getChildren()[0];
    }

    void postMove() { scenario.play(std::make_shared<glazons::PostPlay>()); }

    // Plays the score alone, without the step after a move; a test that needs the turn to end
    // calls postMove itself.
    void move(int score) { scenario.play(std::make_shared<ScriptedPlay>(collapse::BoardEvent::EventList{std::make_shared<ScoringEvent>(score)})); }

    GameBoardScenario scenario;
    LevelWithBar level;
    std::shared_ptr<collapse::BoosterBarDataModel> bar;
};

TEST_F(PauseBoostersTest, aPauseOfThreeLastsThreePostMovePlays)
{
    auto cannon = addCannon(102); // power 3 on level 0
    auto event = std::dynamic_pointer_cast<glazons::PauseMovesBoosterEvent>(fire(cannon));
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->getPower(), 3);
    EXPECT_EQ(event->getScore(), 0);
    EXPECT_EQ(event->getDescription(), "PauseMovesBoosterEvent ");
    // The pause is checked before each of the three plays, so it must still hold after the first
    // two and be gone only after the third.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(scenario.model->isPaused()) << i;
        postMove();
    }
    EXPECT_FALSE(scenario.model->isPaused());
}

// Firing scores nothing by itself. The first move gives 90 times 10, which is 900; the play after
// it uses up the multiplier, so the next 90 brings the total to 990.
TEST_F(PauseBoostersTest, aMultiplierOfTenMakesTheNextMoveWorthTenTimesAndTheOneAfterNormal)
{
    auto cannon = addCannon(103);
    auto event = std::dynamic_pointer_cast<glazons::PointMultiplierBoosterEvent>(fire(cannon));
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->getPower(), 10);
    EXPECT_EQ(scenario.delegate.score, 0);
    move(90);
    EXPECT_EQ(scenario.delegate.score, 900);
    postMove();
    move(90);
    EXPECT_EQ(scenario.delegate.score, 990);
}

TEST_F(PauseBoostersTest, theEventsReadThePowerOfTheLevelThatFired)
{
    auto cannon = addCannon(102); // level 0 power 3, level 1 power 7
    auto event = std::dynamic_pointer_cast<glazons::PauseMovesBoosterEvent>(cannon->triggerEvent());
    // The booster moves to level 1 after the event was made but before it runs. The event must
    // still pause for 3 and not for 7.
    cannon->incrementLevelAndReset();
    event->setModel(scenario.model.get());
    event->doEvent();
    EXPECT_EQ(event->getPower(), 3);
    EXPECT_EQ(scenario.model->getPauseCounter(), 3);
}

TEST_F(PauseBoostersTest, pausingPiecesPausesOnlyPausablePiecesInRowOrder)
{
    auto cannon = addCannon(106); // power 4
    // With no pausable piece on the board the event still reports its power of 4, but lists no
    // location.
    auto none = std::dynamic_pointer_cast<glazons::PausePiecesBoosterEvent>(cannon->triggerEvent());
    none->setModel(scenario.model.get());
    none->doEvent();
    EXPECT_EQ(none->getPower(), 4);
    EXPECT_TRUE(none->getPausedLocations().empty());

    // The piece in the lower row number is placed last, so the expected order of (1, 0) before (2,
    // 1) cannot simply be the order of placing.
    auto second = scenario.placeDino(Point(2, 1), glazons::DinoPiece::kPieceAttributeDinoValue);
    auto first = scenario.placeDino(Point(1, 0), glazons::DinoPiece::kPieceAttributeEggValue);
    auto event = std::dynamic_pointer_cast<glazons::PausePiecesBoosterEvent>(fire(cannon));
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->getDescription(), "PausePiecesBoosterEvent ");
    EXPECT_EQ(event->getPausedLocations(), (std::vector<Point>{Point(1, 0), Point(2, 1)}));
    EXPECT_EQ(first->getPauseCounter(), 4);
    EXPECT_EQ(second->getPauseCounter(), 4);
    // Pausing single pieces must leave the pause of the board as a whole alone.
    EXPECT_FALSE(scenario.model->isPaused());
}

} // namespace
} // namespace korvane::test
