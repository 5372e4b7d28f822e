// The special pieces (climbers, dinosaurs and eggs) and the water, zombie and yeti presentations
// through the real play driver: the board view's table follows the model only on arrival, and each
// presentation completes once, when the piece node's own animation calls back.
#include "collapse/DataModels/Board/KVCell.h"
#include "collapse/DataModels/Board/KVPieceDescription.h"
#include "game/DataModels/Board/GZClimberPiece.h"
#include "game/DataModels/Board/GZDinoPiece.h"
#include "game/DataModels/Board/GZPiece.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "tests/game/Nodes/GZBoardPresentationFixture.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

using collapse::Point;
using Event = std::shared_ptr<collapse::BoardEvent>;

// No match, and a swap at the bottom that makes one, so the level does not scramble.
BoardRows rows5() { return {"01201", "12012", "20120", "01201", "11012"}; }

collapse::PieceDescription described(std::initializer_list<std::pair<const char*, int>> counts)
{
    data::Value value(data::Value::kMap);
    for (const auto& [key, count] : counts)
        value[key] = count;
    return collapse::PieceDescription(value);
}

class SpecialPieceEventsTest : public BoardPresentationFixture
{
protected:
    double took(const Event& event) { return completedAt(event) - firedAt(event); }
    std::shared_ptr<glazons::DinoPiece> dino(int count)
    {
        return std::make_shared<glazons::DinoPiece>(2, glazons::ProtoDataManager::instance()->pieces.at(2).get(), count);
    }
};

TEST_F(SpecialPieceEventsTest, aClimberMoveFilesTheThreeNodesOnlyWhenTheClimberArrives)
{
    const Point top(2, 2);
    showLevel(rows5(), {}, [&](BoardScenario& s) {
        s.model->getState()->setPieceAt(std::make_shared<glazons::ClimberPiece>(described({{"climber", 1}})), top);
        s.model->getState()->setPieceAt(
            std::make_shared<glazons::Piece>(described({{"climberNeighbor", 1}}), collapse::Piece::kNoType),
            top - Point(0, 1));
    });
    levelnodes::PieceNode* climber = board()->getPiece(top);
    levelnodes::PieceNode* lowerHalf = board()->getPiece(top - Point(0, 1));
    levelnodes::PieceNode* displaced = board()->getPiece(top + Point(0, 1));
    auto move = std::make_shared<glazons::ClimberMoveEvent>(scenario->model.get(), top);
    // During the climb every node is still filed where it was.
    int lookups = 0;
    auto play = std::make_shared<ScriptedPlay>(collapse::BoardEvent::EventList{move});
    play->setModel(scenario->model.get());
    bool finished = false;
    ASSERT_TRUE(driver().beginPlay(play, [&]() { finished = true; }));
    ASSERT_TRUE(advanceUntil(host, [&]() {
        if (completedAt(move) < 0.0 && firedAt(move) >= 0.0)
        {
            ++lookups;
            EXPECT_EQ(board()->getPiece(top), climber);
            EXPECT_EQ(board()->getPiece(top + Point(0, 1)), displaced);
        }
        return finished;
    }, "the climb"));
    EXPECT_TRUE(move->hasMoved());
    EXPECT_GT(lookups, 10);
    EXPECT_NEAR(took(move), 0.7, kSlack);
    EXPECT_EQ(board()->getPiece(top + Point(0, 1)), climber);
    EXPECT_EQ(board()->getPiece(top), lowerHalf);
    EXPECT_EQ(board()->getPiece(top - Point(0, 1)), displaced);
    controller()->counter.expectEachOnce();
}

TEST_F(SpecialPieceEventsTest, aBlockedClimberOrAStateChangeWithoutANodeGoesOnAtOnce)
{
    const Point top(2, 4);
    showLevel(rows5(), {}, [&](BoardScenario& s) {
        s.model->getState()->setPieceAt(std::make_shared<glazons::ClimberPiece>(described({{"climber", 1}})), top);
    });
    // The top row: nothing above to climb into.
    auto blocked = std::make_shared<glazons::ClimberMoveEvent>(scenario->model.get(), top);
    auto removed = std::make_shared<collapse::DestroyPieceEvent>(Point(0, 0));
    auto state = std::make_shared<glazons::DinoPieceStateEvent>(Point(0, 0));
    removed->addChild(state);
    ASSERT_TRUE(playThrough({blocked, removed}, "the plays"));
    EXPECT_FALSE(blocked->hasMoved());
    EXPECT_DOUBLE_EQ(took(blocked), 0.0);
    EXPECT_DOUBLE_EQ(took(state), 0.0);
    controller()->counter.expectEachOnce();
}

