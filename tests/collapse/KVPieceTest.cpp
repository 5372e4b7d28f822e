/*
 * Checks how a piece turns its state into events when it is launched or a neighbour matches, which
 * actions its counters and powerup permit, and how it is built from a JSON description. Asking for
 * launch events changes the piece itself, marking it as launched or destroyed and using up its
 * powerup, so the order of calls and checks matters. The events returned are not run here, so
 * counters such as water keep their values between calls. Small helpers build pieces in a known
 * state and reduce event lists to tags for comparison.
 */
#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/DataModels/Board/KVPieceDescription.h"
#include "collapse/KVAddMovesEvent.h"
#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVDestroyPieceEvent.h"
#include "collapse/KVLaunchEvent.h"
#include "collapse/KVWaterDecrementEvent.h"
#include "collapse/KVZombieDecrementEvent.h"
#include "tests/collapse/KVCollapseTestSupport.h"
#include "tests/support/KVAssertGuard.h"
#include "utility/KVAssertException.h"

#include <gtest/gtest.h>

using namespace korvane::collapse;
using korvane::test::EngineScope;
using korvane::test::parseJson;
using Tags = std::vector<const BoardEvent::EventType*>;

namespace {

// A powerup whose trigger is a plain marker event, so a launch shows where the trigger goes.
class MarkerEvent : public BoardEvent
{
public:
    // The address identifies the kind and the value is never compared, so every marker must report
    // this one object.
    static EventType s_type;
    using BoardEvent::BoardEvent;
    void doEvent() override {}
    void notifyDelegate(BoardInterpreterDelegate*, std::function<void()>) override {}
    const EventType* getEventType() const override { return &s_type; }
    std::string getDescription() override { return "Marker"; }
};
BoardEvent::EventType MarkerEvent::s_type = 0;

// Fires a marker and ignores any replacement, which makes a triggered powerup show up in an event
// list as a tag no other event uses.
class MarkerPowerup : public Powerup
{
public:
    std::shared_ptr<BoardEvent> eventAt(const Point& location, std::shared_ptr<Powerup>) override
    {
        return std::make_shared<MarkerEvent>(location);
    }
    operator char() const override { return 'k'; }
};

// A piece that answers every launch with one extra marker event.
class DerivedPiece : public Piece
{
public:
    using Piece::Piece;
    // Appends to the list it is handed instead of returning its own, so whatever the base piece
    // produced before the call stays in front.
    void derivedEventsForLaunch(const Point& at, const Powerup::Type*, EventList& events) override
    {
        events.push_back(std::make_shared<MarkerEvent>(at));
    }
};

// Reduces events to their kind tags in the same order, so a whole launch can be compared in one
// step.
Tags tagsOf(const Piece::EventList& events)
{
    Tags tags;
    for (const auto& event : events)
        tags.push_back(event->getEventType());
    return tags;
}

// The location (4, 4) is set so that tests can launch at some other point and see whether an event
// uses the launch point or the piece's own position.
std::shared_ptr<Piece> pieceWith(int water, int zombie)
{
    auto piece = std::make_shared<Piece>(2);
    piece->setCountForKey(Piece::kPieceAttributeWater, water);
    piece->setCountForKey(Piece::kPieceAttributeZombie, zombie);
    piece->setLocation(Point(4, 4));
    return piece;
}

} // namespace

