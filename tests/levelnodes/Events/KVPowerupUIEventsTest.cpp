/*
 * Checks the timing and the choice of animation for power-ups and destroyed pieces. The stagger
 * tests play or fire a trigger that completes at once and compare the time each child is handed on
 * with its distance from the blast times a delay per cell. The beam tests work on pure functions
 * that find where a line leaves the board. The destroy test records which animation hook is chosen
 * for each mix of carried power-up and cause. Timed checks allow for the host's frames, since
 * children are handed on at frame steps.
 */
#include "levelnodes/Events/KVPowerupUIEvents.h"

#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/KVBoxerPowerup.h"
#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVDestroyPieceEvent.h"
#include "collapse/KVDoubleColorBombPowerup.h"
#include "collapse/KVLinearPowerup.h"
#include "collapse/KVSecretAgentPowerup.h"
#include "collapse/KVTriggerBoxerPowerupEvent.h"
#include "collapse/KVTriggerColorBombPowerupEvent.h"
#include "collapse/KVTriggerDoubleColorBombPowerupEvent.h"
#include "collapse/KVTriggerLinearPowerupEvent.h"
#include "tests/levelnodes/KVLevelPlayFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace korvane;
using korvane::test::PresentationFixture;
namespace c = korvane::collapse;

namespace {

// 8 x 9 without a match: each row is the one below shifted by a type.
test::BoardRows diagonalRows()
{
    test::BoardRows rows;
    for (int y = 0; y < 9; ++y)
    {
        std::string row;
        // Gives 01230123 for y = 0 and 12301230 for y = 1. Neighbours in a row or column differ by
        // one type modulo 4, so no two equal pieces touch.
        for (int x = 0; x < 8; ++x)
            row += static_cast<char>('0' + (x + y) % 4);
        rows.push_back(row);
    }
    return rows;
}

class StaggerTest : public PresentationFixture
{
protected:
    StaggerTest() : PresentationFixture(diagonalRows()) {}

    // Plays the trigger and checks every child's hand-on against its distance; the distances seen.
    std::set<int> playAndCheck(const std::shared_ptr<c::BoardEvent>& trigger, double perCell)
    {
        std::set<int> distances;
        // A play that does not finish returns an empty set, so callers that look for certain
        // distances fail as well.
        if (!playThrough(std::make_shared<test::ScriptedPlay>(c::BoardEvent::EventList{trigger}), "the trigger's play"))
            return distances;
        const auto& fired = controller()->fired;
        // Finds the trigger's own record, whose time is the zero point for all its children.
        auto own = std::find_if(fired.begin(), fired.end(), [&](const auto& f) { return f.event == trigger; });
        if (own == fired.end())
        {
            ADD_FAILURE() << "the trigger was not presented";
            return distances;
        }
        const double start = controller()->firedAt(*own);
        // The trigger completes at once.
        EXPECT_DOUBLE_EQ(controller()->counter.firings()[own->firing].completedAt, start);
        double lastChild = start;
        c::BoardGeometry* geometry = scenario.engine.definition()->getGeometry();
        for (const auto& entry : fired)
        {
            // The list also holds the trigger itself and events further down the tree; just its
            // direct children are timed against its location.
            if (entry.parent != trigger)
                continue;
            const int distance = geometry->distance(trigger->getLocation(), entry.event->getLocation());
            distances.insert(distance);
            const double at = controller()->firedAt(entry) - start;
            // A delay can run out between two frames, so the hand-on may come up to one frame away
            // from distance * perCell. The small extra term absorbs rounding.
            EXPECT_NEAR(at, distance * perCell, stage::HeadlessHost::kFrameSeconds + 1e-6)
                << entry.event->getDescription();
            lastChild = std::max(lastChild, controller()->firedAt(entry));
            // Kept for the line test, which wants the time of this one cell.
            if (entry.event->getLocation() == c::Point(3, 5))
                handedOnAt35 = at;
        }
        // The step closed only after the last child.
        EXPECT_EQ(controller()->playsFinished, 1);
        // Although the trigger completes at once, the play has to stay open until its delayed
        // children were handed on.
        EXPECT_GE(controller()->finishedAt, lastChild);
        controller()->counter.expectEachOnce();
        return distances;
    }

    // Stays negative when no child was handed on at (3, 5), so a test that reads it fails instead
    // of passing by chance.
    double handedOnAt35 = -1.0;
};

} // namespace

