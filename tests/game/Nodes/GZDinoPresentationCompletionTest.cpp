// The dinosaur's presentations through the real play driver: the hatch, the state change and the
// walk each complete exactly once, after the animation the player sees, also when the dinosaur's
// look changes in the middle of a jump or its skeleton is already gone.
#include "collapse/KVLinearPowerup.h"
#include "game/DataModels/Board/GZDinoPiece.h"
#include "game/GZDinoMoveEvent.h"
#include "game/GZDinoPieceStateEvent.h"
#include "game/GZEggHatchEvent.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "tests/game/Nodes/GZBoardPresentationFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

using collapse::Point;
using Event = std::shared_ptr<collapse::BoardEvent>;

// No match, and a swap at the bottom that makes one, so the level does not scramble.
BoardRows rows5() { return {"01201", "12012", "20120", "01201", "11012"}; }

class DinoPresentationCompletionTest : public BoardPresentationFixture
{
protected:
    std::shared_ptr<glazons::DinoPiece> dino(int count)
    {
        return std::make_shared<glazons::DinoPiece>(2, glazons::ProtoDataManager::instance()->pieces.at(2).get(), count);
    }
    glazons::DinoPiece* dinoAt(const Point& at) const
    {
        return dynamic_cast<glazons::DinoPiece*>(scenario->model->getState()->pieceAt(at).get());
    }

    // The animations the node's skeleton shows, one entry per change, sampled every frame.
    struct Watch
    {
        std::vector<std::string> shown;
        void sample(const glazons::PieceNode* node)
        {
            const std::string now = node != nullptr ? current(node->getDinoAnimation()) : std::string();
            if (!now.empty() && (shown.empty() || shown.back() != now))
                shown.push_back(now);
        }
        bool saw(const std::string& animation) const
        {
            return std::find(shown.begin(), shown.end(), animation) != shown.end();
        }
    };
};