TEST(PieceTest, launchTableYieldsEventsInTheirOrder)
{
    // Each row is launched twice. The first and second lists are the events expected from those
    // two calls, and the two After flags describe the piece between them.
    struct Row
    {
        const char* name;
        int water, zombie;
        bool powerup, powerupUsed, launched, destroyed, bonusMoves;
        Tags first;
        Tags second;
        bool destroyedAfter, launchedAfter;
    } rows[] = {
        {"plain", 0, 0, false, false, false, false, false, {&DestroyPieceEvent::s_type}, {}, true, false},
        {"unfired powerup", 0, 0, true, false, false, false, false, {&MarkerEvent::s_type}, {}, false, true},
        {"used powerup", 0, 0, true, true, false, false, false, {&DestroyPieceEvent::s_type}, {}, true, false},
        {"already launched", 0, 0, false, false, true, false, false, {}, {}, false, true},
        {"bonus moves", 0, 0, false, false, false, false, true,
         {&AddMovesEvent::s_type, &DestroyPieceEvent::s_type}, {}, true, false},
        {"ice", 2, 0, false, false, false, false, false, {&WaterDecrementEvent::s_type},
         {&WaterDecrementEvent::s_type}, false, false},
        {"zombie", 0, 1, false, false, false, false, false, {}, {}, false, false},
        {"water with powerup", 1, 0, true, false, false, false, false,
         {&MarkerEvent::s_type, &WaterDecrementEvent::s_type}, {}, false, true},
    };
    for (const Row& row : rows)
    {
        auto piece = pieceWith(row.water, row.zombie);
        if (row.powerup)
        {
            piece->setPowerup(std::make_shared<MarkerPowerup>());
            // A powerup already used must not fire again, so such a piece is destroyed like a
            // plain one.
            piece->getPowerup()->setUsed(row.powerupUsed);
        }
        piece->setLaunched(row.launched);
        piece->setDestroyed(row.destroyed);
        piece->setBonusMoves(row.bonusMoves);
        // This call both returns the events and updates the piece, so the flag checks have to
        // follow it and come before the second launch.
        EXPECT_EQ(tagsOf(piece->eventsForLaunch(Point(4, 4), &Powerup::s_type)), row.first) << row.name;
        EXPECT_EQ(piece->isDestroyed(), row.destroyedAfter) << row.name;
        EXPECT_EQ(piece->isLaunched(), row.launchedAfter) << row.name;
        // Holds for the row that started with bonus moves too: the first launch hands them out and
        // clears the flag, which is why its second list is empty.
        EXPECT_FALSE(piece->hasBonusMoves()) << row.name;
        if (row.powerup)
        {
            EXPECT_TRUE(piece->getPowerup()->isUsed()) << row.name;
        }
        // A destroyed or launched piece stays silent the second time. Ice answers again, because
        // only running the decrement event would lower its water from 2 and no event is run here.
        // Water with a powerup yields the marker and a decrement once, then nothing, as firing the
        // powerup marked it as launched.
        EXPECT_EQ(tagsOf(piece->eventsForLaunch(Point(4, 4), &Powerup::s_type)), row.second) << row.name << " again";
    }
}

TEST(PieceTest, launchEventsCarryTheirCauseAndCounters)
{
    auto piece = pieceWith(0, 0);
    // The cause given to the launch must arrive unchanged in the destroy event, and that event
    // takes the launch point as its location.
    auto events = piece->eventsForLaunch(Point(1, 2), &ColorBombPowerup::s_type);
    ASSERT_EQ(events.size(), 1u);
    auto destroy = std::dynamic_pointer_cast<DestroyPieceEvent>(events[0]);
    ASSERT_TRUE(destroy);
    EXPECT_EQ(destroy->getCause(), &ColorBombPowerup::s_type);
    EXPECT_EQ(destroy->getLocation(), Point(1, 2));

    auto bonus = pieceWith(0, 0);
    bonus->setBonusMoves(true);
    // Index 0 is the moves event because bonus moves come before the destroy event in the list.
    auto moves = std::dynamic_pointer_cast<AddMovesEvent>(bonus->eventsForLaunch(Point(1, 2), &Powerup::s_type)[0]);
    ASSERT_TRUE(moves);
    EXPECT_EQ(moves->getMoves(), 2);

    auto water = pieceWith(3, 0);
    // Launched at (0, 0), yet the decrement sits at the piece's own (4, 4). It carries the count
    // as it stood before any decrement, 3, and a null cause is accepted.
    auto decrement = std::dynamic_pointer_cast<WaterDecrementEvent>(water->eventsForLaunch(Point(0, 0), nullptr)[0]);
    ASSERT_TRUE(decrement);
    EXPECT_EQ(decrement->getLocation(), Point(4, 4));
    EXPECT_EQ(decrement->getCount(), 3);

    // The extra events of a derived piece follow the standard ones, so the destroy event still
    // comes first.
    auto derived = std::make_shared<DerivedPiece>(1);
    EXPECT_EQ(tagsOf(derived->eventsForLaunch(Point(0, 0), &Powerup::s_type)),
              (Tags{&DestroyPieceEvent::s_type, &MarkerEvent::s_type}));
}

