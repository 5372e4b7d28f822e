// The cannons that shoot at the board and the bowling ball: flight times from the distance, each
// target's event handed on at its impact, the completion at its one point, and the skeletons.
#include "collapse/KVRemovePiece.h"
#include "game/Boosters/GZBombPickupBooster.h"
#include "game/Boosters/GZColorSplashBooster.h"
#include "game/Boosters/GZRainPowerupsBooster.h"
#include "game/Boosters/GZStraightLineBoosterEvent.h"
#include "game/Nodes/GZBoardTile.h"
#include "game/Nodes/Events/GZBoosterShotSupport.h"
#include "game/Nodes/Events/GZPresentationSupport.h"
#include "game/Nodes/Events/GZRemovePieceEvent.h"
#include "game/Nodes/Events/GZUIBoosterShootDipstersEvent.h"
#include "game/Nodes/Events/GZUIRainPowerupsBoosterEvent.h"
#include "game/Nodes/Events/GZUIStraighLineBoosterEvent.h"
#include "tests/game/Nodes/Events/GZBoosterShotFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvane::test {
namespace {

namespace c = korvane::collapse;
namespace g = korvane::glazons;
namespace p = korvane::glazons::presentation;

// skeletonsOf compares these file names exactly, which is how the tests tell a shot's nodes apart:
// the red file holds the bomb pickup's projectile, smoke and feather puff, the purple one the
// colour splash's projectiles and smoke, and the shared one the straight line's projectile, the
// rain and the regular puffs.
constexpr const char* kDipsters = "spine/level/dipster/dipsters.json";
constexpr const char* kRedDipster = "spine/cannon/red_dipster.json";
constexpr const char* kPurpleDipster = "spine/cannon/purple_dipster.json";

TEST(BoosterShotFlightTest, flightTimesFollowTheDistanceWithinTheirBounds)
{
    struct Row
    {
        float distance;
        float shot;
        float rain;
    };
    // The rows sit on both sides of the two bends. Up to 300 points the time stays at its minimum,
    // then it grows by 0.1 s per 100 points and stops growing at 700. For example, 650 points give
    // 0.6 + 0.35 = 0.95 s for a shot, and the rain is 0.1 s shorter throughout.
    const Row rows[] = {{0, 0.6f, 0.5f},   {200, 0.6f, 0.5f}, {300, 0.6f, 0.5f}, {400, 0.7f, 0.6f},
                        {500, 0.8f, 0.7f}, {650, 0.95f, 0.85f}, {700, 1.0f, 0.9f}, {900, 1.0f, 0.9f}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.distance);
        EXPECT_NEAR(p::shotFlightTime(row.distance), row.shot, 1e-5f);
        EXPECT_NEAR(p::rainFlightTime(row.distance), row.rain, 1e-5f);
    }
    // Aiming: 0 degrees points up, clockwise positive.
    EXPECT_NEAR(p::aimRotation({0, 0}, {0, 10}), 0.0f, 1e-4f);
    EXPECT_NEAR(p::aimRotation({0, 0}, {10, 0}), 90.0f, 1e-4f);
    EXPECT_NEAR(p::aimRotation({0, 0}, {-10, 0}), -90.0f, 1e-4f);
}

// Shared steps of the shot tests: build an event with logging children, install a presentation
// with a known origin, fire, advance the host, then compare the log with times worked out from the
// distance.
class CannonShotEventsTest : public BoosterShotFixture
{
protected:
    // Ten columns: a target 900 points along the row from another.
    CannonShotEventsTest() : BoosterShotFixture({"0123401234", "1234012340", "2340123401"})
    {
        // The definition is owned by the base fixture, so it outlives this booster. Position 0
        // goes with the one-element origin lists that the tests give to AimedPresentation, which
        // looks its origin up by position.
        booster = cannon(definition(1, 3), 0);
    }

    // Builds the event without firing it. The children are named "target 0", "target 1" and so on
    // in the order of the points, and the tests look them up in the log by those names.
    template <class Event>
    std::shared_ptr<Event> shot(const std::vector<c::Point>& targets)
    {
        auto event = std::make_shared<Event>(booster.get(), booster->getState());
        for (size_t i = 0; i < targets.size(); ++i)
            event->addChild(child(targets[i], "target " + std::to_string(i)));
        return event;
    }

    // Fires and records the completion among the hand-ons.
    void fireLogged(const std::shared_ptr<c::BoardEvent>& event, const std::string& label)
    {
        // The start time is taken before firing, because a hand-on or completion that happens
        // inside the call must still measure as zero or later.
        firedAt = host.getElapsed();
        fire(event, label, [this] { handOns.push_back({"completion", host.getElapsed()}); });
    }

