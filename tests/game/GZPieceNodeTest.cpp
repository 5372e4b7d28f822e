// The game's piece view on the virtual clock: its pictures by kind, the powerup flips, the squash
// of a fall and the landing wobble with its notice to the board view, and the small effects.
#include "tests/game/GZBoardViewFixture.h"

#include "collapse/DataModels/Board/KVCell.h"
#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVLinearPowerup.h"
#include "collapse/KVMultipleLinearPowerup.h"
#include "collapse/KVStagedBoxerPowerup.h"
#include "game/DataModels/Board/GZClimberPiece.h"
#include "game/DataModels/Board/GZPiece.h"
#include "platform/stage/Actions.h"
#include "platform/stage/ClippingNode.h"
#include "platform/stage/Sprite.h"
#include "tests/collapse/KVCollapseTestSupport.h"
#include "tests/game/GZGameBoardScenario.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

using collapse::Point;
using glazons::PieceNode;

// Gives an empty string for a null node as well as for one that is not a sprite, because the cast
// yields null in both cases. Callers can therefore pass any child without checking it first.
std::string frameOf(const stage::Node* node)
{
    auto* sprite = dynamic_cast<const stage::Sprite*>(node);
    return sprite != nullptr ? sprite->getSpriteFrameName() : std::string();
}

// Uses at, so a type without a definition throws instead of giving a wrong colour.
const glazons::ProtoPiece& colour(int type) { return *glazons::ProtoDataManager::instance()->pieces.at(type); }

class PieceNodeTest : public BoardViewLookFixture
{
protected:
    // The cell at (2, 2) alone starts frozen; the frozen pictures are tested there, and the other
    // tests stay away from it unless they need only its position.
    PieceNodeTest() { showBoard({"012", "120", "201"}, parseJson(R"({"2,2":{"freeze":1}})")); }

    // The board view's node at the location, given the piece once it stands there.
    PieceNode* show(std::shared_ptr<collapse::Piece> shown, const Point& at = {1, 1})
    {
        // Clears the location first, which lets a test show one piece after another in the same
        // cell.
        if (view->existsPieceAtLocation(at))
            view->removePieceAtLocation(at);
        // A plain piece of type 0 is enough to have the view make and place the node. If the
        // view's node were of another class, null is returned and the wanted piece is never set.
        PieceNode* node = dynamic_cast<PieceNode*>(view->addPiece(at, piece(0), true));
        if (node != nullptr)
            node->setPiece(std::move(shown));
        return node;
    }
    std::shared_ptr<glazons::Piece> piece(int type, std::shared_ptr<collapse::Powerup> powerup = nullptr)
    {
        auto made = std::make_shared<glazons::Piece>(type);
        made->setPowerup(std::move(powerup));
        return made;
    }
    double now() const { return host.getElapsed(); }
};

// The steps add up to 0.35, 0.4996, 0.4997 and 0.50005 seconds. The squash of 0.9 by 1.05 is
// reached by the first and still holds at the second; the node is back at full scale only at the
// last, just past the half second of the fall. A side fill of the same length starts no action at
// all.
TEST_F(PieceNodeTest, aHalfSecondFallSquashesWaitsAndRestoresUnlessItIsASideFill)
{
    PieceNode* node = pieceNode({0, 0});
    ASSERT_NE(node, nullptr);
    node->applyPieceFallingAnimation(0.5f, false);
    host.step(0.35);
    EXPECT_NEAR(node->getScaleX(), 0.9f, 1e-4);
    EXPECT_NEAR(node->getScaleY(), 1.05f, 1e-4);
    host.step(0.1496);
    EXPECT_NEAR(node->getScaleX(), 0.9f, 1e-4);
    host.step(0.0001);
    EXPECT_LT(node->getScaleX(), 1.0f);
    host.step(0.00035);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1.0f);

    PieceNode* sideFilled = pieceNode({1, 0});
    sideFilled->applyPieceFallingAnimation(0.5f, true);
    EXPECT_EQ(sideFilled->getNumberOfRunningActions(), 0u);
}

