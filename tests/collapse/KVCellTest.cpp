/*
 * Follows a board cell from its JSON description to the events it yields. cellFrom parses the text
 * into a CellDescription and builds a Cell from it, and the predicates and event lists are then
 * read from the counts that cell stores. Those counts are scaled by the multipliers of the
 * installed game definition, so the test of start values holds an EngineScope while it builds its
 * cells. The later suites take the base CellUtility and the description by themselves: which cells
 * allow a side fill, which JSON values are kept, and whether a piece is required.
 */
#include "collapse/DataModels/Board/KVCell.h"
#include "collapse/DataModels/Board/KVCellDescription.h"
#include "collapse/KVCellDefreezeEvent.h"
#include "collapse/KVDestroyPieceEvent.h"
#include "collapse/KVHitBearEvent.h"
#include "collapse/KVHitLadybugEvent.h"
#include "collapse/KVHitNeighborBearEvent.h"
#include "collapse/KVHitNeighborLadybugEvent.h"
#include "collapse/KVHitWatermelonTieEvent.h"
#include "collapse/KVHitYetiEvent.h"
#include "collapse/KVHoneyDecrementEvent.h"
#include "collapse/KVLaunchEvent.h"
#include "collapse/KVMoleHoleDecrementEvent.h"
#include "collapse/KVPunkDecrementEvent.h"
#include "collapse/Utility/KVCellUtility.h"
#include "tests/collapse/KVCollapseTestSupport.h"
#include "tests/support/KVAssertGuard.h"
#include "utility/KVAssertException.h"

#include <gtest/gtest.h>

using namespace korvane::collapse;
using korvane::test::EngineScope;
using korvane::test::parseJson;
using Tags = std::vector<const BoardEvent::EventType*>;

namespace {

// The fixed location has different x and y values, so an event that swapped or lost its
// coordinates would not compare equal to Point(3, 5).
Cell cellFrom(const std::string& json) { return Cell(CellDescription(parseJson(json)), Point(3, 5)); }

// Reduces events to the addresses of their static type tags. Comparing two Tags lists therefore
// checks both which events came and their order, by identity of the tag and not by any text.
Tags tagsOf(const Cell::EventList& events)
{
    Tags tags;
    for (const auto& event : events)
        tags.push_back(event->getEventType());
    return tags;
}

} // namespace

// Each row pairs a description with the answers expected from the cell. A stopper is not always a
// barrier: bear and ladybug cells, and their neighbour cells, stop a powerup without being
// barriers. A punk of -1 makes the cell unswappable, yet it neither stops powerups nor acts as a
// barrier. In this table freeze is the one counter that prevents a launch.
TEST(CellTest, predicatesFollowTheCountersTable)
{
    EngineScope engine;
    struct Row
    {
        const char* json;
        // The swappable flag is the expected answer for four predicates below, so a counter that
        // blocks swapping must also block scrambling, collapse filling and freezing.
        bool swappable, stopper, barrier, launchable;
    } rows[] = {
        {"{}", true, false, false, true},
        {R"({"honey": 3})", true, false, false, true},
        {R"({"punk": 2, "full-punk": 1})", false, true, true, true},
        {R"({"punk": -1})", false, false, false, true},
        {R"({"freeze": 1})", false, true, true, false},
        {R"({"bear": 1})", false, true, false, true},
        {R"({"bearNeighbor": 1})", false, true, false, true},
        {R"({"ladybug": 1})", false, true, false, true},
        {R"({"ladybugNeighbor": 1})", false, true, false, true},
        {R"({"watermelon": 2})", false, true, true, true},
        {R"({"watermelonNeighbor": 2})", false, true, true, true},
        {R"({"watermelonTie": 7})", false, true, true, true},
        {R"({"moleHole": 4})", false, true, true, true},
        {R"({"mole": 1})", true, false, false, true},
        {R"({"rock": 1})", false, true, true, true},
        {R"({"yeti": 1})", false, true, true, true},
        {R"({"conveyor": 3, "fishWater": 1, "warpEntry": 2})", true, false, false, true},
    };
    for (const Row& row : rows)
    {
        Cell cell = cellFrom(row.json);
        EXPECT_EQ(cell.isSwappable(), row.swappable) << row.json;
        EXPECT_EQ(cell.canScramble(), row.swappable) << row.json;
        EXPECT_EQ(cell.isCollapseFillable(), row.swappable) << row.json;
        EXPECT_EQ(cell.canFreeze(), row.swappable) << row.json;
        EXPECT_EQ(cell.isPowerupStopper(), row.stopper) << row.json;
        EXPECT_EQ(cell.isBarrier(), row.barrier) << row.json;
        EXPECT_EQ(cell.isLaunchable(), row.launchable) << row.json;
        // Holds for every row, even the frozen and rock cells, so it needs no column in the table.
        EXPECT_TRUE(cell.canAcceptWagglePowerup());
    }
    // The warp numbers are identifiers, not amounts, and come back exactly as described: 2 and 4.
    // The last table row shows that conveyor, fish water and a warp entry leave a cell swappable.
    Cell conveyor = cellFrom(R"({"conveyor": 3, "fishWater": 1, "warpEntry": 2, "warpExit": 4})");
    EXPECT_TRUE(conveyor.isConveyor());
    EXPECT_TRUE(conveyor.isFishWater());
    EXPECT_EQ(conveyor.getWarpEntryIdentifier(), 2);
    EXPECT_EQ(conveyor.getWarpExitIdentifier(), 4);
    Cell yeti = cellFrom(R"({"yeti": 1})");
    EXPECT_FALSE(yeti.isYetiStunned());
    // Stunning has its own counter, separate from the yeti count. A described yeti starts with a
    // stun count of 0, so it is not stunned until this is set.
    yeti.setCountForKey(Cell::kCellAttributeYetiStunCount, 2);
    EXPECT_TRUE(yeti.isYetiStunned());
}

