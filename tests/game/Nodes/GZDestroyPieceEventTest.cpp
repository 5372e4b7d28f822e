// The game's destroy presentation through the real play driver: a plain piece shrinks for 0.2 s and
// leaves the table before its children go on, a dinosaur waits for its death instead, a colour
// bomb's victim trails four ghosts into the bomb and completes at 0.3 s, the magic popper runs
// beside the completion, and the suction target falls back when the event has no grandparent.
#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVLinearPowerup.h"
#include "collapse/KVTriggerColorBombPowerupEvent.h"
#include "game/DataModels/Board/GZDinoPiece.h"
#include "game/DataModels/Board/GZPiece.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Sprite.h"
#include "tests/game/Nodes/GZBoardPresentationFixture.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

using collapse::Point;

// 9 x 9 without a match: each row is the one below shifted by a type.
BoardRows diagonalRows(int width = 9, int height = 9)
{
    // The type is (x + y) % 4, so row 0 reads 012301230 and row 1 reads 123012301. One step in
    // either direction changes the type, so no two neighbours are equal.
    BoardRows rows;
    for (int y = 0; y < height; ++y)
    {
        std::string row;
        for (int x = 0; x < width; ++x)
            row += static_cast<char>('0' + (x + y) % 4);
        rows.push_back(row);
    }
    return rows;
}

// The constructor gives each test a plain board. A test that needs a special piece calls showLevel
// again and looks up its nodes only after that call.
class DestroyPieceEventTest : public BoardPresentationFixture
{
protected:
    DestroyPieceEventTest() { showLevel(diagonalRows()); }

    // Whether the board still filed a node at the location when the marker under the event was
    // handed on.
    void watchMarker(const std::shared_ptr<collapse::BoardEvent>& marker, const Point& at)
    {
        // The hook only observes: it answers false for each event, so the play runs on. It holds
        // its own reference to the marker, and a later call replaces it, so one marker is watched
        // at a time.
        controller()->holdEvent = [this, marker, at](const std::shared_ptr<collapse::BoardEvent>& event) {
            if (event == marker)
                nodeFiledAtMarker = board()->existsPieceAtLocation(at);
            return false;
        };
    }

    // Counts direct children only, unlike dying, which walks the whole tree. The name is a
    // std::string, so the text is compared and not the address.
    int countByClass(stage::Node* parent, const std::string& name) const
    {
        int count = 0;
        for (stage::Node* child : parent->getChildren())
            count += name == child->className() ? 1 : 0;
        return count;
    }

    // Dinosaurs playing their death anywhere under the node.
    static int dying(stage::Node* node)
    {
        int count = 0;
        // Track 0 can be empty, so the null test has to come before the animation's name is read.
        if (auto* animation = dynamic_cast<skeleton::SkeletonAnimation*>(node))
            count += animation->getCurrent(0) != nullptr && animation->getCurrent(0)->getAnimationName() == "die" ? 1 : 0;
        for (stage::Node* child : node->getChildren())
            count += dying(child);
        return count;
    }

    // Minus one until a watched marker has been handed on, then 0 or 1, which keeps "not seen yet"
    // apart from "no node there".
    int nodeFiledAtMarker = -1;
};

TEST_F(DestroyPieceEventTest, aPlainOrLineDestroyShrinksForAFifthOfASecondAndLeavesTheTableBeforeItsChildren)
{
    struct Case
    {
        const char* what;
        const collapse::Powerup::Type* cause;
    };
    const Case cases[] = {{"a match", nullptr}, {"a line blast", &collapse::LinearPowerup::s_type}};
    // The cases use (4, 2) and then (4, 3), so the second does not depend on the cell whose node
    // the first has removed.
    int row = 2;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Point at(4, row++);
        auto destroy = std::make_shared<collapse::DestroyPieceEvent>(at, c.cause);
        auto marker = std::make_shared<MarkerEvent>(at);
        // As a child of the destroy, the marker is handed on only once the destroy has completed,
        // which makes it a probe for that moment.
        destroy->addChild(marker);
        watchMarker(marker, at);
        // Taken before the play, because the node's parent and visibility are read after the board
        // has let go of it.
        stage::Handle<glazons::PieceNode> node(pieceNode(at));
        ASSERT_TRUE(node);
        // The count before the play is the reference, so children the cell already had do not
        // matter to the check at the end.
        const size_t starsBefore = board()->getCell(at)->getChildren().size();
        ASSERT_TRUE(playThrough({destroy}, "the destroy"));
        EXPECT_NEAR(completedAt(destroy) - firedAt(destroy), 0.2, kSlack);
        // The tolerance of 1e-9 covers rounding only. A marker handed on one frame later would
        // fail here, though it could pass with kSlack.
        EXPECT_NEAR(firedAt(marker), completedAt(destroy), 1e-9) << "children go on with the completion";
        EXPECT_EQ(nodeFiledAtMarker, 0) << "the node leaves the table before the children";
        EXPECT_EQ(node->getParent(), nullptr);
        EXPECT_FALSE(node->isVisible());
        // The glitter's stars went onto the cell and are gone some time later.
        host.advance(1.0);
        EXPECT_EQ(board()->getCell(at)->getChildren().size(), starsBefore);
    }
    controller()->counter.expectEachOnce();
}

