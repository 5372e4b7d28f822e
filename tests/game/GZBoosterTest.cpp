/*
 * Drives the boosters from their definitions up to a play on a board. The factory turns a
 * definition into a booster object, whose charge state moves as pieces launch, levels advance or a
 * count is restored. The bar tests then look at how such objects are placed from a level's
 * descriptor, and the play tests run them through a board's engine and read the launch count from
 * its history. Definitions are read once per program, so a test that needs them has to point the
 * search roots at the fixtures before other code asks for them; the support helpers do both in
 * that order.
 */
#include "collapse/DataModels/Board/KVPoint.h"
#include "game/Boosters/GZBombPickupBooster.h"
#include "game/Boosters/GZColorSplashBooster.h"
#include "game/Boosters/GZStraightLineBooster.h"
#include "game/Boosters/GZAutoMoveBooster.h"
#include "game/Boosters/GZBooster.h"
#include "game/Boosters/GZBoosterFactory.h"
#include "game/Boosters/GZBoosterPlay.h"
#include "game/Boosters/GZDummyBooster.h"
#include "game/Boosters/GZGlazonsBoosterBarDataModel.h"
#include "game/Boosters/GZPauseBoosters.h"
#include "game/Boosters/GZRainPowerupsBooster.h"
#include "game/GZGameHistory.h"
#include "game/GZLevelDataSource.h"
#include "tests/game/GZBoosterTestSupport.h"
#include "tests/game/GZGameBoardScenario.h"
#include "tests/support/KVAssertGuard.h"
#include "utility/KVAssertException.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

using collapse::Point;
using glazons::Booster;
using glazons::BoosterFactory;

// Looks up the fixture definition, which also loads the definitions, and casts the factory's
// result to the game's own class. An id with no definition, or a kind the factory does not build,
// comes back as null, so a test that depends on the cannon can assert on it first.
std::shared_ptr<Booster> createCannon(int id, int position = 0)
{
    return std::dynamic_pointer_cast<Booster>(BoosterFactory::createBooster(boosterDefinition(id), position));
}

// The fatal check leaves just this helper, so a null state fails the test without being
// dereferenced, and the calling test carries on with its next line.
void expectState(const std::shared_ptr<glazons::BoosterState>& state, int level, int count, bool ready)
{
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->getLevel(), level);
    EXPECT_EQ(state->getPieceCount(), count);
    EXPECT_EQ(state->isReady(), ready);
}

// Walks cannon 101 through its charge of three: counts 0, 1, 2, then 3 with ready set. A launch
// that changes nothing is reported as a null return, and that covers a piece of another type, a
// null piece and a further piece once ready.
TEST(BoosterTest, chargesByLaunchedPiecesOfItsTypeUntilReadyThenIgnoresFurtherPieces)
{
    auto cannon = createCannon(101); // piece 1, level 0 needs 3
    ASSERT_NE(cannon, nullptr);
    expectState(cannon->getState(), 0, 0, false);
    glazons::Piece mine(1);
    glazons::Piece other(2);

    EXPECT_EQ(cannon->notifyPieceLaunched(&other), nullptr);
    // Kept until the end of the test, because a later launch must put a new state object in place
    // and not edit this one.
    auto first = cannon->notifyPieceLaunched(&mine);
    expectState(first, 0, 1, false);
    expectState(cannon->notifyPieceLaunched(&mine), 0, 2, false);
    expectState(cannon->notifyPieceLaunched(&mine), 0, 3, true);
    auto ready = cannon->getState();
    EXPECT_EQ(cannon->notifyPieceLaunched(&mine), nullptr);
    // Compares pointers, so the refused launch must leave the very same state object and not an
    // equal copy.
    EXPECT_EQ(cannon->getState(), ready);
    // A holder of an older state still sees its own values.
    expectState(first, 0, 1, false);
    EXPECT_EQ(cannon->notifyPieceLaunched(nullptr), nullptr);
}

// With a need of 0 the count already meets the level, so the state starts ready. A launch of the
// matching piece is then refused like one on a full cannon, and the count stays 0.
TEST(BoosterTest, aLevelNeedingNoPiecesIsReadyAtCreationAndLaunchesDoNotCount)
{
    auto cannon = createCannon(102); // piece 2, level 0 needs 0
    expectState(cannon->getState(), 0, 0, true);
    glazons::Piece mine(2);
    EXPECT_EQ(cannon->notifyPieceLaunched(&mine), nullptr);
    expectState(cannon->getState(), 0, 0, true);
}