// Described counts are multiplied on the way in: bear 1 x 5 = 5, ladybug 2 x 5 = 10, yeti 1 x 2 =
// 2, while honey stays 2. Some counters follow their own rule: moleHole 4 and mole 9 are both
// stored as 1, and punk 2 together with full-punk 1 gives 3.
TEST(CellTest, startValuesAreScaledByTheInstalledMultipliers)
{
    EngineScope engine;
    Cell base = cellFrom(R"({"bear": 1, "ladybug": 2, "yeti": 1, "honey": 2, "watermelonTie": 7, "moleHole": 4,
                             "mole": 9, "punk": 2, "full-punk": 1, "rock": "hard"})");
    EXPECT_EQ(base.getCountForKey(Cell::kCellAttributeBear), 5);
    EXPECT_EQ(base.getCountForKey(Cell::kCellAttributeLadybug), 10);
    EXPECT_EQ(base.getCountForKey(Cell::kCellAttributeYeti), 2);
    EXPECT_EQ(base.getCountForKey(Cell::kCellAttributeYetiStunCount), 0);
    EXPECT_EQ(base.getCountForKey(Cell::kCellAttributeHoney), 2);
    EXPECT_EQ(base.getCountForKey(Cell::kCellAttributeWatermelonTie), 7);
    // The description has no entry for the tie's hits. The cell starts this counter at 1 beside
    // the tie value of 7.
    EXPECT_EQ(base.getCountForKey(Cell::kCellAttributeWatermelonTieHits), 1);
    EXPECT_EQ(base.getCountForKey(Cell::kCellAttributeMoleHole), 1);
    EXPECT_EQ(base.getCountForKey(Cell::kCellAttributeMole), 1);
    EXPECT_EQ(base.getCountForKey(Cell::kCellAttributePunk), 3);
    // The text "hard" is not an integer, so the description drops it and the count reads as 0.
    EXPECT_EQ(base.getCountForKey(Cell::kCellAttributeRock), 0);
    // Every key is stored, even at 0, so decrements of a described cell find their key.
    EXPECT_EQ(base.getCounters().count(Cell::kCellAttributeFishWater), 1u);
    EXPECT_EQ(engine.definition()->getCellAtrributeCountMultiplier(Cell::kCellAttributeHoney), 1);

    // The multiplier is looked up while a cell is being built, so a cell made after this call
    // starts at 1 x 3 = 3.
    engine.definition()->setCellAtrributeCountMultiplier(Cell::kCellAttributeBear, 3);
    EXPECT_EQ(cellFrom(R"({"bear": 1})").getCountForKey(Cell::kCellAttributeBear), 3);
    // A cell built from a location alone stores no keys at all, unlike a described one. This is
    // the case in which a decrement can meet an absent key.
    EXPECT_TRUE(Cell(Point(0, 0)).getCounters().empty());
}

