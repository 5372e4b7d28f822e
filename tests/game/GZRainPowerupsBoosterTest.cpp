/*
 * Checks a booster that picks pieces of one type on a board and, when fired, puts that type's
 * powerup on them. The tests take a booster from the shared definitions by id, set it against a
 * board described by text rows, and follow it from recalculating its targets, through a
 * BoosterPlay that fires it, to the powerup it creates. The booster keeps its chosen targets
 * between calls, so later recalculations build on earlier ones and the order of calls within a
 * test matters.
 */
#include "collapse/DataModels/Board/KVBoardState.h"
#include "collapse/DataModels/Board/KVCell.h"
#include "collapse/DataModels/Board/KVPoint.h"
#include "collapse/KVAddPowerupEvent.h"
#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVLinearPowerup.h"
#include "collapse/KVStagedBoxerPowerup.h"
#include "game/Boosters/GZBoosterFactory.h"
#include "game/Boosters/GZBoosterPlay.h"
#include "game/Boosters/GZRainPowerupsBooster.h"
#include "tests/game/GZBoosterTestSupport.h"
#include "tests/game/GZGameBoardScenario.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace korvane::test {
namespace {

using collapse::Cell;
using collapse::Point;
using glazons::RainPowerupsBooster;

// The cast gives null when the id's definition makes another kind of booster, and the callers use
// the result unchecked, so the id must belong to a booster of this kind.
std::shared_ptr<RainPowerupsBooster> rainCannon(int id)
{
    return std::dynamic_pointer_cast<RainPowerupsBooster>(
        glazons::BoosterFactory::createBooster(boosterDefinition(id), 0));
}

// Works on a copy, so the cannon's own list keeps the order in which it chose.
std::vector<Point> sorted(std::vector<Point> points)
{
    std::sort(points.begin(), points.end());
    return points;
}

// A count of 0 lifts the freeze again, which makes the piece on that cell a candidate once more.
void freeze(GameBoardScenario& scenario, Point at, int count = 1)
{
    scenario.cell(at)->setCountForKey(Cell::kCellAttributeFreeze, count);
}

// Type-1 pieces stand at (0,0), (1,0), (2,1), (3,1) whichever way the rows are read.
const BoardRows kRows{"1122", "2211"};

// Reads the positions off the board, so the tests need not know which string is the lower row.
// Wants a board of 4 by 2 with a piece on each cell, and lists the points by y, then by x.
std::vector<Point> typeOnePoints(GameBoardScenario& scenario)
{
    std::vector<Point> points;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            if (scenario.piece(Point(x, y))->getType() == 1)
                points.push_back(Point(x, y));
    return points;
}

TEST(RainPowerupsBoosterTest, aCannonThatIsNotReadyNeverChoosesTargets)
{
    auto cannon = rainCannon(107); // needs 2 pieces
    GameBoardScenario scenario(kRows);
    // A new cannon has collected nothing yet, so recalculating reports no change even though the
    // board holds four pieces of type 1.
    ASSERT_FALSE(cannon->getState()->isReady());
    EXPECT_FALSE(cannon->recalculateTargets(scenario.model->getState()));
    EXPECT_TRUE(cannon->getTargets().empty());
    EXPECT_TRUE(cannon->hasPieceTargets());
}

TEST(RainPowerupsBoosterTest, choosesOnlyValidPiecesOfItsTypeAndTopsUpWhenOneBecomesValid)
{
    auto cannon = rainCannon(104); // power 3, piece 1
    GameBoardScenario scenario(kRows);
    auto ones = typeOnePoints(scenario);
    ASSERT_EQ(ones.size(), 4u);
    // One piece is ruled out by its powerup and one by its frozen cell, which leaves two
    // candidates for a power of 3.
    scenario.piece(ones[0])->setPowerup(std::make_shared<collapse::ColorBombPowerup>());
    freeze(scenario, ones[1]);
    auto state = scenario.model->getState();
    cannon->setBoardState(state);

    EXPECT_TRUE(cannon->recalculateTargets(state));
    EXPECT_EQ(sorted(cannon->getTargets()), sorted({ones[2], ones[3]}));
    const auto chosen = cannon->getTargets();
    // The result tells whether the list changed: the same board a second time gives false, and the
    // targets stay as they were, order included.
    EXPECT_FALSE(cannon->recalculateTargets(state));
    EXPECT_EQ(cannon->getTargets(), chosen);

    freeze(scenario, ones[1], 0);
    EXPECT_TRUE(cannon->recalculateTargets(state));
    ASSERT_EQ(cannon->getTargets().size(), 3u);
    // The earlier targets keep their places and the thawed piece is added behind them, as index 2.
    // The size is asserted first because begin() + 2 needs that many elements.
    EXPECT_EQ(std::vector<Point>(cannon->getTargets().begin(), cannon->getTargets().begin() + 2), chosen);
    EXPECT_EQ(cannon->getTargets()[2], ones[1]);
}

TEST(RainPowerupsBoosterTest, dropsATargetWhosePieceWasReplacedEvenByOneOfTheSameType)
{
    auto cannon = rainCannon(104);
    GameBoardScenario scenario({"1112"});
    auto current = scenario.model->getState();
    // The cannon is handed a copy, so the state it was given is a different object from the one
    // the test changes below.
    cannon->setBoardState(std::make_shared<collapse::BoardState>(*current));
    ASSERT_TRUE(cannon->recalculateTargets(current));
    ASSERT_EQ(cannon->getTargets().size(), 3u);

    // Copied out of the list, because the recalculation below changes that list.
    const Point replaced = cannon->getTargets()[1];
    current->setPieceAt(std::make_shared<glazons::Piece>(1), replaced);
    freeze(scenario, replaced); // so that the new piece is not chosen again
    // Three targets become two: the new piece has the right type but stands on a frozen cell, and
    // the fourth piece is of type 2, so nothing can fill the gap.
    EXPECT_TRUE(cannon->recalculateTargets(current));
    EXPECT_EQ(cannon->getTargets().size(), 2u);
    EXPECT_EQ(std::count(cannon->getTargets().begin(), cannon->getTargets().end(), replaced), 0);
}

TEST(RainPowerupsBoosterTest, targetablePiecesCarryNoPowerupAreSwappableAndOfTheBoostersType)
{
    useBoosterDefinitions();
    const glazons::ProtoPiece* one = useBoosterDefinitions()->pieces.at(1).get();
    auto withPowerup = std::make_shared<glazons::Piece>(1);
    withPowerup->setPowerup(std::make_shared<collapse::LinearPowerup>(0u));
    auto lowerHalf = std::make_shared<glazons::Piece>(describePiece({{"climberNeighbor", 1}}), 1);
    struct Case
    {
        std::shared_ptr<collapse::Piece> piece;
        const glazons::ProtoPiece* colour;
        bool targetable;
    };
    // The first row is the accepted case; each later row changes one thing about it, so a failure
    // points at a single condition. The row's index is printed with the failure.
    const Case cases[] = {
        {std::make_shared<glazons::Piece>(1), one, true},
        {std::make_shared<glazons::Piece>(2), one, false},
        {withPowerup, one, false},
        {lowerHalf, one, false},
        {nullptr, one, false},
        {std::make_shared<glazons::Piece>(1), nullptr, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(RainPowerupsBooster::isPieceTargetable(cases[i].piece, cases[i].colour), cases[i].targetable) << i;
    EXPECT_FALSE(RainPowerupsBooster::isCellTargetable(nullptr));
}

TEST(RainPowerupsBoosterTest, firingRefreshesTheTargetsAndPutsTheTypesPowerupOnEach)
{
    useBoosterDefinitions();
    GameBoardScenario scenario(kRows);
    LevelWithBar level;
    auto bar = std::make_shared<collapse::BoosterBarDataModel>();
    auto cannon = rainCannon(104);
    bar->addBooster(cannon);
    level.setBar(bar);
    scenario.model->setLevelModel(&level);

    auto play = std::make_shared<glazons::BoosterPlay>(0, true);
    // Nothing has called recalculateTargets before this, so the three targets found afterwards
    // were chosen by the firing itself.
    scenario.play(play);
    ASSERT_EQ(play->getChildren().size(), 1u);
    auto event = play->getChildren()[0];
    EXPECT_EQ(event->getEventType(), &glazons::RainPowerupsBoosterEvents::s_type);
    EXPECT_EQ(event->getDescription(), "RainPowerupsBoosterEvents ");
    // One child per target: the power of 3 limits the choice although four pieces of type 1 stand
    // on the board.
    ASSERT_EQ(event->getChildren().size(), 3u);
    ASSERT_EQ(cannon->getTargets().size(), 3u);
    for (const Point& at : cannon->getTargets())
    {
        auto line = std::dynamic_pointer_cast<collapse::LinearPowerup>(scenario.piece(at)->getPowerup());
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->getRotation(), 1u);
        EXPECT_EQ(scenario.piece(at)->getType(), 1);
    }
    // The level is declared after the scenario and so is destroyed before it; the model must not
    // keep its address.
    scenario.model->setLevelModel(nullptr);
}

TEST(RainPowerupsBoosterTest, firingWithoutACandidateAddsNothing)
{
    useBoosterDefinitions();
    // No piece of type 1 stands here, so the cannon's event is still added to the play but stays
    // without children.
    GameBoardScenario scenario({"2323", "3232"});
    LevelWithBar level;
    auto bar = std::make_shared<collapse::BoosterBarDataModel>();
    bar->addBooster(rainCannon(104));
    level.setBar(bar);
    scenario.model->setLevelModel(&level);
    auto play = std::make_shared<glazons::BoosterPlay>(0, true);
    scenario.play(play);
    ASSERT_EQ(play->getChildren().size(), 1u);
    EXPECT_TRUE(play->getChildren()[0]->getChildren().empty());
    scenario.model->setLevelModel(nullptr);
}

TEST(RainPowerupsBoosterTest, eachTypeRainsItsOwnPowerup)
{
    struct Case
    {
        int type;
        bool (*check)(collapse::Powerup*);
    };
    // Types 1 and 2 both give a line and differ in its rotation alone, so the checks look at the
    // rotation as well as the class.
    const Case cases[] = {
        {1, [](collapse::Powerup* p) {
             auto* l = dynamic_cast<collapse::LinearPowerup*>(p);
             return l != nullptr && l->getRotation() == 1u;
         }},
        {2, [](collapse::Powerup* p) {
             auto* l = dynamic_cast<collapse::LinearPowerup*>(p);
             return l != nullptr && l->getRotation() == 0u;
         }},
        {3, [](collapse::Powerup* p) { return dynamic_cast<collapse::StagedBoxerPowerup*>(p) != nullptr; }},
        {4, [](collapse::Powerup* p) { return dynamic_cast<collapse::ColorBombPowerup*>(p) != nullptr; }},
    };
    for (const Case& c : cases)
    {
        data::Value record(data::Value::kMap);
        record["type"] = c.type;
        record["levels"] = data::Value(data::Value::kVector);
        // The cannon takes the definition by address, so the definition is declared first and
        // outlives it.
        glazons::ProtoBooster definition(record);
        RainPowerupsBooster cannon(&definition, 0);
        auto powerup = cannon.createPowerup();
        EXPECT_TRUE(c.check(powerup.get())) << c.type;
    }
}

} // namespace
} // namespace korvane::test