TEST_F(StaggerTest, aBoxersChildrenComeAtATenthOfASecondPerCellAfterItCompletedAtOnce)
{
    // With 0.1 s per cell, a child three cells away is due 0.3 s after the trigger, and one six
    // steps away after 0.6 s.
    std::set<int> distances = playAndCheck(std::make_shared<c::TriggerBoxerPowerupEvent>(c::Point(3, 4), nullptr, 3), 0.1);
    // Its rings take the diagonals in, so their cells lie up to six steps away.
    for (int distance : {0, 1, 3})
        EXPECT_EQ(distances.count(distance), 1u) << distance;
}

TEST_F(StaggerTest, aColourBombsChildrenComeAQuarterOfASecondPerCell)
{
    auto bomb = std::make_shared<c::TriggerColorBombPowerupEvent>(c::Point(0, 0));
    // Type 0 lies on the diagonals x + y = 0, 4, 8, ...
    bomb->setPieceType(0);
    // A type 0 piece with x + y = 4, such as (4, 0), lies four cells from the bomb and is due
    // after 4 * 0.25 = 1 s.
    std::set<int> distances = playAndCheck(bomb, 0.25);
    EXPECT_EQ(distances.count(4), 1u);
}

TEST_F(StaggerTest, aVerticalLineAtTheBottomReachesRowFiveAfterFiveEighthsOfASecond)
{
    playAndCheck(std::make_shared<c::TriggerLinearPowerupEvent>(c::Point(3, 0), 0, nullptr), 0.125);
    // From (3, 0) to (3, 5) is five cells, and 5 * 0.125 = 0.625 s. The check also fails if the
    // line never reached that cell.
    EXPECT_NEAR(handedOnAt35, 0.625, stage::HeadlessHost::kFrameSeconds + 1e-6);
}

TEST_F(StaggerTest, aChildAtTheBlastsOwnCellIsHandedOnInTheNextFrameNotInsideTheCall)
{
    auto state = scenario.model->getState();
    struct Case
    {
        const char* what;
        // The presentation is named in the table instead of being looked up, so the double colour
        // bomb can be tested although the default factory has no entry for it.
        std::shared_ptr<levelnodes::UIEvent> presentation;
        std::shared_ptr<c::BoardEvent> trigger;
        const c::Powerup::Type* cause;
        double perCell;
    };
    // Each blast on cells of its own, so the pieces the earlier ones took are not missed.
    const Case cases[] = {
        {"boxer", std::make_shared<levelnodes::TriggerBoxerPowerupEvent>(),
         std::make_shared<c::TriggerBoxerPowerupEvent>(c::Point(1, 1), nullptr, 1), &c::BoxerPowerup::s_type,
         0.1},
        {"colour bomb", std::make_shared<levelnodes::TriggerColorBombPowerupEvent>(),
         std::make_shared<c::TriggerColorBombPowerupEvent>(c::Point(5, 1)), &c::ColorBombPowerup::s_type,
         0.25},
        {"double colour bomb", std::make_shared<levelnodes::UITriggerDoubleColorBombPowerupEvent>(),
         std::make_shared<c::TriggerDoubleColorBombPowerupEvent>(state->pieceAt(c::Point(2, 5)),
                                                                 state->pieceAt(c::Point(3, 5))),
         &c::DoubleColorBombPowerup::s_type, 0.25},
        {"line", std::make_shared<levelnodes::TriggerLinearPowerupEvent>(),
         std::make_shared<c::TriggerLinearPowerupEvent>(c::Point(6, 5), 0, nullptr),
         &c::LinearPowerup::s_type, 0.125},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.what);
        const c::Point origin = entry.trigger->getLocation();
        // The neighbour is the cell above, one step away, so its delay is exactly one perCell.
        const c::Point next(origin.x, origin.y + 1);
        ASSERT_TRUE(board()->existsPieceAtLocation(origin));
        auto own = std::make_shared<c::DestroyPieceEvent>(origin, entry.cause);
        auto neighbour = std::make_shared<c::DestroyPieceEvent>(next, entry.cause);
        // The trigger is handed straight to its presentation and not played, so its children have
        // to be added by hand.
        entry.trigger->addChild(own);
        entry.trigger->addChild(neighbour);
        // Emptied for each blast so that index 0 is its own cell and index 1 the neighbour.
        controller()->fired.clear();
        const double start = host.getElapsed();
        test::CompletionCounter counter(host);
        entry.presentation->fireEvent(entry.trigger, controller(), counter.wrap(entry.what));

        // Inside the call: the blast completed, but its own cell's piece is still shown.
        counter.expectEachOnce();
        EXPECT_TRUE(controller()->fired.empty());
        EXPECT_TRUE(board()->existsPieceAtLocation(origin));

        // The next frame hands that child on, and it takes the piece off the board; the
        // neighbour waits for its cell's delay.
        host.step();
        ASSERT_EQ(controller()->fired.size(), 1u);
        EXPECT_EQ(controller()->fired[0].event, own);
        EXPECT_NEAR(controller()->firedAt(controller()->fired[0]) - start, stage::HeadlessHost::kFrameSeconds,
                    1e-9);
        EXPECT_FALSE(board()->existsPieceAtLocation(origin));
        EXPECT_TRUE(board()->existsPieceAtLocation(next));

        ASSERT_TRUE(test::advanceUntil(
            host, [&] { return controller()->fired.size() == 2; }, "the neighbour"));
        const double frames =
            (controller()->firedAt(controller()->fired[1]) - start) / stage::HeadlessHost::kFrameSeconds;
        // A delay ends on the first frame at or after it, hence the rounding up. With frames of
        // 1/60 s, for example, 0.1 s would be 6 frames and 0.125 s, or 7.5 frames, would be 8.
        // Subtracting 1e-6 first keeps a whole number such as 6 from becoming 7 through rounding
        // error.
        EXPECT_NEAR(frames, std::ceil(entry.perCell / stage::HeadlessHost::kFrameSeconds - 1e-6), 1e-6);
        EXPECT_FALSE(board()->existsPieceAtLocation(next));
    }
}