TEST_F(PieceNodeTest, aLandingCompletesAfterItsFirstSquashAndBouncesBackLater)
{
    PieceNode* node = pieceNode({0, 0});
    // Kept because the landing moves the anchor to (0, -1) for its first squash and has to put it
    // back.
    const stage::Vector2 anchor = node->getAnchorPoint();
    double start = now();
    double completedAt = -1.0;
    EXPECT_FALSE(node->isLanding());
    node->applyPieceCompletedFallAnimation([&]() { completedAt = now(); });
    EXPECT_TRUE(node->isLanding());
    EXPECT_EQ(node->getAnchorPoint(), stage::Vector2(0.0f, -1.0f));
    // Counted before the clock moves, while each puff of dust still shows its first frame; a later
    // count by this name could miss them.
    size_t puffs = 0;
    for (stage::Node* child : node->getChildren())
        puffs += frameOf(child) == "EXPLOSION_00000.png" ? 1 : 0;
    EXPECT_EQ(puffs, 3u);

    // The completion has not run at 0.109 seconds but has at 0.111. The recorded time is that of
    // the step which reached it, hence the expected 0.111.
    host.step(0.109);
    EXPECT_LT(completedAt, 0.0);
    host.step(0.002);
    EXPECT_NEAR(completedAt - start, 0.111, 1e-6);
    EXPECT_EQ(node->getAnchorPoint(), anchor);
    // Brings the time since the landing began to 0.6155 seconds, just short of the bounce's end;
    // the next 0.0002 pass it. The notice to the view and the end of isLanding come together
    // there, about half a second after the completion.
    host.step(0.6155 - 0.111);
    EXPECT_TRUE(view->bounces.empty());
    EXPECT_TRUE(node->isLanding()) << "still bouncing after its completion";
    host.step(0.0002);
    ASSERT_EQ(view->bounces.size(), 1u);
    EXPECT_FALSE(node->isLanding());
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.0f);
    // The dust has gone by then, or soon after.
    host.advance(1.0);
    EXPECT_EQ(node->getChildrenCount(), 1u);

    // A fall ends with the same landing, at its target; it lands from its start to its bounce.
    node->animateToBoardLocationWithGravity({0, 2}, 5000.0f, false, {});
    EXPECT_TRUE(node->isLanding());
    host.step(0.05);
    EXPECT_TRUE(node->isLanding());
    host.advance(2.0);
    EXPECT_EQ(node->getBoardLocation(), Point(0, 2));
    // The count includes the bounce of the first landing, so this fall adds exactly one.
    EXPECT_EQ(view->bounces.size(), 2u);
    EXPECT_FALSE(node->isLanding());
}

// The node is taken away before its actions can finish, so isLanding has to become false through
// the removal itself. Both stages are tried, as the flag covers the fall and the bounce alike.
TEST_F(PieceNodeTest, aFallOrBounceCutShortByTheNodesRemovalIsNoLandingAnyMore)
{
    for (bool duringTheFall : {true, false})
    {
        SCOPED_TRACE(duringTheFall ? "during the fall" : "during the bounce");
        // The handle keeps the node alive after removeFromParent, so it can still be asked whether
        // it is landing.
        stage::Handle<PieceNode> node(PieceNode::create());
        node->setBoardView(view.get());
        node->setPiece(piece(1));
        view->addChild(node.get());
        if (duringTheFall)
        {
            // Starts far above its target, so that the fall is still going on after the 0.05
            // seconds below.
            node->setPosition(0.0f, 2000.0f);
            node->animateToBoardLocationWithGravity({2, 0}, 5000.0f, false, {});
        }
        else
            node->applyPieceCompletedFallAnimation({});
        host.step(0.05);
        ASSERT_TRUE(node->isLanding());
        node->removeFromParent();
        EXPECT_FALSE(node->isLanding());
    }
}