    // Seconds from the last fireLogged to the first entry of that name, or -1 if there is none. A
    // repeated entry goes unnoticed here, so tests that care about duplicates also check the size
    // of the log.
    double at(const std::string& what) const
    {
        for (const auto& entry : handOns)
            if (entry.what == what)
                return entry.at - firedAt;
        return -1.0;
    }

    std::shared_ptr<g::Booster> booster;
    double firedAt = 0.0;
};

TEST_F(CannonShotEventsTest, aColourSplashHitsEachPieceAfterItsOwnFlightAndCompletesAfterTheFirstImpact)
{
    // A cannon 200 points from the first target and 900 from the second.
    const stage::Vector2 nearT = tileCentre({0, 0}), farT = tileCentre({9, 0});
    // Intersects two circles, with the near target at 0 and the far one at 900 on the row. The two
    // 900 squared terms are the far radius and the spacing of the targets; they cancel, leaving
    // 40000 / 1800, about 22.2 points along the row and about 198.8 points off it.
    const float along = (200.0f * 200.0f - 900.0f * 900.0f + 900.0f * 900.0f) / (2.0f * 900.0f);
    const stage::Vector2 origin(nearT.x + along, nearT.y + std::sqrt(200.0f * 200.0f - along * along));
    ASSERT_NEAR(origin.distance(farT), 900.0f, 0.5f);
    // The presentation has to be installed before the event is fired, since the chosen origin
    // decides the flight times checked below.
    present<g::ColorSplashBoosterEvent>(
        std::make_shared<AimedPresentation<g::UIBoosterShootDipstersEvent>>(std::vector<stage::Vector2>{origin}));
    fireLogged(shot<g::ColorSplashBoosterEvent>({{0, 0}, {9, 0}}), "colour splash");

    std::vector<skeleton::SkeletonAnimation*> purple = skeletonsOf(levelView.get(), kPurpleDipster);
    int projectiles = 0, smoke = 0;
    for (skeleton::SkeletonAnimation* node : purple)
    {
        // rfind with start 0 is a prefix test, so any numbered variant of the animation counts and
        // the test does not depend on which one was picked.
        projectiles += playing(node).rfind("purple_v", 0) == 0 ? 1 : 0;
        smoke += playing(node).rfind("drops_v", 0) == 0 ? 1 : 0;
    }
    // One projectile per target, but a single puff of smoke for the cannon.
    EXPECT_EQ(projectiles, 2);
    EXPECT_EQ(smoke, 1);
    EXPECT_TRUE(handOns.empty()) << "the board keeps showing the pieces until the dipsters land";

    host.advance(1.5);
    // 200 points fly for the minimum 0.6 s and 900 points for the maximum 1.0 s; the impact
    // follows 0.1 s later in both cases.
    EXPECT_NEAR(at("target 0"), 0.7, 2 * kFrame);
    EXPECT_NEAR(at("target 1"), 1.1, 2 * kFrame);
    // The tight tolerance means the same frame, not merely a close one. The exact log size then
    // rules out a second completion or a repeated hand-on at the later impact.
    EXPECT_NEAR(at("completion"), at("target 0"), 1e-9);
    ASSERT_EQ(handOns.size(), 3u);
    EXPECT_EQ(handOns[1].what, "completion");
    counter().expectEachOnce();
}