TEST(BeamEndsTest, endsOfEveryOrientationAndDirection)
{
    using Line = levelnodes::TriggerLinearPowerupEvent;
    using Half = levelnodes::TriggerHalfLinearPowerupEvent;
    struct LineCase
    {
        char orientation;
        c::Point origin;
        c::Point end1;
        c::Point end2;
    };
    // On a board of 8 by 9 the last cell is (7, 8). The mark '/' stands for the horizontal line
    // here, and '\\' for the diagonal on which x + y is constant: from (3, 4) it runs three steps
    // to (0, 7) and four to (7, 0). From (0, 8) it cannot go further up or left, so one end is the
    // origin itself. An unknown mark gives (0, 0) twice.
    for (const LineCase& entry : {LineCase{'|', {3, 0}, {3, 8}, {3, 0}}, LineCase{'/', {3, 4}, {7, 4}, {0, 4}},
                                  LineCase{'\\', {3, 4}, {0, 7}, {7, 0}}, LineCase{'\\', {0, 8}, {0, 8}, {7, 1}},
                                  LineCase{'?', {3, 4}, {0, 0}, {0, 0}}})
    {
        auto ends = Line::beamEnds(entry.orientation, entry.origin, 8, 9);
        EXPECT_EQ(ends.first, entry.end1) << entry.orientation;
        EXPECT_EQ(ends.second, entry.end2) << entry.orientation;
    }
    struct HalfCase
    {
        c::Point direction;
        c::Point end;
    };
    // All half beams start at (3, 4). Direction (1, -1) stops after four steps at (7, 0), where
    // both edges are met together, and (-1, 1) after three at (0, 7), at the left edge. Direction
    // (1, 1) is not a supported beam and gives (0, 0).
    for (const HalfCase& entry : {HalfCase{{0, 1}, {3, 8}}, HalfCase{{0, -1}, {3, 0}}, HalfCase{{1, 0}, {7, 4}},
                                  HalfCase{{-1, 0}, {0, 4}}, HalfCase{{1, -1}, {7, 0}}, HalfCase{{-1, 1}, {0, 7}},
                                  HalfCase{{1, 1}, {0, 0}}})
        EXPECT_EQ(Half::beamEnd(entry.direction, {3, 4}, 8, 9), entry.end)
            << entry.direction.x << "," << entry.direction.y;
}