// Follows the charge over two levels. Level 0 needs 3 and leads to level 1, which needs 10 and has
// no further level, so a second increment stays on level 1 with an empty charge.
TEST(BoosterTest, movesAlongItsLevelChainAndStaysOnTheLastLevel)
{
    auto cannon = createCannon(101);
    // Activating fills the charge without launches: the count jumps to the level's 3 and the state
    // is ready. Activating again must keep the same state object, which is why the pointers are
    // compared below.
    cannon->activateBooster();
    expectState(cannon->getState(), 0, 3, true);
    auto bought = cannon->getState();
    cannon->activateBooster();
    EXPECT_EQ(cannon->getState(), bought);

    cannon->incrementLevelAndReset();
    expectState(cannon->getState(), 1, 0, false);
    ASSERT_NE(cannon->getCurrentLevel(), nullptr);
    EXPECT_EQ(cannon->getCurrentLevel()->match_count, 10);
    cannon->incrementLevelAndReset(); // "next" 0
    expectState(cannon->getState(), 1, 0, false);

    // The argument is what is still missing, not what has been collected: on a level of 10 with 6
    // remaining, the count becomes 10 - 6 = 4.
    cannon->setRemainingMatchCount(6);
    expectState(cannon->getState(), 1, 4, false);
    cannon->activateBooster();
    // Restoring a count does not take readiness away: the count goes back to 4 while the ready
    // flag set by the activation stays.
    cannon->setRemainingMatchCount(6);
    expectState(cannon->getState(), 1, 4, true);
}

// The remaining count must be below the level's count. Here 3 remaining of 3 is refused, and the
// state stays at level 0 with count 0 whether the assertion throws or not.
TEST(BoosterTest, refusesARemainingCountNotBelowTheLevelsCountOnlyWhenAssertionsThrow)
{
    auto cannon = createCannon(101);
    {
        // The inner block ends the throwing mode, so the same call after it runs through the path
        // that returns normally.
        AssertThrowingScope throwing;
        EXPECT_THROW(cannon->setRemainingMatchCount(3), utility::AssertException);
    }
    expectState(cannon->getState(), 0, 0, false);
    cannon->setRemainingMatchCount(3);
    expectState(cannon->getState(), 0, 0, false);
}

// Level 7 has no record, so there is no count to reach and no next level to follow. The reset
// accepts the number but leaves the state not ready, the increment stays on 7, and an explicit
// activation still sets ready with a count of 0.
TEST(BoosterTest, aDefinitionWithoutTheLevelGivesNoRecordAndNeverAReadyReset)
{
    auto cannon = createCannon(101);
    cannon->resetState(7);
    EXPECT_EQ(cannon->getCurrentLevel(), nullptr);
    expectState(cannon->getState(), 7, 0, false);
    cannon->incrementLevelAndReset();
    expectState(cannon->getState(), 7, 0, false);
    cannon->activateBooster();
    expectState(cannon->getState(), 7, 0, true);
}