// The result says whether a count really went down: honey goes from 1 to 0 and returns true, and
// the next call returns false and leaves 0, so a counter cannot be driven negative this way.
TEST(CellTest, decrementStopsAtZeroAndReportsAnAbsentKey)
{
    Cell cell = cellFrom(R"({"honey": 1})");
    EXPECT_TRUE(cell.decrementCountForKey(Cell::kCellAttributeHoney));
    EXPECT_FALSE(cell.decrementCountForKey(Cell::kCellAttributeHoney));
    EXPECT_EQ(cell.getCountForKey(Cell::kCellAttributeHoney), 0);

    Cell plain(Point(1, 1));
    EXPECT_FALSE(plain.decrementCountForKey(Cell::kCellAttributeBear));
    // The refused decrement still leaves the key in the map, so a second call on this cell would
    // no longer find it absent.
    EXPECT_EQ(plain.getCounters().count(Cell::kCellAttributeBear), 1u);
    {
        // Within this scope a failed assertion throws. Outside it, the same mistake on the plain
        // cell above just returned false.
        korvane::test::AssertThrowingScope throwing;
        // A fresh cell is needed because the earlier one gained its key during the failed
        // decrement. A different key is used here too.
        Cell other(Point(1, 1));
        try
        {
            other.decrementCountForKey(Cell::kCellAttributeRock);
            // Reached only if the call returns normally. The try block is written out, in place of
            // EXPECT_THROW, so that the message can be examined.
            ADD_FAILURE() << "no exception";
        }
        catch (const korvane::utility::AssertException& e)
        {
            std::string message = e.what();
            EXPECT_NE(message.find("key does not exist"), std::string::npos);
            EXPECT_NE(message.find("KVCell"), std::string::npos);
        }
    }
}

// Launch events come in one order whatever the order of the JSON keys: punk or honey, defreeze,
// bear, bear neighbour, ladybug, ladybug neighbour, watermelon tie, mole hole, yeti. A neighbour
// match keeps that order but leaves out honey, defreeze and both bear events. Punk hides honey, a
// mole hole yields an event only with a mole in it, and rock and watermelon add none.
TEST(CellTest, launchAndNeighbourMatchEventsComeInTheirFixedOrder)
{
    EngineScope engine;
    struct Row
    {
        const char* json;
        Tags launch;
        Tags neighbor;
    } rows[] = {
        {R"({"honey": 2, "punk": 1})", {&PunkDecrementEvent::s_type}, {&PunkDecrementEvent::s_type}},
        {R"({"honey": 2})", {&HoneyDecrementEvent::s_type}, {}},
        {R"({"freeze": 1, "ladybug": 1})",
         {&CellDefreezeEvent::s_type, &HitLadybugEvent::s_type},
         {&HitLadybugEvent::s_type}},
        {R"({"bear": 1, "bearNeighbor": 1})", {&HitBearEvent::s_type, &HitNeighborBearEvent::s_type}, {}},
        {R"({"ladybugNeighbor": 1, "watermelonTie": 3})",
         {&HitNeighborLadybugEvent::s_type, &HitWatermelonTieEvent::s_type},
         {&HitNeighborLadybugEvent::s_type, &HitWatermelonTieEvent::s_type}},
        {R"({"moleHole": 1})", {}, {}},
        {R"({"moleHole": 1, "mole": 1})", {&MoleHoleDecrementEvent::s_type}, {&MoleHoleDecrementEvent::s_type}},
        {R"({"yeti": 1, "rock": 1, "watermelon": 2})", {&HitYetiEvent::s_type}, {&HitYetiEvent::s_type}},
        {R"({"honey": 1, "punk": 1, "freeze": 1, "bear": 1, "bearNeighbor": 1, "ladybug": 1, "ladybugNeighbor": 1,
             "watermelonTie": 1, "moleHole": 1, "mole": 1, "yeti": 1})",
         {&PunkDecrementEvent::s_type, &CellDefreezeEvent::s_type, &HitBearEvent::s_type,
          &HitNeighborBearEvent::s_type, &HitLadybugEvent::s_type, &HitNeighborLadybugEvent::s_type,
          &HitWatermelonTieEvent::s_type, &MoleHoleDecrementEvent::s_type, &HitYetiEvent::s_type},
         {&PunkDecrementEvent::s_type, &HitLadybugEvent::s_type, &HitNeighborLadybugEvent::s_type,
          &HitWatermelonTieEvent::s_type, &MoleHoleDecrementEvent::s_type, &HitYetiEvent::s_type}},
    };
    for (const Row& row : rows)
    {
        // Both lists are asked of the same cell, which works because building the launch events
        // does not reduce the counters they are read from.
        Cell cell = cellFrom(row.json);
        Cell::EventList launch = cell.eventsForLaunch();
        EXPECT_EQ(tagsOf(launch), row.launch) << row.json;
        // A null argument is accepted here and the list still follows from the counters alone.
        EXPECT_EQ(tagsOf(cell.eventsForNeighborMatch(nullptr)), row.neighbor) << row.json;
        for (const auto& event : launch)
            EXPECT_EQ(event->getLocation(), Point(3, 5));
    }

    Cell honeyUnderPunk = cellFrom(R"({"honey": 2, "punk": 1})");
    // Takes punk from 1 to 0, which uncovers the honey, so the next launch hits the honey layer.
    honeyUnderPunk.decrementCountForKey(Cell::kCellAttributePunk);
    EXPECT_EQ(tagsOf(honeyUnderPunk.eventsForLaunch()), Tags{&HoneyDecrementEvent::s_type});
}