TEST_F(CannonShotEventsTest, aBombPickupSendsOneRedDipsterAndHitsAllTargetsInTheFrameOfTheFirstImpact)
{
    const stage::Vector2 origin = tileCentre({0, 0}) + stage::Vector2(0, 400);
    present<g::BombPickupBoosterEvent>(
        std::make_shared<AimedPresentation<g::UIBoosterShootDipstersEvent>>(std::vector<stage::Vector2>{origin}));
    // The second and third targets are at least 500 points away sideways, so separate flights
    // would land later than the first one. That makes the shared hit time below a real
    // distinction.
    fireLogged(shot<g::BombPickupBoosterEvent>({{0, 0}, {5, 2}, {9, 1}}), "bomb pickup");

    int projectiles = 0, smoke = 0;
    for (skeleton::SkeletonAnimation* node : skeletonsOf(levelView.get(), kRedDipster))
    {
        projectiles += playing(node) == "red_one_v" ? 1 : 0;
        smoke += playing(node).rfind("feathers_v", 0) == 0 ? 1 : 0;
        if (playing(node).rfind("feathers_v", 0) == 0)
        {
            EXPECT_FLOAT_EQ(node->getScale(), 0.7f);
            EXPECT_EQ(node->getPosition().distance(origin), 0.0f);
        }
    }
    EXPECT_EQ(projectiles, 1);
    EXPECT_EQ(smoke, 1);

    // Counted before the impact so that the later check sees just what the impact added to the
    // level view.
    const size_t puffsBefore = skeletonsOf(levelView.get(), kDipsters).size();
    host.advance(1.0);
    // 400 points: 0.7 s of flight and the 0.1 s pause, for every target.
    ASSERT_EQ(handOns.size(), 4u);
    EXPECT_EQ(handOns[0].what, "target 0");
    // The completion is logged straight after the first target, ahead of the other two, although
    // all four entries fall in the same frame.
    EXPECT_EQ(handOns[1].what, "completion");
    for (const auto& entry : handOns)
        EXPECT_NEAR(entry.at - firedAt, 0.8, 2 * kFrame) << entry.what;
    // Only the first impact shows the puffs: one regular puff and one feather puff.
    EXPECT_EQ(skeletonsOf(levelView.get(), kDipsters).size(), puffsBefore + 1);
    int featherPuffs = 0;
    // The smoke uses the same skeleton file, so the puff is picked out by its full animation name.
    for (skeleton::SkeletonAnimation* node : skeletonsOf(levelView.get(), kRedDipster))
        featherPuffs += playing(node) == "feathers_puff" ? 1 : 0;
    EXPECT_EQ(featherPuffs, 1);
    counter().expectEachOnce();
}

TEST_F(CannonShotEventsTest, aStraightLineCompletesAtItsImpactAndItsStripesFollowTheLengths)
{
    const stage::Vector2 origin = tileCentre({2, 1}) + stage::Vector2(0, 900);
    present<g::StraighLineBoosterEvent>(
        std::make_shared<AimedPresentation<g::UIStraighLineBoosterEvent>>(std::vector<stage::Vector2>{origin}));
    fireLogged(shot<g::StraighLineBoosterEvent>({{2, 1}, {3, 2}}), "straight line");
    std::vector<skeleton::SkeletonAnimation*> projectile = skeletonsOf(levelView.get(), kDipsters);
    // Two targets still share one projectile, unlike the colour splash.
    ASSERT_EQ(projectile.size(), 1u);
    EXPECT_EQ(playing(projectile[0]), "cannon_dipster_01");
    host.advance(1.3);
    // 900 points: 1.0 s, and 0.1 s more to the impact.
    EXPECT_NEAR(at("completion"), 1.1, 2 * kFrame);
    EXPECT_NEAR(at("target 0"), at("completion"), 1e-9);
    EXPECT_NEAR(at("target 1"), at("completion"), 1e-9);

    // The stripes of lengths [2, 3].
    g::UIStraighLineBoosterEvent line;
    // Called directly on the presentation, without an event, so the lengths can be chosen freely.
    // Each length selects the animation numbered one higher: 2 gives Fire03 and 3 gives Fire04,
    // turned to mirrored angles.
    line.runShootAnimation(levelView.get(), {400, 400}, std::vector<int>{2, 3});
    std::vector<skeleton::SkeletonAnimation*> stripes =
        skeletonsOf(levelView.get(), g::UIStraighLineBoosterEvent::kStripesSkeleton);
    ASSERT_EQ(stripes.size(), 2u);
    EXPECT_EQ(playing(stripes[0]), "Fire03");
    EXPECT_FLOAT_EQ(stripes[0]->getRotation(), 135.0f);
    EXPECT_EQ(playing(stripes[1]), "Fire04");
    EXPECT_FLOAT_EQ(stripes[1]->getRotation(), -135.0f);
    // Read before any frame has run, so the track time comes from the start offset and not from
    // playing.
    EXPECT_NEAR(stripes[0]->getCurrent(0)->getTrackTime(), 1.0f, 1e-4f) << "a second into the animation at once";
    host.advance(1.6);
    EXPECT_TRUE(skeletonsOf(levelView.get(), g::UIStraighLineBoosterEvent::kStripesSkeleton).empty());
    counter().expectEachOnce();
}

