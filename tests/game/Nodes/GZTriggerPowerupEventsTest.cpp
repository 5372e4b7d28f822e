// The game's powerup triggers through the real play driver: each completes at once (the double
// colour bomb when its black hole has played) and hands its children to the driver in step with
// its animation; the step's falls start only after the last child completed. The colour-bomb
// combinations send their dipsters the same way.
#include "collapse/KVBoxerPowerup.h"
#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVDoubleColorBombPowerup.h"
#include "collapse/KVLinearPowerup.h"
#include "collapse/KVStagedBoxerPowerup.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Label.h"
#include "tests/game/Nodes/GZBoardPresentationFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace korvane::test {
namespace {

using collapse::Point;
using Event = std::shared_ptr<collapse::BoardEvent>;

// Digits 0 to 3 run along the diagonals: row 0 is "012301230", row 1 "123012301". A step left,
// right, up or down changes (x + y) by one, so no cell shares its digit with a direct neighbour.
// The board starts with no line of equal pieces, and what a test sees go comes from its trigger.
BoardRows diagonalRows(int width = 9, int height = 9)
{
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

// When a [wait; hand on] sequence run on the board view hands its child on: once the wait has
// passed on the frames, and a wait of no length in the next frame, never inside the call.
double sequenceEnd(double wait)
{
    // The frame length is a lower bound, not an addition: a wait of 0 gives one frame, while any
    // wait longer than a frame comes back unchanged.
    return std::max(wait, stage::HeadlessHost::kFrameSeconds);
}

class TriggerPowerupEventsTest : public BoardPresentationFixture
{
protected:
    // The level is on show before a test body runs, so bodies can read pieces and nodes straight
    // away. A test that needs a fresh board calls showLevel again itself.
    TriggerPowerupEventsTest() { showLevel(diagonalRows()); }

    // Plays the trigger; the firings of its children (by the parent they had when handed on).
    std::vector<const CountingLevelController::Fired*> playTrigger(const Event& trigger)
    {
        // The result holds pointers into the controller's fired list, not copies, so use it before
        // that list is cleared or changed.
        std::vector<const CountingLevelController::Fired*> children;
        // A play that does not finish gives an empty list. A loop over it would check nothing, so
        // callers assert that the list has entries, or that an expected distance was seen.
        if (!playThrough({trigger}, "the trigger's play"))
            return children;
        // The match is on the parent recorded with the firing, and the children come out in the
        // order of the fired list.
        for (const auto& fired : controller()->fired)
            if (fired.parent == trigger)
                children.push_back(&fired);
        return children;
    }
    double handedOnAfter(const CountingLevelController::Fired* child, const Event& trigger) const
    {
        // Both times are readings of the same stage clock, so the difference is the delay in
        // seconds since the trigger fired.
        return controller()->firedAt(*child) - firedAt(trigger);
    }
    // The trigger completed at once and the falls came only after every child completed.
    void expectImmediateAndStepHeld(const Event& trigger,
                                    const std::vector<const CountingLevelController::Fired*>& children)
    {
        // The comparison has no slack: completion has to carry the same clock reading as the
        // firing, and even one frame later fails.
        EXPECT_DOUBLE_EQ(completedAt(trigger), firedAt(trigger));
        // The latest completion among the children is the bound for the falls. With no children it
        // stays 0 and the bound says nothing, so the caller has to know that there were some.
        double last = 0.0;
        for (const auto* child : children)
            last = std::max(last, completedAt(child->event));
        // Guards the front() below. A failed ASSERT leaves only this helper, so the calling test
        // runs on, without the count check at the end.
        ASSERT_FALSE(controller()->fallsAt.empty());
        EXPECT_GE(controller()->fallsAt.front(), last);
        controller()->counter.expectEachOnce();
    }
    std::vector<skeleton::SkeletonAnimation*> skeletonsOf(const std::string& file) const
    {
        // Looks at the board's direct children only and compares the skeleton file name exactly.
        // An effect that has removed itself from the board is no longer found.
        std::vector<skeleton::SkeletonAnimation*> found;
        for (stage::Node* child : board()->getChildren())
            if (auto* animation = dynamic_cast<skeleton::SkeletonAnimation*>(child))
                if (animation->getSkeletonFile() == file)
                    found.push_back(animation);
        return found;
    }
};

// Distance is counted in steps along rows and columns. The three children lie at 0, 1 and 4 steps,
// so they are due after one frame, 0.15 s and 0.6 s.
TEST_F(TriggerPowerupEventsTest, aColourBombHandsItsChildrenOnAtFifteenHundredthsPerCell)
{
    auto bomb = std::make_shared<collapse::TriggerColorBombPowerupEvent>(Point(0, 0));
    // No piece has type 6: the bomb launches its own cell only; the markers stand for victims.
    bomb->setPieceType(6);
    for (const Point& at : {Point(1, 0), Point(2, 2)})
        bomb->addChild(std::make_shared<MarkerEvent>(at));
    auto children = playTrigger(bomb);
    std::set<int> distances;
    for (const auto* child : children)
    {
        // The bomb sits at (0, 0), so a child's own coordinates already are its offsets from the
        // bomb.
        const int distance = std::abs(child->event->getLocation().x) + std::abs(child->event->getLocation().y);
        distances.insert(distance);
        EXPECT_NEAR(handedOnAfter(child, bomb), sequenceEnd(0.15 * distance), 1e-6)
            << child->event->getDescription();
    }
    // Pins which children went on as well as when. An empty list, a missing marker or a child at
    // some other distance fails here, though the loop above would accept it.
    EXPECT_EQ(distances, (std::set<int>{0, 1, 4}));
    expectImmediateAndStepHeld(bomb, children);
}

TEST_F(TriggerPowerupEventsTest, aDoubleColourBombCompletesWithItsBlackHoleAndTimesChildrenFromTheNearerBomb)
{
    auto state = scenario->model->getState();
    // The event is built from two neighbouring pieces of the live state, so the distances below
    // have two origins, one cell apart.
    auto pair = std::make_shared<collapse::TriggerDoubleColorBombPowerupEvent>(state->pieceAt(Point(2, 4)),
                                                                              state->pieceAt(Point(3, 4)));
    auto children = playTrigger(pair);
    const Point b = pair->getLocation();
    const Point a = pair->getFirstLocation();
    // With equal cells the minimum below would collapse to one distance, and the nearer-bomb rule
    // would go untested.
    ASSERT_NE(a, b);
    // This trigger stays open for 1.75 s, so expectImmediateAndStepHeld does not fit here; the
    // test ends with the count check alone.
    EXPECT_NEAR(completedAt(pair) - firedAt(pair), 1.75, kSlack);
    ASSERT_FALSE(children.empty());
    for (const auto* child : children)
    {
        const Point at = child->event->getLocation();
        // The smaller of the two step counts decides. For the bombs at (2, 4) and (3, 4), a child
        // at (5, 4) is 3 and 2 steps away, so it is due after 0.15 * 2 = 0.3 s.
        const int d = std::min(std::abs(at.x - a.x) + std::abs(at.y - a.y), std::abs(at.x - b.x) + std::abs(at.y - b.y));
        EXPECT_NEAR(handedOnAfter(child, pair), sequenceEnd(0.15 * d), 1e-6)
            << child->event->getDescription();
    }
    controller()->counter.expectEachOnce();
}

TEST_F(TriggerPowerupEventsTest, aHorizontalLinePlaysOneStripePerReachAndHandsOnAtFourHundredthsPerCell)
{
    auto line = std::make_shared<collapse::TriggerLinearPowerupEvent>(Point(2, 4), 1, nullptr);
    std::vector<std::pair<std::string, float>> stripes;
    // The hook serves as a probe: it looks at the board in mid-play and returns false every time.
    // The stripes are read at the line's first child, because they are gone again by the end of
    // the test, and the empty() check keeps that first reading.
    controller()->holdEvent = [&](const Event& event) {
        if (stripes.empty() && event->getParent() == line)
            for (auto* stripe : skeletonsOf(glazons::TriggerLinearPowerupEvent::kStripesSkeleton))
                stripes.emplace_back(stripe->getCurrent(0)->getAnimationName(), stripe->getRotation());
        return false;
    };
    auto children = playTrigger(line);
    // "/" on columns 0 to 8 from column 2: the cells on either side.
    EXPECT_EQ(std::min(line->getReachForward(), line->getReachBackward()), 2);
    // Smaller and larger reach are compared, so the test does not fix which side counts as
    // forward. The two stripes below are tied to forward and backward through the event's own
    // values.
    EXPECT_EQ(std::max(line->getReachForward(), line->getReachBackward()), 6);
    ASSERT_EQ(stripes.size(), 2u);
    // The first stripe is the forward one, unturned, and the second the backward one, turned by
    // 180 degrees. Reaches of 2 and 6 name the animations "Fire03" and "Fire07".
    EXPECT_EQ(stripes[0], std::make_pair(glazons::TriggerLinearPowerupEvent::fireAnimation(line->getReachForward()), 0.0f));
    EXPECT_EQ(stripes[1],
              std::make_pair(glazons::TriggerLinearPowerupEvent::fireAnimation(line->getReachBackward()), 180.0f));
    bool sawSix = false;
    for (const auto* child : children)
    {
        // The line starts at (2, 4). Its far end in column 8 is 6 steps away and due after 0.24 s;
        // sawSix proves that the long side was really played to its end.
        const int distance = std::abs(child->event->getLocation().x - 2) + std::abs(child->event->getLocation().y - 4);
        sawSix = sawSix || distance == 6;
        EXPECT_NEAR(handedOnAfter(child, line), 0.04 * distance, kSlack) << child->event->getDescription();
    }
    EXPECT_TRUE(sawSix);
    expectImmediateAndStepHeld(line, children);
    // The stripes remove themselves.
    host.advance(2.0);
    EXPECT_TRUE(skeletonsOf(glazons::TriggerLinearPowerupEvent::kStripesSkeleton).empty());
}

// Fires each blast directly through its UI event and not through the play driver. That lets the
// test look at the board right after the call returns, before any frame has run.
TEST_F(TriggerPowerupEventsTest, aChildAtTheBlastsOwnCellIsPresentedInTheNextFrameNotInsideTheCall)
{
    auto state = scenario->model->getState();
    struct Case
    {
        // One blast with what is expected of it. The cause is the powerup type given to the two
        // destroy events the loop adds as children.
        const char* what;
        Event trigger;
        const collapse::Powerup::Type* cause;
        // When the child one cell above is due, and whether the blast completes in its call.
        double neighbourDue;
        bool completesAtOnce;
    };
    // Each blast on cells of its own, so the pieces the earlier ones took are not missed.
    const Case cases[] = {
        {"area blaster", std::make_shared<collapse::TriggerBoxerPowerupEvent>(Point(1, 1), nullptr, 1),
         &collapse::BoxerPowerup::s_type, RecordingBoardView::kTile / 400.0, true},
        {"colour bomb", std::make_shared<collapse::TriggerColorBombPowerupEvent>(Point(5, 1)),
         &collapse::ColorBombPowerup::s_type, 0.15, true},
        {"double colour bomb",
         std::make_shared<collapse::TriggerDoubleColorBombPowerupEvent>(state->pieceAt(Point(2, 5)),
                                                                        state->pieceAt(Point(3, 5))),
         &collapse::DoubleColorBombPowerup::s_type, 0.15, false},
        {"line blaster", std::make_shared<collapse::TriggerLinearPowerupEvent>(Point(6, 5), 0, nullptr),
         &collapse::LinearPowerup::s_type, 0.04, true},
    };
    // The score pops of the board view at a cell: what the player sees of a presented destroy.
    auto popsAt = [this](const Point& at) {
        // Text and exact position both have to match, so pops of other cells or with other scores
        // are not counted.
        int count = 0;
        for (stage::Node* child : board()->getChildren())
        {
            auto* label = dynamic_cast<stage::Label*>(child);
            if (label != nullptr && label->getString() == "60" &&
                label->getPosition() == board()->boardTilePosition(at))
                ++count;
        }
        return count;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Point origin = c.trigger->getLocation();
        const Point above(origin.x, origin.y + 1);
        // Two destroy children are added by hand: one on the blast's own cell, at distance zero,
        // and one a single cell further on. The first tests the one-frame minimum, the second the
        // blast's real timing.
        auto own = std::make_shared<collapse::DestroyPieceEvent>(origin, c.cause);
        auto neighbour = std::make_shared<collapse::DestroyPieceEvent>(above, c.cause);
        c.trigger->addChild(own);
        c.trigger->addChild(neighbour);
        // Emptied for each blast, so that index 0 is the own-cell child and index 1 the neighbour.
        controller()->fired.clear();
        // The number of records so far is the index of the one that wrap() adds for this trigger.
        // It has to be read before the call.
        const size_t firings = controller()->counter.firings().size();
        const double start = host.getElapsed();
        controller()->getUIEventFactory()->getUiEvent(c.trigger)->fireEvent(
            c.trigger, controller(), controller()->counter.wrap(c.what));
        const auto& trigger = controller()->counter.firings()[firings];

        // Inside the call nothing of the child is shown: the piece is on its cell, no score pops.
        EXPECT_EQ(trigger.completions, c.completesAtOnce ? 1 : 0);
        EXPECT_TRUE(controller()->fired.empty());
        ASSERT_NE(pieceNode(origin), nullptr);
        EXPECT_EQ(popsAt(origin), 0);

        // The next frame presents it: its score pops on the blast's cell; the neighbour waits.
        host.step();
        // Exactly one firing after one frame: the own-cell child has come and the neighbour has
        // not. The size check also guards the index below.
        ASSERT_EQ(controller()->fired.size(), 1u);
        EXPECT_EQ(controller()->fired[0].event, own);
        EXPECT_NEAR(controller()->firedAt(controller()->fired[0]) - start, stage::HeadlessHost::kFrameSeconds,
                    1e-9);
        EXPECT_EQ(popsAt(origin), 1);
        EXPECT_EQ(popsAt(above), 0);

        ASSERT_TRUE(advanceUntil(
            host, [&] { return controller()->fired.size() == 2; }, "the neighbour"));
        // The delay is turned into frames because a wait can only end on a frame. The due time is
        // rounded up to whole frames, and the 1e-6 keeps rounding noise from adding one: at sixty
        // frames a second 0.15 s is 9 frames, and 9.0000001 would otherwise become 10.
        const double frames =
            (controller()->firedAt(controller()->fired[1]) - start) / stage::HeadlessHost::kFrameSeconds;
        EXPECT_NEAR(frames, std::ceil(c.neighbourDue / stage::HeadlessHost::kFrameSeconds - 1e-6), 1e-6);
        EXPECT_EQ(popsAt(above), 1);
        // Two seconds let the blast run out before the next one starts. They also cover the 1.75 s
        // of the double colour bomb, whose completion the final count needs.
        host.advance(2.0);
    }
    controller()->counter.expectEachOnce();
}

// Static helpers, tested without a board. A blank orientation gets the same angle as '|'. The
// animation number is the reach plus one behind a fixed "Fire0", with no padding to a set width,
// so a reach of 9 gives "Fire010".
TEST(LineAnglesTest, everyOrientationHasItsAngleAndReachesNameTheFireAnimation)
{
    using Line = glazons::TriggerLinearPowerupEvent;
    EXPECT_FLOAT_EQ(Line::angleFor('|'), 0.0f);
    EXPECT_FLOAT_EQ(Line::angleFor('/'), 90.0f);
    EXPECT_FLOAT_EQ(Line::angleFor('\\'), -90.0f);
    EXPECT_FLOAT_EQ(Line::angleFor(' '), 0.0f);
    EXPECT_EQ(Line::fireAnimation(3), "Fire04");
    EXPECT_EQ(Line::fireAnimation(5), "Fire06");
    EXPECT_EQ(Line::fireAnimation(9), "Fire010");
}

// The arguments are the origin's x and y, then the lowest and highest column, then the lowest and
// highest row. The results run toward low x, high x, low y and high y, with the origin counted
// each time: from column 2 of 0 to 8 that is 2 - 0 + 1 = 3 and 8 - 2 + 1 = 7.
TEST(FatLineReachesTest, reachesCountTheOriginToEachEdgeOfTheUsedBoard)
{
    using Fat = glazons::UITriggerFatLinearPowerupEvent;
    EXPECT_EQ(Fat::reaches(2, 4, 0, 8, 0, 8), (std::array<int, 4>{3, 7, 5, 5}));
    EXPECT_EQ(Fat::reaches(0, 0, 0, 6, 0, 3), (std::array<int, 4>{1, 7, 1, 4}));
    EXPECT_EQ(Fat::reaches(5, 6, 1, 7, 2, 9), (std::array<int, 4>{5, 3, 5, 4}));
}

TEST_F(TriggerPowerupEventsTest, aWideLineHandsOnHalfASecondPlusAnEighthPerCell)
{
    auto state = scenario->model->getState();
    // Built from two neighbouring pieces; the distances below are measured from getLocation()
    // alone, not from the nearer of the two.
    auto wide = std::make_shared<collapse::TriggerFatLinearPowerupEvent>(state->pieceAt(Point(3, 4)),
                                                                        state->pieceAt(Point(2, 4)));
    auto children = playTrigger(wide);
    ASSERT_FALSE(children.empty());
    const Point o = wide->getLocation();
    bool sawFour = false;
    for (const auto* child : children)
    {
        const int distance = std::abs(child->event->getLocation().x - o.x) + std::abs(child->event->getLocation().y - o.y);
        sawFour = sawFour || distance == 4;
        // The half second is a base that even the nearest child waits for. At 4 steps the delay is
        // 0.5 + 0.5 = 1.0 s, and sawFour makes sure that such a child was among those checked.
        EXPECT_NEAR(handedOnAfter(child, wide), 0.5 + 0.125 * distance, kSlack) << child->event->getDescription();
    }
    EXPECT_TRUE(sawFour);
    expectImmediateAndStepHeld(wide, children);
    host.advance(6.0);
    EXPECT_TRUE(skeletonsOf(glazons::UITriggerFatLinearPowerupEvent::kStarSkeleton).empty());
}

TEST_F(TriggerPowerupEventsTest, anAreaBlastersStarsFlyAtFourHundredPointsASecondAndItsPulseIsKept)
{
    const Point o(4, 4);
    glazons::PieceNode* node = pieceNode(o);
    ASSERT_NE(node, nullptr);
    // An endless delay changes nothing on screen but keeps running, so the node has a known
    // temporal action before the blast starts. The check below is on this very pointer.
    stage::Action* pulse = stage::RepeatForever::create(stage::Delay::create(1.0f));
    node->setTemporalAction(pulse);
    node->runAction(pulse);
    auto boxer = std::make_shared<collapse::TriggerBoxerPowerupEvent>(o, nullptr, 1);
    controller()->holdEvent = [&](const Event&) {
        // Still the pulse it had; checked while the node is on the board.
        if (board()->existsPieceAtLocation(o) && board()->getPiece(o) == node)
        {
            EXPECT_EQ(node->getTemporalAction(), pulse);
        }
        return false;
    };
    auto children = playTrigger(boxer);
    ASSERT_FALSE(children.empty());
    for (const auto* child : children)
    {
        // Distance here is the straight line between cell positions in points, not steps. A
        // diagonal neighbour is about 1.41 tiles away and comes later than a direct one, where a
        // count of steps would make it two.
        const stage::Vector2 path = board()->boardTilePosition(child->event->getLocation()) - board()->boardTilePosition(o);
        const double flight = std::sqrt(path.x * path.x + path.y * path.y) / 400.0;
        EXPECT_NEAR(handedOnAfter(child, boxer), flight, kSlack) << child->event->getDescription();
    }
    expectImmediateAndStepHeld(boxer, children);
}

TEST_F(TriggerPowerupEventsTest, eachBlastSoundsItsOwnKeyAndShowsItsEffectOnTheBoard)
{
    using Make = std::function<Event(const std::shared_ptr<collapse::BoardState>&)>;
    // The trigger is a function and not a finished event, because the board is shown anew for each
    // case and the paired blasts need pieces of that new state.
    struct Case
    {
        const char* what;
        Make trigger;
        const char* sound;
        // The effect skeleton the blast adds to the board view, empty for none of its own.
        std::string effect;
    };
    const Case cases[] = {
        {"area blaster", [](const auto&) { return std::make_shared<collapse::TriggerBoxerPowerupEvent>(Point(4, 4), nullptr, 1); },
         "exploder", ""},
        {"colour bomb", [](const auto&) { return std::make_shared<collapse::TriggerColorBombPowerupEvent>(Point(4, 4)); },
         "colorbomb", ""},
        {"double colour bomb",
         [](const auto& state) {
             return std::make_shared<collapse::TriggerDoubleColorBombPowerupEvent>(state->pieceAt(Point(2, 4)),
                                                                                  state->pieceAt(Point(3, 4)));
         },
         "double_colorbomb", ""},
        {"line", [](const auto&) { return std::make_shared<collapse::TriggerLinearPowerupEvent>(Point(2, 4), 0, nullptr); },
         "stinger", glazons::TriggerLinearPowerupEvent::kStripesSkeleton},
        {"wide line",
         [](const auto& state) {
             return std::make_shared<collapse::TriggerFatLinearPowerupEvent>(state->pieceAt(Point(3, 4)),
                                                                            state->pieceAt(Point(2, 4)));
         },
         "stinger_exploder", glazons::UITriggerFatLinearPowerupEvent::kStarSkeleton},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The order matters: the level first, then the sounds are cleared, then the trigger is
        // built from the current state. So the play count below covers this blast alone.
        showLevel(diagonalRows());
        clearSounds();
        Event trigger = c.trigger(scenario->model->getState());
        const Point o = trigger->getLocation();
        // What the board shows as the first child goes on: the effect skeletons, and whether the
        // blast's own piece runs a pulse.
        bool pulsing = false;
        bool first = true;
        size_t effects = 0;
        // Only the first child is used as the moment to look, since by the end of the play the
        // effects and the blast's piece may be gone.
        controller()->holdEvent = [&](const Event& event) {
            if (event->getParent() == trigger && first)
            {
                first = false;
                // A pulse counts only if the temporal action is set, has this node as its target
                // and the node is running actions. An action that is merely stored does not pass.
                if (glazons::PieceNode* node = pieceNode(o))
                    pulsing = node->getTemporalAction() != nullptr && node->getTemporalAction()->getTarget() == node &&
                              node->getNumberOfRunningActions() > 0;
                effects = c.effect.empty() ? 0 : skeletonsOf(c.effect).size();
            }
            return false;
        };
        playTrigger(trigger);
        EXPECT_EQ(playCount(c.sound), 1) << c.sound;
        if (!c.effect.empty())
        {
            // At least two skeletons are asked for: the line shows one stripe for each direction,
            // and the wide line more than a single star.
            EXPECT_GE(effects, 2u) << c.effect;
        }
        // The pulse is recorded for every case but required of the area blaster alone.
        if (std::string(c.what) == "area blaster")
        {
            EXPECT_TRUE(pulsing) << "the area blaster's piece pulses while its stars fly";
        }
        controller()->counter.expectEachOnce();
    }
}

TEST_F(TriggerPowerupEventsTest, aChildWithoutACellIsHandedOnAsOneAtDistanceZeroByTheBlastsThatTimeByDistance)
{
    struct Case
    {
        const char* what;
        Event trigger;
    };
    auto state = scenario->model->getState();
    const Case cases[] = {
        {"area blaster", std::make_shared<collapse::TriggerBoxerPowerupEvent>(Point(4, 4), nullptr, 1)},
        {"colour bomb", std::make_shared<collapse::TriggerColorBombPowerupEvent>(Point(4, 4))},
        {"wide line", std::make_shared<collapse::TriggerFatLinearPowerupEvent>(state->pieceAt(Point(3, 4)),
                                                                              state->pieceAt(Point(2, 4)))},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        showLevel(diagonalRows());
        // The marker has the null point as its location, so no distance can be worked out from it.
        // It still has to be handed on, or the step would never complete.
        auto nowhere = std::make_shared<MarkerEvent>(collapse::Point::NULL_POINT);
        c.trigger->addChild(nowhere);
        playTrigger(c.trigger);
        // Distance zero leaves just the base wait: 0.5 s for the wide line, and nothing for the
        // other two, which sequenceEnd turns into one frame.
        const double expected = std::string(c.what) == "wide line" ? 0.5 : 0.0;
        EXPECT_NEAR(firedAt(nowhere) - firedAt(c.trigger), sequenceEnd(expected), 1e-6);
        controller()->counter.expectEachOnce();
    }
}

TEST_F(TriggerPowerupEventsTest, aDoubleLineHandsEveryChildOnAtOnce)
{
    auto state = scenario->model->getState();
    auto pair = std::make_shared<collapse::TriggerDoubleLinearPowerupEvent>(state->pieceAt(Point(3, 4)),
                                                                           state->pieceAt(Point(4, 4)));
    auto children = playTrigger(pair);
    // Exactly 0.0 and not one frame: these children carry the same clock reading as the trigger,
    // so no wait sequence lies between them.
    for (const auto* child : children)
        EXPECT_DOUBLE_EQ(handedOnAfter(child, pair), 0.0);
    controller()->counter.expectEachOnce();
}

// ---- the colour-bomb combinations

class ColourBombSwapTest : public TriggerPowerupEventsTest
{
protected:
    // The combination of the pieces at first (the bomb) and second, with a marker child at each
    // of the extra points.
    template <class Swap>
    std::shared_ptr<Swap> combination(const Point& first, const Point& second)
    {
        // Both pieces come from the state as it is now, and the event is returned without added
        // children. A test that wants markers adds them itself before playing.
        auto state = scenario->model->getState();
        return std::make_shared<Swap>(state->pieceAt(first), state->pieceAt(second));
    }
};

TEST_F(ColourBombSwapTest, theAreaBlasterSwapHandsOnAtTheSecondCellThenTheFlockThenTheFirstCell)
{
    auto swap = combination<collapse::TriggerColorBombStagedBoxerSwapEvent>(Point(4, 4), Point(5, 4));
    // The powerup is put on the second piece before the play starts, so the swap has an area
    // blaster to work with.
    scenario->model->getState()->pieceAt(Point(5, 4))->setPowerup(std::make_shared<collapse::StagedBoxerPowerup>(2));
    const Point a = swap->getLocation();
    const Point b = swap->getFirstLocation();
    // Markers on both of the swap's own cells make sure that the two special delays below are each
    // met by a child.
    swap->addChild(std::make_shared<MarkerEvent>(a));
    swap->addChild(std::make_shared<MarkerEvent>(b));
    auto children = playTrigger(swap);
    EXPECT_DOUBLE_EQ(completedAt(swap), firedAt(swap));
    int others = 0;
    for (const auto* child : children)
    {
        const Point at = child->event->getLocation();
        // Three delays: 1.7 s at getFirstLocation(), 1.8 s for every cell outside the pair, and
        // 2.3 s at getLocation(). The others count proves that the middle group was not empty.
        const double expected = at == a ? 2.3 : at == b ? 1.7 : 1.8;
        others += at == a || at == b ? 0 : 1;
        EXPECT_NEAR(handedOnAfter(child, swap), expected, kSlack) << child->event->getDescription();
    }
    EXPECT_GT(others, 0);
    controller()->counter.expectEachOnce();
    host.advance(1.0);
    EXPECT_TRUE(skeletonsOf(glazons::UITriggerColorBombBoxerSwapEvent::kDipsterSkeleton).empty());
}

TEST_F(ColourBombSwapTest, theLineSwapsDipstersHandOnAtLandingOrAfterOnePointEightSecondsOnce)
{
    auto swap = combination<collapse::TriggerColorBombLinearSwapEventV2>(Point(4, 4), Point(5, 4));
    scenario->model->getState()->pieceAt(Point(5, 4))->setPowerup(std::make_shared<collapse::LinearPowerup>(0u));
    auto children = playTrigger(swap);
    const Point a = swap->getLocation();
    const Point b = swap->getFirstLocation();
    const stage::Vector2 pa = board()->boardTilePosition(a);
    const stage::Vector2 pb = board()->boardTilePosition(b);
    // The dipsters' flight is measured from the point halfway between the two swapped cells, not
    // from either cell.
    const stage::Vector2 middle((pa.x + pb.x) / 2.0f, (pa.y + pb.y) / 2.0f);
    int flown = 0;
    for (const auto* child : children)
    {
        const Point at = child->event->getLocation();
        // The swap's own two cells do not follow the flight rule and are left out; flown makes
        // sure that other children remain.
        if (at == a || at == b)
            continue;
        ++flown;
        const stage::Vector2 path = board()->boardTilePosition(at) - middle;
        const double flight = std::sqrt(path.x * path.x + path.y * path.y) / 400.0;
        // One second passes before the flight, which runs at 400 points a second, and 1.8 s is the
        // cap. A cell 200 points away is due at 1.5 s; from 320 points on the cap decides.
        EXPECT_NEAR(handedOnAfter(child, swap), std::min(1.0 + flight, 1.8), kSlack) << child->event->getDescription();
    }
    EXPECT_GT(flown, 0);
    // Each child once: a second hand-on would be a second firing of the same event.
    std::set<Event> seen;
    // insert() reports false for an event already in the set, so a child handed on by both the
    // landing and the cap would fail here.
    for (const auto* child : children)
        EXPECT_TRUE(seen.insert(child->event).second) << child->event->getDescription();
    controller()->counter.expectEachOnce();
}

// The first number wins unless it is 0; then the second is taken, even if that is 0 too. Two
// pieces without a type also end at 0, so the result does not carry kNoType on.
TEST(FlipNumberTest, aBrownFirstPieceTakesTheSecondPiecesNumber)
{
    using Swap = glazons::UITriggerColorBombBoxerSwapEvent;
    EXPECT_EQ(Swap::flipNumber(3, 5), 3);
    EXPECT_EQ(Swap::flipNumber(0, 5), 5);
    EXPECT_EQ(Swap::flipNumber(0, 0), 0);
    EXPECT_EQ(Swap::flipNumber(collapse::Piece::kNoType, collapse::Piece::kNoType), 0);
}

} // namespace
} // namespace korvane::test