TEST_F(PieceNodeTest, frozenPicturesFollowThePowerupAndItsDirection)
{
    const Point frozen{2, 2};
    struct Case
    {
        std::shared_ptr<collapse::Powerup> powerup;
        std::string frame;
    };
    // Direction 0 selects the vertical frozen picture and direction 1 the horizontal one. The last
    // two powerups have no frozen picture: the empty name means that neither a display node nor
    // any other child is expected.
    const std::vector<Case> cases = {
        {nullptr, colour(3).freeze},
        {std::make_shared<collapse::LinearPowerup>(0u), colour(3).freezeLinearV},
        {std::make_shared<collapse::LinearPowerup>(1u), colour(3).freezeLinearH},
        {std::make_shared<collapse::StagedBoxerPowerup>(2), colour(3).freezeBoxer},
        {std::make_shared<collapse::MultipleLinearPowerup>(std::vector<uint32_t>{0, 1}), ""},
        {std::make_shared<collapse::ColorBombPowerup>(), ""},
    };
    for (const Case& c : cases)
    {
        PieceNode* node = show(piece(3, c.powerup), frozen);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getDisplayNode() != nullptr ? frameOf(node->getDisplayNode()) : "", c.frame);
        EXPECT_EQ(node->getChildrenCount(), c.frame.empty() ? 0u : 1u);
    }

    PieceNode* node = show(piece(3, std::make_shared<collapse::LinearPowerup>(0u)), frozen);
    int thawed = 0;
    // The model's freeze count is cleared before the node is told to thaw, so the node finds the
    // cell already free. The completion runs within the call, without any time passing, and an
    // empty one is accepted too.
    view->getController()->getBoardModel()->getState()->cellAt(frozen)->setCountForKey(
        collapse::Cell::kCellAttributeFreeze, 0);
    node->unfreezeGlazon([&thawed]() { ++thawed; });
    EXPECT_EQ(thawed, 1);
    node->unfreezeGlazon({});
}

// While the flip animation plays, the node sits in the unclipped layer; after 0.6 seconds it has
// its still picture and is back in the clipped one. Code that holds on to the node's parent across
// a flip would therefore have the wrong layer.
TEST_F(PieceNodeTest, aLineFlipShowsItsSkinThenTheBlasterInsideTheClippingNode)
{
    PieceNode* node = show(piece(2, std::make_shared<collapse::LinearPowerup>(0u)));
    auto* flip = dynamic_cast<skeleton::SkeletonAnimation*>(node->getDisplayNode());
    ASSERT_NE(flip, nullptr);
    EXPECT_EQ(flip->getSkin(), "vertical");
    EXPECT_EQ(flip->getSkeletonFile(), "spine/flip_2.json");
    EXPECT_EQ(node->getParent(), view->getUnclippedPieceLayer());
    EXPECT_TRUE(played("stinger_created"));
    host.advance(0.6);
    EXPECT_EQ(frameOf(node->getDisplayNode()), colour(2).linear_powerup_v);
    EXPECT_EQ(node->getParent(), static_cast<stage::Node*>(view->getClippedPieceLayer()));
    // One more step is given before counting, after which the picture is the node's only child and
    // nothing of the flip is left.
    host.step();
    EXPECT_EQ(node->getChildrenCount(), 1u);

    PieceNode* boxer = show(piece(4, std::make_shared<collapse::StagedBoxerPowerup>(2)));
    EXPECT_EQ(dynamic_cast<skeleton::SkeletonAnimation*>(boxer->getDisplayNode())->getSkin(), "stars");
    host.advance(0.6);
    EXPECT_EQ(frameOf(boxer->getDisplayNode()), colour(4).boxer);
}

TEST_F(PieceNodeTest, theSeveralDirectionLookAddsNoMissingIndicator)
{
    PieceNode* node = show(piece(1, std::make_shared<collapse::MultipleLinearPowerup>(std::vector<uint32_t>{0, 1})));
    EXPECT_EQ(node->getChildByTag(levelnodes::PieceNode::kDirectionIndicatorTag), nullptr);
    ASSERT_NE(node->getDisplayNode(), nullptr);
    // The indicator for several directions has no node here, and that absence must not end up as a
    // null entry among the children.
    for (stage::Node* child : node->getChildren())
        EXPECT_NE(child, nullptr);
}

TEST_F(PieceNodeTest, theBonusMovesMarkSurvivesAColourChange)
{
    auto bonus = piece(5);
    bonus->setBonusMoves(true);
    PieceNode* node = show(bonus);
    // Looks the mark up afresh through the current display node on each call. A pointer kept from
    // before updateType could belong to a picture that has since been replaced.
    auto mark = [node]() -> stage::Node* {
        for (stage::Node* child : node->getDisplayNode()->getChildren())
            if (frameOf(child) == "circle_plus.png")
                return child;
        return nullptr;
    };
    ASSERT_NE(mark(), nullptr);
    const stage::Size size = node->getDisplayNode()->getContentSize();
    // The mark sits at three quarters of the picture's width and height: on a picture of 80 by 80
    // that would be (60, 60).
    EXPECT_EQ(mark()->getPosition(), stage::Vector2(0.75f * size.width, 0.75f * size.height));
    node->updateType();
    EXPECT_NE(mark(), nullptr);
}