// The type of the parent event decides: a launch passes on the cell's launch events, here one for
// honey, while a destroy event on the same location gives none. A null parent is allowed and also
// gives an empty list.
TEST(CellTest, onlyALaunchParentAsksForLaunchEvents)
{
    Cell cell = cellFrom(R"({"honey": 1})");
    LaunchEvent launch(Point(3, 5));
    DestroyPieceEvent destroy(Point(3, 5));
    EXPECT_EQ(cell.eventsForParent(&launch).size(), 1u);
    EXPECT_TRUE(cell.eventsForParent(&destroy).empty());
    EXPECT_TRUE(cell.eventsForParent(nullptr).empty());
}

// A side fill needs a first cell that is not a barrier and a second cell that is. A bear stops
// powerups but is no barrier, so it fails as the second cell. A null in either position answers
// false. The open cell has no counters, which read as zero.
TEST(CellUtilityTest, engineDefaultsSideFillIntoBarriersOnly)
{
    CellUtility utility;
    Cell open(Point(0, 0));
    Cell rock = cellFrom(R"({"rock": 1})");
    Cell bear = cellFrom(R"({"bear": 1})");
    EXPECT_TRUE(utility.canSideFill(&open, &rock));
    EXPECT_FALSE(utility.canSideFill(&rock, &rock));
    EXPECT_FALSE(utility.canSideFill(&open, &bear));
    EXPECT_FALSE(utility.canSideFill(nullptr, &rock));
    EXPECT_FALSE(utility.canSideFill(&open, nullptr));
    EXPECT_EQ(utility.getSideFillRightOffset(), Point(1, 0));
    EXPECT_EQ(utility.getSideFillLeftOffset(), Point(-1, 0));
    std::vector<Point> offsets{{1, 1}, {-1, 0}};
    // The base utility hands the offsets back unchanged and in the same order, for bears and for
    // bear neighbours alike.
    EXPECT_EQ(utility.getBearAdjacents(offsets), offsets);
    EXPECT_EQ(utility.getBearNeighborAdjacents(offsets), offsets);
    // The base class creates no extra events for these obstacles, even when it is given adjacent
    // offsets.
    EXPECT_TRUE(utility.getBearDestroyEvents(Point(0, 0), offsets).empty());
    EXPECT_TRUE(utility.getWatermelonLaunchEvents(Point(0, 0)).empty());
}

// Of the four entries only honey is an integer. The text, the fraction 1.5 and the boolean are
// dropped without an error, which leaves one counter, and a dropped or absent key reads as 0.
TEST(CellDescriptionTest, keepsIntegerCountersAndTellsWhetherTheCellStartsWithAPiece)
{
    CellDescription d(parseJson(R"({"honey": 2, "note": "text", "freeze": 1.5, "flag": true})"));
    EXPECT_EQ(d.getCountForKey("honey"), 2);
    EXPECT_EQ(d.getCountForKey("bear"), 0);
    EXPECT_EQ(d.getCounters().size(), 1u);
    EXPECT_TRUE(d.requiresPiece());
    // Any one of these keys, at 1 and alone, means that the cell starts without a piece. The list
    // is not the same as the unswappable counters: a mole by itself leaves a cell swappable but
    // still blocks the piece here.
    for (const char* key : {"punk", "passthrough", "bear", "bearNeighbor", "ladybug", "ladybugNeighbor", "watermelon",
                            "watermelonNeighbor", "watermelonTie", "mole", "moleHole", "rock", "yeti"})
    {
        CellDescription blocked(parseJson(std::string("{\"") + key + "\": 1}"));
        EXPECT_FALSE(blocked.requiresPiece()) << key;
    }
    // Freeze, full-punk and honey sit with a piece, so even all three together still require one.
    EXPECT_TRUE(CellDescription(parseJson(R"({"freeze": 2, "full-punk": 1, "honey": 1})")).requiresPiece());
    std::ostringstream out;
    out << d;
    EXPECT_EQ(out.str().substr(0, 2), "{\n");
    // The name is padded before the colon, so the searched text must match the spacing exactly.
    EXPECT_NE(out.str().find("{honey             : 2 }"), std::string::npos);
    // The description holds no such counter, so the printout also lists names that were not given.
    EXPECT_NE(out.str().find("full punk"), std::string::npos);
}