// Pins the mapping from type number to class and flags. Types 1 to 4 share one class and are the
// ones with piece targets; 8, 9 and 11 ask the player to select pieces.
TEST(BoosterFactoryTest, buildsTheClassOfEachTypeWithItsFlags)
{
    struct Case
    {
        int type;
        bool (*isKind)(collapse::Booster*);
        bool hasPieceTargets;
        bool needsUserSelection;
    };
    // The null argument is there just to carry a type. The plus sign turns the lambda, which
    // captures nothing, into the plain function pointer that the table's field holds.
    auto is = [](auto* sample) {
        using Kind = std::remove_pointer_t<decltype(sample)>;
        return +[](collapse::Booster* b) { return dynamic_cast<Kind*>(b) != nullptr; };
    };
    const Case cases[] = {
        {1, is((glazons::RainPowerupsBooster*)nullptr), true, false},
        {2, is((glazons::RainPowerupsBooster*)nullptr), true, false},
        {3, is((glazons::RainPowerupsBooster*)nullptr), true, false},
        {4, is((glazons::RainPowerupsBooster*)nullptr), true, false},
        {5, is((glazons::PauseMovesBooster*)nullptr), false, false},
        {6, is((glazons::PointMultiplierBooster*)nullptr), false, false},
        {7, is((glazons::PausePiecesBooster*)nullptr), false, false},
        {8, is((glazons::ColorSplashBooster*)nullptr), false, true},
        {9, is((glazons::BombPickupBooster*)nullptr), false, true},
        {10, is((glazons::AutoMoveBooster*)nullptr), false, false},
        {11, is((glazons::StraighLineBooster*)nullptr), false, true},
    };
    for (const Case& c : cases)
    {
        data::Value record(data::Value::kMap);
        record["proto_id"] = 50;
        record["type"] = c.type;
        // An empty level list is enough here, as the class is chosen from the type and no charge
        // is tested.
        record["levels"] = data::Value(data::Value::kVector);
        glazons::ProtoBooster definition(record);
        auto booster = BoosterFactory::createBooster(&definition, 1);
        ASSERT_NE(booster, nullptr) << c.type;
        EXPECT_TRUE(c.isKind(booster.get())) << c.type;
        EXPECT_EQ(booster->hasPieceTargets(), c.hasPieceTargets) << c.type;
        auto* game = dynamic_cast<Booster*>(booster.get());
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->needsUserSelectPieces(), c.needsUserSelection) << c.type;
        EXPECT_EQ(game->getBarPosition(), 1);
        // This call throws when the object is not owned by a shared pointer, so it shows that the
        // factory hands out a properly shared booster.
        EXPECT_EQ(booster->shared_from_this(), booster) << c.type;
    }
    // The numbers just outside the table, 0 and 12, and a negative one must give null and not some
    // default class. A null definition is refused in the same way.
    for (int type : {0, 12, -1})
    {
        data::Value record(data::Value::kMap);
        record["type"] = type;
        record["levels"] = data::Value(data::Value::kVector);
        glazons::ProtoBooster definition(record);
        EXPECT_EQ(BoosterFactory::createBooster(&definition, 0), nullptr) << type;
    }
    EXPECT_EQ(BoosterFactory::createBooster(nullptr, 0), nullptr);
}

// Two kinds of failure are told apart. Id 999 has no definition and takes no slot, so 101 moves up
// to position 0 in a bar of one. Id 105 has a definition but yields no booster, so its slot stays
// as null and 101 keeps position 1.
TEST(GlazonsBoosterBarDataModelTest, skipsMissingDefinitionsWithoutAGapAndKeepsPositionsOfUnknownKinds)
{
    useBoosterDefinitions();
    struct Case
    {
        std::vector<int> ids;
        std::vector<bool> occupied;
    };
    const Case cases[] = {
        {{999, 101}, {true}},
        {{105, 101}, {false, true}},
        {{101}, {true}},
        {{}, {}},
    };
    for (const Case& c : cases)
    {
        data::Value descriptor(data::Value::kMap);
        // A key is written just for an id that is present, so the last case tests a descriptor
        // with no booster keys at all.
        if (c.ids.size() > 0)
            descriptor["boosterbar1"] = c.ids[0];
        if (c.ids.size() > 1)
            descriptor["boosterbar2"] = c.ids[1];
        glazons::LevelDataSource source(descriptor);
        glazons::GlazonsBoosterBarDataModel bar(nullptr, &source);
        ASSERT_EQ(bar.getBoosters().size(), c.occupied.size());
        for (size_t i = 0; i < c.occupied.size(); ++i)
        {
            auto booster = bar.boosterAtPosition(static_cast<int>(i));
            EXPECT_EQ(booster != nullptr, c.occupied[i]) << i;
            if (booster != nullptr)
            {
                EXPECT_NE(dynamic_cast<glazons::BombPickupBooster*>(booster.get()), nullptr);
                // The booster's own record of its position must agree with the index it is found
                // at, also after a missing definition was skipped.
                EXPECT_EQ(dynamic_cast<Booster*>(booster.get())->getBarPosition(), static_cast<int>(i));
            }
        }
    }
    glazons::GlazonsBoosterBarDataModel withoutSource(nullptr, nullptr);
    EXPECT_TRUE(withoutSource.getBoosters().empty());
}