// A water count of 3 shows the cup with two layers on it, so the number of children is one less
// than the count: 2 gives one layer, 1 gives the bare cup. At 0 the cup is hidden and a pop
// animation takes its place.
TEST_F(PieceNodeTest, aCoffeeCupLosesItsLayersThenPops)
{
    auto cup = std::make_shared<glazons::Piece>(describePiece({{"water", 3}}), 0);
    PieceNode* node = show(cup);
    ASSERT_NE(node->getDisplayNode(), nullptr);
    EXPECT_EQ(node->getDisplayNode()->getChildrenCount(), 2u);
    int done = 0;
    for (int layers : {2, 1})
    {
        node->displayWater(layers, [&done]() { ++done; });
        EXPECT_EQ(frameOf(node->getDisplayNode()), "coffee_cup.png");
        EXPECT_EQ(node->getDisplayNode()->getChildrenCount(), static_cast<size_t>(layers - 1));
    }
    EXPECT_TRUE(played("cappucino_foam"));
    // Counted on the parent, because the pop is added beside the node and not under it; under the
    // hidden node it would not be seen.
    size_t before = node->getParent()->getChildrenCount();
    node->displayWater(0, [&done]() { ++done; });
    // One completion for each of the three calls, all of them run without the clock having moved.
    // The pop goes on after its completion has been given.
    EXPECT_EQ(done, 3);
    EXPECT_FALSE(node->isVisible());
    EXPECT_TRUE(played("coffee_break"));
    ASSERT_EQ(node->getParent()->getChildrenCount(), before + 1);
    auto* pop = dynamic_cast<skeleton::SkeletonAnimation*>(node->getParent()->getChildren().back());
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(current(pop), "Pop");
    EXPECT_EQ(pop->getPosition(), view->boardTilePosition({1, 1}));
    // The pop is still there after 0.95 seconds and gone after 1.05, which leaves the layer with
    // as many children as before.
    host.advance(0.5 + 0.45);
    EXPECT_EQ(node->getParent()->getChildrenCount(), before + 1);
    host.advance(0.1);
    EXPECT_EQ(node->getParent()->getChildrenCount(), before);
}

TEST_F(PieceNodeTest, theCrosshairHonoursTheSettledTarget)
{
    PieceNode* aimed = pieceNode({0, 0});
    aimed->startCannonTargeting();
    ASSERT_NE(aimed->getCrosshair(), nullptr);
    EXPECT_EQ(aimed->getCrosshair()->getPosition(), stage::Vector2(0.0f, 2.0f));
    // A second start while a crosshair is showing must not stack another: the single stop after it
    // removes the crosshair. Such a stop does not settle the target.
    aimed->startCannonTargeting();
    aimed->stopCannonTargeting();
    EXPECT_EQ(aimed->getCrosshair(), nullptr);
    EXPECT_FALSE(aimed->isTargetSettled());

    // An arrival that comes before the start settles the target, so the late start shows no
    // crosshair.
    PieceNode* arrived = pieceNode({1, 0});
    arrived->notifyDipsterArrived();
    arrived->startCannonTargeting();
    EXPECT_EQ(arrived->getCrosshair(), nullptr);

    // A stop with no crosshair to remove has the same effect as an arrival: the start that follows
    // it is ignored. This keeps calls that come in the wrong order from leaving a crosshair
    // behind.
    PieceNode* stoppedFirst = pieceNode({2, 0});
    stoppedFirst->stopCannonTargeting();
    stoppedFirst->startCannonTargeting();
    EXPECT_EQ(stoppedFirst->getCrosshair(), nullptr);
}