TEST(PieceTest, neighbourMatchWearsWaterBeforeZombies)
{
    auto zombie = pieceWith(0, 2);
    auto events = zombie->eventsForNeighborMatch(nullptr);
    // Checked before the unchecked cast below, which is only valid for this kind.
    ASSERT_EQ(tagsOf(events), Tags{&ZombieDecrementEvent::s_type});
    EXPECT_EQ(std::static_pointer_cast<ZombieDecrementEvent>(events[0])->getCount(), 2);
    // With both counters at 1 a neighbour match yields just the water event; the zombie is not
    // touched until the water is gone.
    EXPECT_EQ(tagsOf(pieceWith(1, 1)->eventsForNeighborMatch(nullptr)), Tags{&WaterDecrementEvent::s_type});
    EXPECT_TRUE(pieceWith(0, 0)->eventsForNeighborMatch(nullptr).empty());
}

TEST(PieceTest, predicatesFollowCountersAndPowerup)
{
    // Scrambling has no column of its own because it is expected to agree with swapping in every
    // row.
    struct Row
    {
        const char* name;
        int water, zombie;
        bool colorBomb;
        bool matchable, swappable, freezable, ice, stopper, boosterPowerup;
    } rows[] = {
        {"plain", 0, 0, false, true, true, true, false, false, true},
        {"water", 1, 0, false, true, false, false, false, false, false},
        {"ice", 2, 0, false, true, false, false, true, false, false},
        {"zombie", 0, 1, false, false, false, false, false, true, false},
        {"colour bomb", 0, 0, true, true, true, false, false, false, false},
    };
    for (const Row& row : rows)
    {
        auto piece = pieceWith(row.water, row.zombie);
        if (row.colorBomb)
            piece->setPowerup(std::make_shared<ColorBombPowerup>());
        EXPECT_EQ(piece->isMatchable(), row.matchable) << row.name;
        EXPECT_EQ(piece->isSwappable(), row.swappable) << row.name;
        EXPECT_EQ(piece->canScramble(), row.swappable) << row.name;
        EXPECT_EQ(piece->canFreeze(), row.freezable) << row.name;
        EXPECT_EQ(piece->isIce(), row.ice) << row.name;
        EXPECT_EQ(piece->isPowerupStopper(), row.stopper) << row.name;
        EXPECT_EQ(piece->canAccetpBoosterPowerup(), row.boosterPowerup) << row.name;
    }
    Piece typeless;
    // The literal pins the number that a piece without a type reports; it is expected again below
    // wherever a description leaves the piece typeless.
    EXPECT_EQ(typeless.getType(), -100000);
    EXPECT_FALSE(typeless.canAcceptWagglePowerup());
    EXPECT_TRUE(Piece(3).canAcceptWagglePowerup());
    EXPECT_TRUE(PollenPiece().isPollen());
    EXPECT_FALSE(Piece(1).isPollen());
    Piece notCoswappable(1);
    notCoswappable.setCoswappable(false);
    EXPECT_FALSE(notCoswappable.isCoswappable());
}

TEST(PieceTest, countersReadZeroWhenAbsentAndRefuseToGoBelowZero)
{
    Piece piece(1);
    EXPECT_EQ(piece.getCountForKey(Piece::kPieceAttributeWater), 0);
    // At zero the decrement reports false and leaves the count alone, so callers can tell from the
    // result whether anything was removed.
    EXPECT_FALSE(piece.decrementCountForKey(Piece::kPieceAttributeWater));
    EXPECT_EQ(piece.getCountForKey(Piece::kPieceAttributeWater), 0);
    piece.setCountForKey(Piece::kPieceAttributeZombie, 1);
    EXPECT_TRUE(piece.decrementCountForKey(Piece::kPieceAttributeZombie));
    EXPECT_FALSE(piece.decrementCountForKey(Piece::kPieceAttributeZombie));
    // Assertions throw only while this object lives, so it must be in place before the unknown key
    // is used. Known keys are merely refused at zero, but an unknown one is an error.
    korvane::test::AssertThrowingScope throwing;
    EXPECT_THROW(Piece(1).decrementCountForKey("kPieceAttributeOther"), korvane::utility::AssertException);
}