TEST_F(DestroyPieceEventTest, twoDestroysOfOneCellInOneWaveBothComplete)
{
    // The first to end takes the node off the board, and the other's shrink with it, in the very
    // step in which the other's time runs out.
    const Point at(4, 4);
    // Both events name the same cell and therefore share one piece node, yet each has to report
    // its own completion.
    auto first = std::make_shared<collapse::DestroyPieceEvent>(at, nullptr);
    auto second = std::make_shared<collapse::DestroyPieceEvent>(at, &collapse::LinearPowerup::s_type);
    ASSERT_TRUE(playThrough({first, second}, "both destroys"));
    EXPECT_NEAR(completedAt(first) - firedAt(first), 0.2, kSlack);
    // Only an upper bound, since the second may be ended by the removal of the node. A completion
    // tied solely to the shrink on that node might never come, and playThrough would fail.
    EXPECT_LT(completedAt(second) - firedAt(second), 0.3);
    controller()->counter.expectEachOnce();
}

TEST_F(DestroyPieceEventTest, glitterPutsFourHiddenStarsOnTheNodeThatPeakInTurn)
{
    stage::Handle<stage::Node> holder(stage::Node::create());
    // The side of 70 sets the limits below: a star may lie at most 70 / 2 = 35 from the origin on
    // either axis.
    holder->setContentSize(stage::Size(70.0f, 70.0f));
    scene->addChild(holder.get());
    glazons::DestroyPieceEvent::glitter(holder.get(), 0.2f);
    ASSERT_EQ(holder->getChildren().size(), 4u);
    for (stage::Node* star : holder->getChildren())
    {
        // No frame has run since glitter was called, so this is the state in which the stars are
        // created.
        EXPECT_EQ(star->getOpacity(), 0);
        EXPECT_FLOAT_EQ(star->getScaleX(), 0.0f);
        EXPECT_LE(std::abs(star->getPosition().x), 35.0f);
        EXPECT_LE(std::abs(star->getPosition().y), 35.0f);
    }
    // One second is five times the 0.2 s given to glitter, enough for the stars to have removed
    // themselves.
    host.advance(1.0);
    EXPECT_TRUE(holder->getChildren().empty());
    holder->removeFromParent();
}

TEST_F(DestroyPieceEventTest, aDinosaurDoesNotShrinkAndCompletesWhenItsDeathCallsBack)
{
    const Point at(4, 4);
    showLevel(diagonalRows(), {}, [at](BoardScenario& s) {
        s.model->getState()->setPieceAt(
            std::make_shared<glazons::DinoPiece>(2, glazons::ProtoDataManager::instance()->pieces.at(2).get(), 2), at);
    });
    stage::Handle<glazons::PieceNode> node(pieceNode(at));
    // With a plain piece the test would measure the ordinary shrink, so it stops here unless the
    // node really shows a dinosaur.
    ASSERT_TRUE(node && node->isDino());
    auto destroy = std::make_shared<glazons::DestroyDinoPieceEvent>(at, nullptr);
    ASSERT_TRUE(playThrough({destroy}, "the dinosaur's destroy"));
    // The limit is half of the 0.2 s a shrink takes, so a dinosaur treated like a plain piece
    // cannot pass.
    EXPECT_LT(completedAt(destroy) - firedAt(destroy), 0.1);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.0f);
    EXPECT_EQ(node->getParent(), nullptr);
    // The node has no parent by now, so the one skeleton found under the board must hang somewhere
    // else.
    EXPECT_EQ(dying(board()), 1) << "the dying dinosaur outlives its node";
    host.advance(2.0);
    EXPECT_EQ(dying(board()), 0);
    controller()->counter.expectEachOnce();
}