// Each show adds an arrow and each hide takes one away, so two shows and one hide leave one.
// Callers have to pair them.
TEST_F(PieceNodeTest, diagonalsStackAndPulsesStopAtRest)
{
    PieceNode* node = pieceNode({0, 1});
    node->showDiagonal();
    node->showDiagonal();
    node->hideDiagonal();
    size_t arrows = 0;
    for (stage::Node* child : node->getChildren())
        arrows += child->getName() == PieceNode::kDiagonalName ? 1 : 0;
    EXPECT_EQ(arrows, 1u);
    // The negative order draws the arrow behind the node and its picture.
    EXPECT_EQ(node->getChildByName(PieceNode::kDiagonalName)->getLocalZOrder(), -1);

    node->startPulse();
    host.advance(0.4);
    EXPECT_NEAR(node->getDisplayNode()->getScale(), 1.35f, 1e-3);
    // Stopping in the middle of a pulse has to reset the scale as well as remove the action;
    // otherwise the picture would stay at about 1.35.
    node->stopPulse();
    EXPECT_EQ(node->getDisplayNode()->getActionByTag(PieceNode::kPulseActionTag), nullptr);
    EXPECT_FLOAT_EQ(node->getDisplayNode()->getScale(), 1.0f);

    node->pausePiece();
    EXPECT_EQ(node->getDisplayNode()->getOpacity(), 100);
    node->unPausePiece();
    EXPECT_EQ(node->getDisplayNode()->getOpacity(), 255);
}

// The turn to black is gradual: not complete after 0.45 seconds, complete after 0.55. The cure
// works at once, with the colour back to white and the completion run before the clock moves.
TEST_F(PieceNodeTest, zombiesTurnBlackAndAreCuredWithDust)
{
    auto zombie = std::make_shared<glazons::Piece>(describePiece({{"zombie", 1}}), 2);
    PieceNode* node = show(zombie);
    host.advance(0.45);
    EXPECT_FALSE(node->getDisplayNode()->getColor() == (stage::Rgb{0, 0, 0}));
    host.advance(0.1);
    EXPECT_TRUE(node->getDisplayNode()->getColor() == (stage::Rgb{0, 0, 0}));
    int cured = 0;
    node->zombieUninfected([&cured]() { ++cured; });
    EXPECT_EQ(cured, 1);
    EXPECT_TRUE(node->getDisplayNode()->getColor() == (stage::Rgb{255, 255, 255}));

    int infected = 0;
    const stage::Vector2 home = node->getPosition();
    // The node goes only half of the way: with x at 100 and the other piece at 200 it would be at
    // 150 after 0.5 seconds. By 1.05 seconds it is home again and the completion has run once.
    node->zombieInfectOtherPiece({2, 1}, [&infected]() { ++infected; });
    host.advance(0.5);
    EXPECT_NEAR(node->getPosition().x, (home.x + view->boardTilePosition({2, 1}).x) / 2.0f, 1e-3);
    host.advance(0.55);
    EXPECT_EQ(infected, 1);
    EXPECT_EQ(node->getPosition(), home);
}

TEST_F(PieceNodeTest, aClimberSmokesOnlyWhenMovingForwardInPointOrder)
{
    auto climber = std::make_shared<glazons::ClimberPiece>(describePiece({{"climber", 1}}));
    ASSERT_NE(climber->getClimberDefinition(), nullptr);
    PieceNode* node = show(climber);
    auto* body = dynamic_cast<skeleton::SkeletonAnimation*>(node->getDisplayNode());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(current(body), "loop");
    EXPECT_EQ(node->getLocalZOrder(), 1);
    // Points compare by x first and by y only when x is equal. From (1, 1), the target (2, 0) is
    // therefore forward although its y is smaller, and (0, 2) is backward although its y is
    // larger.
    const std::vector<std::pair<Point, bool>> moves = {
        {{2, 1}, true}, {{1, 2}, true}, {{2, 0}, true}, {{0, 2}, false}, {{1, 0}, false}};
    for (auto [target, smoke] : moves)
    {
        // Put back to (1, 1) before each case, as the comparison below reads the node's own
        // location.
        node->setBoardLocation({1, 1});
        size_t before = node->getParent()->getChildrenCount();
        node->animateClimber(node->getBoardLocation() < target);
        EXPECT_EQ(current(body), "drive");
        EXPECT_EQ(node->getParent()->getChildrenCount(), before + (smoke ? 1 : 0)) << target;
        if (smoke)
        {
            // The loop keeps the last skeleton among the parent's children. The climber's own body
            // is not in this list, since it hangs under the node.
            skeleton::SkeletonAnimation* puff = nullptr;
            for (stage::Node* child : node->getParent()->getChildren())
                if (auto* animated = dynamic_cast<skeleton::SkeletonAnimation*>(child))
                    puff = animated;
            ASSERT_NE(puff, nullptr);
            // Only the first seven characters are compared, which leaves open which of the smoke
            // animations was picked.
            EXPECT_EQ(current(puff).substr(0, 7), "smoke_0");
            EXPECT_EQ(puff->getPosition(), node->getPosition() + stage::Vector2(0.0f, -35.0f));
        }
        host.advance(1.05);
        EXPECT_EQ(node->getParent()->getChildrenCount(), before);
    }

    node->moveClimberTo({1, 2}, {});
    host.advance(0.75);
    EXPECT_EQ(node->getBoardLocation(), Point(1, 2));
    // The moves above only animated the climber, so this is the first bounce the view hears of.
    EXPECT_EQ(view->bounces.size(), 1u);
}