// The vectors are compared whole, so order and repeats count: colour 2 is added at the end, and
// colour 1 appears once although cannon 101 charges on it.
TEST(GlazonsBoosterBarDataModelTest, cannonColoursAboveTheTypeCountBecomeAllowedColours)
{
    useBoosterDefinitions();
    GameBoardScenario scenario({"..."}, 1);
    glazons::BoardDataModel model(scenario.source.get(), nullptr, scenario.engine.definition());
    // Cannon 101 charges on colour 1 (within the type count), 102 on colour 2 (above it).
    collapse::BoosterBarDataModel bar({createCannon(101, 0), createCannon(102, 1)});
    model.configureAllowdPiecesWithBoosters(&bar);
    EXPECT_EQ(model.getAllowedColours(), (std::vector<int>{0, 1, 2}));
}

// Runs three plays on one history and compares against the count read beforehand. The launch count
// rises by one for each, while the children and the state afterwards depend on whether the
// position holds a booster and whether the play was asked to fire.
TEST(BoosterPlayTest, countsACannonLaunchForEveryPlayAndFiresOnlyWhenAsked)
{
    useBoosterDefinitions();
    GameBoardScenario scenario({"123", "231"});
    LevelWithBar level;
    auto bar = std::make_shared<collapse::BoosterBarDataModel>();
    auto cannon = createCannon(102);
    bar->addBooster(cannon);
    level.setBar(bar);
    scenario.model->setLevelModel(&level);
    collapse::GameHistory& history = scenario.engine.history;
    const int before = history.getValueWithKey(glazons::GameHistory::kCannonKey);

    // The bar holds one booster, at position 0, so position 3 is empty: no event and no state, yet
    // the launch is counted.
    auto empty = std::make_shared<glazons::BoosterPlay>(3, true);
    scenario.play(empty);
    EXPECT_EQ(history.getValueWithKey(glazons::GameHistory::kCannonKey), before + 1);
    EXPECT_TRUE(empty->getChildren().empty());
    EXPECT_EQ(empty->getStateAfterPlay(), nullptr);

    // Without the fire flag the play adds no event, but it still reports the cannon's state.
    auto idle = std::make_shared<glazons::BoosterPlay>(0, false);
    scenario.play(idle);
    EXPECT_EQ(history.getValueWithKey(glazons::GameHistory::kCannonKey), before + 2);
    EXPECT_TRUE(idle->getChildren().empty());
    EXPECT_EQ(idle->getStateAfterPlay(), cannon->getState());

    auto shot = std::make_shared<glazons::BoosterPlay>(0, true);
    scenario.play(shot);
    EXPECT_EQ(history.getValueWithKey(glazons::GameHistory::kCannonKey), before + 3);
    ASSERT_EQ(shot->getChildren().size(), 1u);
    // Event types are compared by the address of their static member, so this checks identity and
    // not a name.
    EXPECT_EQ(shot->getChildren()[0]->getEventType(), &glazons::PauseMovesBoosterEvent::s_type);
    EXPECT_EQ(shot->getStateAfterPlay(), cannon->getState());
    EXPECT_EQ(scenario.delegate.movesUsed, 0);
    EXPECT_FALSE(shot->shouldUseMove());
    EXPECT_TRUE(shot->canPlay());
    EXPECT_EQ(shot->getDescription(), "GZBoosterPlay");
    // The board model holds a bare pointer to the level. The level was declared after the scenario
    // and so is destroyed first, and the pointer has to be cleared before that.
    scenario.model->setLevelModel(nullptr);
}

// With no level there is no bar to find a booster in, so even a play that asks to fire gets no
// children; the history still gains one launch.
TEST(BoosterPlayTest, aPlayOnABoardWithoutALevelStillCountsALaunch)
{
    GameBoardScenario scenario({"12"});
    const int before = scenario.engine.history.getValueWithKey(glazons::GameHistory::kCannonKey);
    auto play = std::make_shared<glazons::BoosterPlay>(0, true);
    scenario.play(play);
    EXPECT_EQ(scenario.engine.history.getValueWithKey(glazons::GameHistory::kCannonKey), before + 1);
    EXPECT_TRUE(play->getChildren().empty());
}

// The booster is made without a definition. Capturing starts after the event exists, so the
// compared text is the output of the event alone, line end included.
TEST(DummyBoosterTest, itsEventOnlyWritesALine)
{
    auto booster = std::make_shared<glazons::DummyBooster>();
    auto event = booster->triggerEvent();
    ASSERT_NE(event, nullptr);
    ::testing::internal::CaptureStdout();
    event->doEvent();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "DummyBoosterEvent doEvent\n");
    EXPECT_TRUE(event->getChildren().empty());
    EXPECT_EQ(event->getScore(), 0);
}

} // namespace
} // namespace korvane::test