TEST(PieceTest, buildsFromItsDescription)
{
    EngineScope engine;
    // The description says type 2 but the piece becomes type 5: for a zombie, the type passed to
    // the constructor wins.
    PieceDescription zombie(parseJson(R"({"type": 2, "zombie": 3})"));
    Piece fromZombie(zombie, 5);
    EXPECT_EQ(fromZombie.getType(), 5);
    EXPECT_EQ(fromZombie.getCountForKey(Piece::kPieceAttributeZombie), 3);
    EXPECT_TRUE(fromZombie.isZombie());

    // A colour bomb makes the piece typeless, whatever the description (4) or the argument (5)
    // says.
    Piece bomb(PieceDescription(parseJson(R"({"type": 4, "powerup": {"type": "color-bomb"}})")), 5);
    EXPECT_EQ(bomb.getType(), -100000);
    ASSERT_TRUE(bomb.getPowerup());
    EXPECT_EQ(bomb.getPowerup()->getPowerupType(), &ColorBombPowerup::s_type);
    EXPECT_EQ(static_cast<char>(*bomb.getPowerup()), '@');

    // Without a zombie or powerup the described type 1 is kept and the argument 5 is ignored.
    Piece water(PieceDescription(parseJson(R"({"type": 1, "water": 2})")), 5);
    EXPECT_EQ(water.getType(), 1);
    EXPECT_TRUE(water.isIce());

    // An unknown powerup name leaves the piece without a powerup rather than failing. The argument
    // 5 is not used to fill in the missing type either.
    Piece unknown(PieceDescription(parseJson(R"({"powerup": {"type": "no-such-powerup", "rotation": 1}})")), 5);
    EXPECT_EQ(unknown.getType(), -100000);
    EXPECT_FALSE(unknown.getPowerup());

    PieceFactory factory;
    EXPECT_EQ(factory.createPiece(3)->getType(), 3);
    EXPECT_EQ(factory.createPiece()->getType(), -100000);
    EXPECT_EQ(factory.createPiece(zombie, 6)->getType(), 6);
}

TEST(PieceDescriptionTest, readsTypeCountersAndPowerup)
{
    PieceDescription none(parseJson(R"({})"));
    EXPECT_EQ(none.getType(), -100000);
    PieceDescription typed(parseJson(R"({"type": 3, "water": 1, "label": "x"})"));
    EXPECT_EQ(typed.getType(), 3);
    // The type can also be read as a counter, since numeric entries are found by key. Text such as
    // the label reads as 0.
    EXPECT_EQ(typed.getCountForKey("type"), 3);
    EXPECT_EQ(typed.getCountForKey("water"), 1);
    EXPECT_EQ(typed.getCountForKey("label"), 0);
    // A number written as text is not converted, so the type counts as absent.
    PieceDescription textType(parseJson(R"({"type": "3"})"));
    EXPECT_EQ(textType.getType(), -100000);
    PieceDescription withPowerup(parseJson(R"({"powerup": {"type": "stinger", "rotation": 2}})"));
    ASSERT_TRUE(withPowerup.getPowerupDescription());
    EXPECT_EQ(withPowerup.getPowerupDescription()->getType(), "stinger");
    EXPECT_EQ(withPowerup.getPowerupDescription()->getRotation(), 2);
    PieceDescription copy = withPowerup;
    // A copy refers to the same powerup description object and does not duplicate it.
    EXPECT_EQ(copy.getPowerupDescription(), withPowerup.getPowerupDescription());
    PowerupDescription noRotation(parseJson(R"({"type": "x-stinger"})"));
    EXPECT_EQ(noRotation.getRotation(), 0);
}