TEST_F(DestroyPieceEventTest, aColourBombVictimLeavesFourGhostsAndCompletesAfterItsSuction)
{
    // The only piece of type 6, four cells from the bomb.
    showLevel(diagonalRows(), {}, [](BoardScenario& s) {
        // The rows hold types 0 to 3 only, so a bomb set to type 6 has this piece as its single
        // target.
        s.model->getState()->setPieceAt(std::make_shared<collapse::Piece>(6), Point(4, 0));
    });
    auto bomb = std::make_shared<collapse::TriggerColorBombPowerupEvent>(Point(0, 0));
    bomb->setPieceType(6);
    std::vector<double> ghostsAt;
    stage::Handle<glazons::PieceNode> victim(pieceNode(Point(4, 0)));
    // Refreshed on every frame below, so only a rise from one frame to the next counts as a new
    // ghost, even if sprites have gone in the meantime.
    int sprites = countByClass(board(), "Sprite");
    double victimFired = -1.0;
    // The bomb creates the victim's destroy itself, so the test has no pointer to it and knows it
    // by type and location. The captured locals must live until the play is over.
    controller()->holdEvent = [&](const std::shared_ptr<collapse::BoardEvent>& event) {
        if (event->getEventType() == &collapse::DestroyPieceEvent::s_type && event->getLocation() == Point(4, 0))
            victimFired = host.getElapsed();
        return false;
    };
    auto play = std::make_shared<ScriptedPlay>(collapse::BoardEvent::EventList{bomb});
    play->setModel(scenario->model.get());
    bool finished = false;
    ASSERT_TRUE(driver().beginPlay(play, [&]() { finished = true; }));
    ASSERT_TRUE(advanceUntil(host, [&]() {
        const int now = countByClass(board(), "Sprite");
        // At most one entry is added per frame, so four entries also mean that the ghosts came in
        // four different frames.
        if (victimFired >= 0.0 && now > sprites)
            ghostsAt.push_back(host.getElapsed() - victimFired);
        sprites = now;
        return finished;
    }, "the bomb's play"));
    ASSERT_EQ(ghostsAt.size(), 4u);
    // The ghosts are due at 0.06, 0.12, 0.18 and 0.24 s after the victim's destroy fires, the last
    // still before the completion at 0.3 s.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(ghostsAt[static_cast<size_t>(i)], 0.06 * (i + 1), kSlack) << i;
    for (const auto& entry : controller()->fired)
    {
        if (entry.event->getEventType() == &collapse::DestroyPieceEvent::s_type && entry.event->getLocation() == Point(4, 0))
        {
            EXPECT_NEAR(completedAt(entry.event) - controller()->firedAt(entry), 0.3, kSlack);
        }
    }
    // The victim went into the bomb's cell.
    EXPECT_EQ(victim->getPosition(), board()->boardTilePosition(Point(0, 0)));
    controller()->counter.expectEachOnce();
}

TEST_F(DestroyPieceEventTest, aPieceFreedFromAPunkCubeSendsTheCoffeeCupBesideTheCompletion)
{
    const Point at(3, 3);
    showLevel(diagonalRows(), {}, [at](BoardScenario& s) {
        // The "magic" entry is what makes the piece count as inside a punk cube, which the
        // assertion on isInsidePunk confirms before the play.
        data::Value description(data::Value::kMap);
        description["magic"] = 1;
        s.model->getState()->setPieceAt(std::make_shared<glazons::Piece>(collapse::PieceDescription(description), 1), at);
    });
    glazons::PieceNode* node = pieceNode(at);
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(node->getPiece()->isInsidePunk());
    auto destroy = std::make_shared<collapse::DestroyPieceEvent>(at);
    ASSERT_TRUE(playThrough({destroy}, "the freed piece"));
    // The same 0.2 s as for a plain piece: the replay does not wait for the cup.
    EXPECT_NEAR(completedAt(destroy) - firedAt(destroy), 0.2, kSlack);
    // The cup is still on its way: 0.5 + 0.75 + 0.5 + 0.75 + 0.25 s.
    stage::Node* cup = nullptr;
    // The cup is recognised by its local z order of 101 alone, so another board child with that
    // order would be mistaken for it.
    for (stage::Node* child : board()->getChildren())
        if (child->getLocalZOrder() == 101)
            cup = child;
    ASSERT_NE(cup, nullptr);
    // The stages add up to 2.75 s, so another 3 s is enough whatever part has already run.
    host.advance(3.0);
    for (stage::Node* child : board()->getChildren())
        EXPECT_NE(child->getLocalZOrder(), 101);
    controller()->counter.expectEachOnce();
}