TEST_F(CannonShotEventsTest, aPowerupRainLandsOnTheTileWhereNoPieceStandsAndCompletesAfterTheFirstImpact)
{
    const c::Point empty(4, 1);
    // The piece must leave the view before the shot is fired, so that the presentation finds no
    // piece node at this point and has to use the tile.
    view()->removePieceAtLocation(empty);
    const stage::Vector2 origin = tileCentre({0, 0}) + stage::Vector2(0, 500);
    present<g::RainPowerupsBoosterEvents>(
        std::make_shared<AimedPresentation<g::UIRainPowerupsBoosterEvent>>(std::vector<stage::Vector2>{origin}));
    fireLogged(shot<g::RainPowerupsBoosterEvents>({{0, 0}, empty}), "powerup rain");

    g::BoardTile* tile = p::tileAt(view(), empty);
    ASSERT_NE(tile, nullptr);
    std::vector<skeleton::SkeletonAnimation*> onTile = skeletonsOf(tile, kDipsters);
    ASSERT_EQ(onTile.size(), 1u);
    // The skeleton is attached to its target when the shot is fired but stays hidden; it is
    // expected to be visible once the rain has landed.
    EXPECT_FALSE(onTile[0]->isVisible());
    // Where a piece does stand, the skeleton hangs on the piece node instead of the tile.
    ASSERT_EQ(skeletonsOf(pieceNode({0, 0}), kDipsters).size(), 1u);

    host.advance(1.5);
    // 500 points: 0.7 s of rain flight and 0.1 s more.
    EXPECT_NEAR(at("target 0"), 0.8, 2 * kFrame);
    EXPECT_NEAR(at("completion"), at("target 0"), 1e-9);
    const float farDistance = origin.distance(tileCentre(empty));
    // The far distance is slanted, so the expected time is computed with the same flight function,
    // whose values the table test above pins down independently.
    EXPECT_NEAR(at("target 1"), p::rainFlightTime(farDistance) + 0.1, 2 * kFrame);
    EXPECT_TRUE(onTile[0]->isVisible());
    EXPECT_EQ(onTile[0]->getLocalZOrder(), 10);
    counter().expectEachOnce();
}

TEST_F(CannonShotEventsTest, aShotWithoutTargetsCompletesAtOnceWithoutAProjectile)
{
    struct Row
    {
        const char* name;
        std::function<void()> fireIt;
    };
    // The event types are template arguments, so each row wraps its own call in a closure to let
    // one loop run them all.
    const Row rows[] = {
        {"bomb pickup", [this] { fire(shot<g::BombPickupBoosterEvent>({}), "bomb pickup"); }},
        {"colour splash", [this] { fire(shot<g::ColorSplashBoosterEvent>({}), "colour splash"); }},
        {"straight line", [this] { fire(shot<g::StraighLineBoosterEvent>({}), "straight line"); }},
        {"powerup rain", [this] { fire(shot<g::RainPowerupsBoosterEvents>({}), "powerup rain"); }},
    };
    const size_t childrenBefore = levelView->getChildrenCount();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        row.fireIt();
        // Checked without advancing the host, so the completion has to arrive during the call that
        // fires the event.
        EXPECT_EQ(counter().firings().back().completions, 1);
    }
    // Comparing the child count covers smoke and other effects as well as projectiles.
    EXPECT_EQ(levelView->getChildrenCount(), childrenBefore);
}

TEST_F(CannonShotEventsTest, theBowlingBallHandsThePieceOnAtItsLandingAndCompletesAt0Point7Seconds)
{
    const c::Point at(3, 1);
    auto play = std::make_shared<c::RemovePiece>(at);
    play->addChild(child(at, "removal"));
    // Earlier sounds are dropped so that the strike checked below can only come from this play.
    clearSounds();
    fireLogged(play, "bowling ball");
    std::vector<skeleton::SkeletonAnimation*> balls = skeletonsOf(view(), g::RemovePieceEvent::kBowlingSkeleton);
    ASSERT_EQ(balls.size(), 1u);
    // The ball is still examined after it has left the view, so the test holds it through a handle
    // and not just the raw pointer from the list.
    stage::Handle<skeleton::SkeletonAnimation> ball(balls[0]);
    EXPECT_EQ(playing(ball.get()), "ball_bounce");
    EXPECT_EQ(ball->getPosition().distance(view()->boardTilePosition(at)), 0.0f);
    host.advance(1.0);
    // The local point named at hides the fixture's method, hence the explicit this.
    EXPECT_NEAR(this->at("removal"), 0.3, 2 * kFrame);
    // The stand-in's "ball_bounce" lasts 1.2 s: the completion does not wait for it.
    EXPECT_NEAR(this->at("completion"), 0.7, 2 * kFrame);
    EXPECT_TRUE(played("bowling_strike"));
    // At 1.0 s the play has completed but the 1.2 s bounce is still running, so the ball must
    // remain on the board.
    EXPECT_EQ(ball->getParent(), view());
    // This brings the total to 1.8 s, just past the expected removal at 1.2 + 0.5 = 1.7 s.
    host.advance(0.8);
    EXPECT_EQ(ball->getParent(), nullptr) << "half a second after its bounce ended";
    counter().expectEachOnce();
}

} // namespace
} // namespace korvane::test