namespace {

// Notes which hook the base class picked and then lets the base do its work, so the piece really
// leaves the board and the completion really fires.
class RecordingDestroy : public levelnodes::DestroyPieceEvent
{
public:
// The qualified call goes to the base version directly; an unqualified one would dispatch back to
// this override without end. The record is set first, and #name turns the hook's name into the
// text the table compares with.
#define KV_RECORD(name)                                                                       \
    void name(Event event, levelnodes::LevelController* controller, Completion done) const override \
    {                                                                                         \
        last = #name;                                                                         \
        DestroyPieceEvent::name(std::move(event), controller, std::move(done));               \
    }
    KV_RECORD(animateDefault)
    KV_RECORD(animateLinearPowerup)
    KV_RECORD(animateColorBombPowerup)
    KV_RECORD(animateDoubleColorBombPowerup)
    KV_RECORD(animateSecretAgentPowerup)
    KV_RECORD(animateColorBombPiece)
    KV_RECORD(animateDoubleColorBombPiece)
    KV_RECORD(animateLinearPiece)
    KV_RECORD(animateBoxerPowerup)
    KV_RECORD(animateBoxerPiece)
#undef KV_RECORD
    mutable std::string last;
};

class DestroyTest : public PresentationFixture
{
protected:
    DestroyTest() : PresentationFixture({"0123", "1230", "2301"}) {}
};

} // namespace

TEST_F(DestroyTest, theVariantFollowsTheFiredPowerupThenWhatDestroyedThePiece)
{
    struct Case
    {
        const char* name;
        std::shared_ptr<c::Powerup> powerup;
        bool fired;
        const c::Powerup::Type* cause;
        const char* hook;
    };
    // A fired power-up normally picks its own animation. A colour bomb as the cause takes
    // precedence over a fired boxer, but a line does not take precedence over a fired secret
    // agent. An unfired power-up counts as a plain piece, so the cause decides, and without a
    // cause the default is used. No two cases in a row expect the same hook, so a record left by
    // the previous case cannot pass for a new one.
    const std::vector<Case> cases = {
        {"plain piece of a match", nullptr, false, nullptr, "animateDefault"},
        {"fired line", std::make_shared<c::LinearPowerup>(0u), true, nullptr, "animateLinearPowerup"},
        {"fired secret agent", std::make_shared<c::SecretAgentPowerup>(1), true, &c::LinearPowerup::s_type,
         "animateSecretAgentPowerup"},
        {"fired boxer hit by a colour bomb", std::make_shared<c::BoxerPowerup>(), true, &c::ColorBombPowerup::s_type,
         "animateColorBombPowerup"},
        {"fired boxer", std::make_shared<c::BoxerPowerup>(), true, nullptr, "animateBoxerPowerup"},
        {"unfired colour bomb hit by a line", std::make_shared<c::ColorBombPowerup>(), false,
         &c::LinearPowerup::s_type, "animateLinearPiece"},
        {"plain piece hit by a boxer", nullptr, false, &c::BoxerPowerup::s_type, "animateBoxerPiece"},
        {"plain piece hit by a colour bomb", nullptr, false, &c::ColorBombPowerup::s_type, "animateColorBombPiece"},
    };
    RecordingDestroy presentation;
    int index = 0;
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        // Gives each case a cell of its own on the board four cells wide, since a case empties the
        // cell it uses: index 5 is (1, 1).
        const c::Point at(index % 4, index / 4);
        ++index;
        std::shared_ptr<c::Piece> piece = board()->getPiece(at)->getPiece();
        if (entry.powerup)
            entry.powerup->setUsed(entry.fired);
        // Replaces whatever the piece carried; a null power-up leaves it plain.
        piece->setPowerup(entry.powerup);
        auto event = std::make_shared<c::DestroyPieceEvent>(at, entry.cause);
        test::CompletionCounter counter(host);
        presentation.fireEvent(event, controller(), counter.wrap(entry.name));
        counter.expectEachOnce();
        EXPECT_EQ(presentation.last, entry.hook);
        EXPECT_FALSE(board()->existsPieceAtLocation(at));
    }
    // An empty cell is presented by what destroyed it.
    test::CompletionCounter counter(host);
    // The first case emptied (0, 0), so there is no piece to ask for a power-up and the line alone
    // decides.
    presentation.fireEvent(std::make_shared<c::DestroyPieceEvent>(c::Point(0, 0), &c::LinearPowerup::s_type),
                           controller(), counter.wrap("empty cell"));
    counter.expectEachOnce();
    EXPECT_EQ(presentation.last, "animateLinearPiece");
}