TEST_F(SpecialPieceEventsTest, aDinosaurEatsThePieceAndCompletesOnceAfterItsEgg)
{
    const Point from(1, 1);
    const Point to(2, 1);
    showLevel(rows5(), {}, [&](BoardScenario& s) { s.model->getState()->setPieceAt(dino(2), from); });
    auto* walker = dynamic_cast<glazons::DinoPiece*>(scenario->model->getState()->pieceAt(from).get());
    stage::Handle<levelnodes::PieceNode> eaten(board()->getPiece(to));
    levelnodes::PieceNode* dinoNode = board()->getPiece(from);
    auto move = std::make_shared<glazons::DinoMoveEvent>(scenario->model.get(), from, walker, to);
    ASSERT_TRUE(playThrough({move}, "the dinosaur's move"));
    ASSERT_TRUE(move->hasMoved());
    EXPECT_EQ(board()->getPiece(to), dinoNode);
    auto* egg = dynamic_cast<glazons::PieceNode*>(board()->getPiece(from));
    ASSERT_NE(egg, nullptr);
    EXPECT_NE(egg, dinoNode);
    EXPECT_EQ(egg->getPiece(), move->getNewEgg());
    // Once, after the jump's take-off and the egg's "egg_add".
    EXPECT_GT(took(move), 0.4);
    host.advance(1.0);
    EXPECT_EQ(eaten->getParent(), nullptr) << "the eaten piece fades away";
    controller()->counter.expectEachOnce();
}

TEST_F(SpecialPieceEventsTest, anEggHatchesAndAStateChangeFollowsTheModel)
{
    const Point at(3, 3);
    showLevel(rows5(), {}, [&](BoardScenario& s) { s.model->getState()->setPieceAt(dino(1), at); });
    auto hatch = std::make_shared<glazons::EggHatchEvent>(scenario->model.get(), at,
                                                          dynamic_cast<glazons::DinoPiece*>(scenario->model->getState()->pieceAt(at).get()));
    auto state = std::make_shared<glazons::DinoPieceStateEvent>(at);
    ASSERT_TRUE(playThrough({hatch, state}, "the hatching"));
    EXPECT_GE(completedAt(hatch), 0.0);
    EXPECT_GE(completedAt(state), 0.0);
    controller()->counter.expectEachOnce();
}

TEST_F(SpecialPieceEventsTest, waterPopsBlueAndWaitsForTheCupAndAMissingCupGoesOnWithoutAScore)
{
    const Point at(1, 2);
    showLevel(rows5(), {}, [&](BoardScenario& s) {
        s.model->getState()->setPieceAt(std::make_shared<glazons::Piece>(described({{"water", 3}}), 2), at);
    });
    auto water = std::make_shared<collapse::WaterDecrementEvent>(at, 2);
    auto gone = std::make_shared<collapse::WaterDecrementEvent>(Point(4, 4), 1);
    board()->removePieceAtLocation(Point(4, 4));
    ASSERT_TRUE(playThrough({water, gone}, "the water"));
    EXPECT_GE(completedAt(water), 0.0);
    EXPECT_GE(completedAt(gone), 0.0);
    controller()->counter.expectEachOnce();
}

TEST_F(SpecialPieceEventsTest, zombiesAndYetisPresentTheirChildrenAndCompleteOnceWithOrWithoutNodes)
{
    showLevel(rows5(), {}, [&](BoardScenario& s) {
        s.model->getState()->cellAt({2, 2})->setCountForKey(collapse::Cell::kCellAttributeYeti, 1);
    });
    struct Case
    {
        const char* what;
        Event event;
    };
    const Case cases[] = {
        {"a zombie with a layer left", std::make_shared<collapse::ZombieDecrementEvent>(Point(1, 1), 1)},
        {"a zombie recovered", std::make_shared<collapse::ZombieDecrementEvent>(Point(1, 2), 0)},
        {"an infestation of nobody", std::make_shared<collapse::ZombieInfestEvent>()},
        {"a yeti count-down", std::make_shared<collapse::YetiAwakeEvent>(Point(2, 2))},
        {"a yeti post-play", std::make_shared<collapse::YetiPostPlayEvent>(Point(2, 2))},
    };
    // A node missing where a zombie recovers.
    board()->removePieceAtLocation(Point(1, 2));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto marker = std::make_shared<MarkerEvent>(c.event->getLocation());
        c.event->addChild(marker);
        ASSERT_TRUE(playThrough({c.event}, c.what));
        EXPECT_GE(completedAt(c.event), 0.0);
        EXPECT_GE(firedAt(marker), firedAt(c.event));
    }
    controller()->counter.expectEachOnce();
}

} // namespace
} // namespace korvane::test