TEST_F(PieceNodeTest, aNewPowerupLookCutsTheTemporalActionShort)
{
    PieceNode* node = pieceNode({2, 1});
    stage::Action* spin = node->runAction(stage::RotateBy::create(1.0f, 90.0f));
    node->setTemporalAction(spin);
    EXPECT_EQ(node->getTemporalAction(), spin);
    host.advance(0.5);
    node->updateToBoxerPowerup();
    EXPECT_EQ(node->getTemporalAction(), nullptr);
    // The spin of 90 degrees in one second is cut about half way, near 45 degrees. The node keeps
    // the angle it had, and a further second must not change it.
    float rotation = node->getRotation();
    EXPECT_GT(rotation, 0.0f);
    host.advance(1.0);
    EXPECT_EQ(node->getRotation(), rotation);

    // One that has already ended is let go without being touched.
    node->setTemporalAction(node->runAction(stage::RotateBy::create(0.1f, 90.0f)));
    host.advance(0.5);
    node->updateToBoxerPowerup();
    EXPECT_EQ(node->getTemporalAction(), nullptr);
}

// A piece without a type and a magic one both get a node but no display node. Each effect has to
// cope with that by doing nothing to the picture, yet whoever waits for a completion must still be
// called.
TEST_F(PieceNodeTest, withoutAPictureTheLooksAreSkippedAndOnlyTheCompletionsRun)
{
    auto hidden = std::make_shared<glazons::Piece>(describePiece({{"magic", 1}}), 3);
    // Both nodes are made before the loop body runs, so they need separate cells; in the same one,
    // showing the second would remove the first.
    for (PieceNode* node : {show(piece(collapse::Piece::kNoType)), show(hidden, {0, 1})})
    {
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getDisplayNode(), nullptr);
        EXPECT_EQ(node->getChildrenCount(), 0u);
        node->startPulse();
        node->stopPulse();
        node->pausePiece();
        node->unPausePiece();
        int done = 0;
        node->zombieBecomeInfected([&done]() { ++done; });
        node->zombieUninfected([&done]() { ++done; });
        node->zombieBecomeInfected({});
        node->zombieUninfected({});
        // The two calls with a completion each run it once and at once; the two with an empty one
        // must be harmless.
        EXPECT_EQ(done, 2);
        EXPECT_EQ(node->getChildrenCount(), 0u);
    }
}

TEST_F(PieceNodeTest, aShuffleWaitsThenGrowsOnItsWay)
{
    PieceNode* node = pieceNode({0, 0});
    int done = 0;
    node->scrambleToBoardLocation({2, 2}, [&done]() { ++done; });
    // After 0.5 seconds the node has not left its cell yet. Two seconds later it has arrived, its
    // board location is the target's and its scale is back to 1.
    host.advance(0.5);
    EXPECT_EQ(node->getPosition(), view->boardTilePosition({0, 0}));
    host.advance(2.0);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(node->getBoardLocation(), Point(2, 2));
    EXPECT_FLOAT_EQ(node->getScale(), 1.0f);
}

} // namespace
} // namespace korvane::test