TEST_F(DestroyPieceEventTest, theMagicPoppersCupRingsGrowsAndFliesToTheCentreOfTheHudBackgroundThenGoes)
{
    const Point at(3, 3);
    showLevel(diagonalRows(), {}, [at](BoardScenario& s) {
        data::Value description(data::Value::kMap);
        description["magic"] = 1;
        s.model->getState()->setPieceAt(std::make_shared<glazons::Piece>(collapse::PieceDescription(description), 1), at);
    });
    // The level's HUD, somewhere above the board.
    stage::Node* hud = stage::Node::create();
    hud->setName("hud_background");
    hud->setContentSize(stage::Size(300.0f, 120.0f));
    hud->setPosition(150.0f, 900.0f);
    levelView->addChild(hud);
    // The point (150, 60) is half of 300 by 120, the centre in the HUD's own space. It goes
    // through world space into the board's, because the cup is a child of the board.
    const stage::Vector2 target = board()->convertToNode(hud->convertToWorld(stage::Vector2(150.0f, 60.0f)));
    // Drops what was recorded while the level was set up, so "coffee_found" can only come from
    // this play.
    clearSounds();
    auto destroy = std::make_shared<collapse::DestroyPieceEvent>(at);
    ASSERT_TRUE(playThrough({destroy}, "the freed piece"));
    // A handle here, because the cup's parent is still read after it has left the board.
    stage::Handle<stage::Node> cup;
    for (stage::Node* child : board()->getChildren())
        if (child->getLocalZOrder() == 101)
            cup = child;
    ASSERT_TRUE(cup);
    EXPECT_TRUE(played("coffee_found"));
    EXPECT_EQ(cup->getPosition(), board()->boardTilePosition(at)) << "the cup waits on the freed cell";
    // Grown to full size, then on its way: 0.5 + 0.75 + 0.5 s, then 0.75 s of flight.
    host.advance(1.9 - (completedAt(destroy) - firedAt(destroy)));
    // The time already spent in the play was subtracted, so this is 1.9 s after the destroy fired:
    // past the 1.75 s before take-off and short of the arrival at 2.5 s.
    EXPECT_NEAR(cup->getScaleX(), 1.0f, 1e-3f);
    // This leads to 2.7 s, after the arrival at 2.5 s and before the cup is gone at 2.75 s. The
    // next 0.5 s passes that end.
    host.advance(0.8);
    EXPECT_NEAR(cup->getPosition().x, target.x, 0.5f);
    EXPECT_NEAR(cup->getPosition().y, target.y, 0.5f);
    host.advance(0.5);
    EXPECT_EQ(cup->getParent(), nullptr) << "the cup shrinks away at the HUD";
    controller()->counter.expectEachOnce();
}

// Needs no board or driver, since the source is worked out from the chain of parents alone.
TEST(SuctionSourceTest, fallsBackToTheParentThenToTheEventItself)
{
    auto own = std::make_shared<collapse::DestroyPieceEvent>(Point(1, 1));
    EXPECT_EQ(glazons::DestroyPieceEvent::suctionSource(own), Point(1, 1));
    auto parent = std::make_shared<MarkerEvent>(Point(2, 2));
    // The chain grows by one link at a time on the same event, so each check shows that the
    // farthest ancestor, up to the grandparent, wins.
    own->setParent(parent);
    EXPECT_EQ(glazons::DestroyPieceEvent::suctionSource(own), Point(2, 2));
    auto grandparent = std::make_shared<MarkerEvent>(Point(3, 3));
    parent->setParent(grandparent);
    EXPECT_EQ(glazons::DestroyPieceEvent::suctionSource(own), Point(3, 3));
    // With one full chain both members of the pair name the grandparent's cell, in agreement with
    // suctionSource.
    auto sources = glazons::DestroyPieceEvent::suctionSources(own);
    EXPECT_EQ(sources.first, Point(3, 3));
    EXPECT_EQ(sources.second, Point(3, 3));
}

} // namespace
} // namespace korvane::test