TEST_F(DinoPresentationCompletionTest, eachDinosaurPresentationCompletesOnceAfterTheAnimationShown)
{
    struct Case
    {
        const char* what;
        int dinoCount;
        std::function<Event(collapse::BoardDataModel*, const Point&, glazons::DinoPiece*)> event;
        std::vector<std::string> shown; // in this order on the dinosaur's node
        const char* completesAfter;     // the animation shown when the replay goes on; null: not asked
    };
    const Point at(2, 2);
    const Case cases[] = {
        {"an egg hatches", glazons::DinoPiece::kPieceAttributeEggValue,
         [](collapse::BoardDataModel* model, const Point& p, glazons::DinoPiece* piece) -> Event {
             return std::make_shared<glazons::EggHatchEvent>(model, p, piece);
         },
         {"egg_crack", "egg_hatch", "idle"}, nullptr},
        {"an egg turns into a dinosaur", glazons::DinoPiece::kPieceAttributeEggValue,
         [](collapse::BoardDataModel*, const Point& p, glazons::DinoPiece* piece) -> Event {
             piece->hatch();
             return std::make_shared<glazons::DinoPieceStateEvent>(p);
         },
         {"egg_crack", "egg_hatch", "idle"}, nullptr},
        {"a piece turns into an egg", glazons::DinoPiece::kPieceAttributeEggValue,
         [](collapse::BoardDataModel*, const Point& p, glazons::DinoPiece*) -> Event {
             return std::make_shared<glazons::DinoPieceStateEvent>(p);
         },
         {"egg_add"}, "egg_add"},
        {"a dinosaur walks right", glazons::DinoPiece::kPieceAttributeDinoValue,
         [](collapse::BoardDataModel* model, const Point& p, glazons::DinoPiece* piece) -> Event {
             return std::make_shared<glazons::DinoMoveEvent>(model, p, piece, p + Point(1, 0));
         },
         {"jump_in", "jump_fly", "jump_out", "idle"}, nullptr},
        {"a dinosaur walks left", glazons::DinoPiece::kPieceAttributeDinoValue,
         [](collapse::BoardDataModel* model, const Point& p, glazons::DinoPiece* piece) -> Event {
             return std::make_shared<glazons::DinoMoveEvent>(model, p, piece, p - Point(1, 0));
         },
         {"flip_side", "jump_in", "jump_fly", "jump_out", "flip_side", "idle"}, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        showLevel(rows5(), {}, [&](BoardScenario& s) { s.model->getState()->setPieceAt(dino(c.dinoCount), at); });
        glazons::PieceNode* node = pieceNode(at);
        ASSERT_NE(node, nullptr);
        host.advance(1.0);
        Event event = c.event(scenario->model.get(), at, dinoAt(at));
        Watch watch;
        std::string whenCompleted;
        ASSERT_TRUE(playThrough({event}, c.what, [&]() {
            watch.sample(node);
            if (whenCompleted.empty() && completedAt(event) >= 0.0)
                whenCompleted = current(node->getDinoAnimation());
        }));
        for (int frame = 0; frame < 180; ++frame)
        {
            host.step();
            watch.sample(node);
        }
        // The shown sequence starts with the presentation's own animations, in order.
        ASSERT_GE(watch.shown.size(), c.shown.size());
        EXPECT_EQ(std::vector<std::string>(watch.shown.begin(), watch.shown.begin() + c.shown.size()), c.shown);
        if (c.completesAfter != nullptr)
        {
            EXPECT_EQ(whenCompleted, c.completesAfter);
        }
        if (auto* move = dynamic_cast<glazons::DinoMoveEvent*>(event.get()))
        {
            ASSERT_TRUE(move->hasMoved());
            auto* egg = pieceNode(at);
            ASSERT_NE(egg, nullptr);
            EXPECT_NE(egg, node);
            EXPECT_EQ(current(egg->getDinoAnimation()), "egg_add");
        }
        controller()->counter.expectEachOnce();
    }
}

TEST_F(DinoPresentationCompletionTest, aDinosaurWhoseLookChangesBeforeItTakesOffStillLandsAndCompletesOnce)
{
    // A powerup handed to the dinosaur shows its look in a new display node: the skeleton of the
    // jump under way goes with the node it stood in, and so stood still, and the walk waited for
    // a take-off that never came.
    const Point from(1, 1);
    const Point to(2, 1);
    showLevel(rows5(), {}, [&](BoardScenario& s) {
        s.model->getState()->setPieceAt(dino(glazons::DinoPiece::kPieceAttributeDinoValue), from);
    });
    glazons::PieceNode* node = pieceNode(from);
    ASSERT_NE(node, nullptr);
    host.advance(1.0);
    auto move = std::make_shared<glazons::DinoMoveEvent>(scenario->model.get(), from, dinoAt(from), to);
    Watch watch;
    int frames = 0;
    ASSERT_TRUE(playThrough({move}, "the walk", [&]() {
        if (++frames == 5)
        {
            node->getPiece()->setPowerup(std::make_shared<collapse::LinearPowerup>(0u));
            node->updateNode();
        }
        watch.sample(node);
    }));
    for (int frame = 0; frame < 120; ++frame)
    {
        host.step();
        watch.sample(node);
    }
    ASSERT_NE(node->getDinoAnimation(), nullptr);
    EXPECT_EQ(node->getDinoAnimation()->getParent(), node->getDisplayNode());
    EXPECT_TRUE(watch.saw("jump_fly"));
    EXPECT_TRUE(watch.saw("jump_out"));
    EXPECT_EQ(board()->getPiece(to), node);
    controller()->counter.expectEachOnce();
}

TEST_F(DinoPresentationCompletionTest, aTurnOrAJumpOfADinosaurWithoutItsSkeletonGoesOnOnceAtOnce)
{
    const Point at(2, 2);
    showLevel(rows5(), {}, [&](BoardScenario& s) {
        s.model->getState()->setPieceAt(dino(glazons::DinoPiece::kPieceAttributeDinoValue), at);
    });
    glazons::PieceNode* node = pieceNode(at);
    ASSERT_NE(node, nullptr);
    node->dieDino({});
    host.step();
    ASSERT_EQ(node->getDinoAnimation(), nullptr);
    struct Case
    {
        const char* what;
        std::function<void(std::function<void()>)> run;
    };
    const Case cases[] = {
        {"a turn", [node](std::function<void()> done) { node->flipDino(std::move(done)); }},
        {"a jump", [node](std::function<void()> done) { node->jumpInDino(std::move(done), false); }},
        {"a turned jump", [node](std::function<void()> done) { node->jumpInDino(std::move(done), true); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        int done = 0;
        c.run([&done]() { ++done; });
        EXPECT_EQ(done, 1);
        host.advance(2.0);
        EXPECT_EQ(done, 1);
    }
}

TEST_F(DinoPresentationCompletionTest, aHatchOnAnIdlingDinosaurIsNotCutShortByItsIdleLoop)
{
    // A dinosaur shown at the level's load idles; a hatch then started on it shows its crack and
    // its hatch before the idle loop takes over again.
    const Point at(2, 2);
    showLevel(rows5(), {}, [&](BoardScenario& s) {
        s.model->getState()->setPieceAt(dino(glazons::DinoPiece::kPieceAttributeDinoValue), at);
    });
    glazons::PieceNode* node = pieceNode(at);
    ASSERT_NE(node, nullptr);
    Watch watch;
    for (int frame = 0; frame < 90; ++frame)
    {
        host.step();
        watch.sample(node);
    }
    int done = 0;
    node->hatchDino([&done]() { ++done; });
    Watch after;
    for (int frame = 0; frame < 240; ++frame)
    {
        host.step();
        after.sample(node);
    }
    EXPECT_EQ(done, 1);
    ASSERT_GE(after.shown.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(after.shown.begin(), after.shown.begin() + 3),
              (std::vector<std::string>{"egg_crack", "egg_hatch", "idle"}));
}

TEST_F(DinoPresentationCompletionTest, aHatchWhoseReplayTakesTheEggOffTheBoardStillHatchesOnTheNode)
{
    // The hatch lets the replay go on as it starts; what comes next may remove the egg's node
    // from the board at once, and the hatch goes on on the node it started on.
    const Point at(2, 2);
    showLevel(rows5(), {}, [&](BoardScenario& s) {
        s.model->getState()->setPieceAt(dino(glazons::DinoPiece::kPieceAttributeEggValue), at);
    });
    glazons::PieceNode* node = pieceNode(at);
    ASSERT_NE(node, nullptr);
    stage::Handle<glazons::PieceNode> watched(node);
    int done = 0;
    node->hatchDino([&]() {
        ++done;
        board()->removePieceAtLocation(at);
        stage::ReleasePool::instance().drain();
    });
    EXPECT_EQ(done, 1);
    ASSERT_NE(watched->getDinoAnimation(), nullptr);
    EXPECT_EQ(current(watched->getDinoAnimation()), "egg_crack");
    EXPECT_EQ(watched->getLocalZOrder(), 10001);
}

} // namespace
} // namespace korvane::test
