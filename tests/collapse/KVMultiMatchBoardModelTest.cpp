/*
 * Plays boards through a model in which a found line becomes a blob that stays on the board until
 * it is tapped. One call of derivedRootEvents is one wave: it registers new or grown blobs in the
 * model at once and returns the events that report them. A GroupTouch on a blob launches the cells
 * of all blobs, and at the end of the play the model drops them and resets its touched flag. While
 * that flag is set, lines come back as plain Match events. BlobScenario puts this model in the
 * place of the usual one.
 */
#include "collapse/DataModels/KVMultiMatchBoardModel.h"

#include "collapse/KVAddLocationsToBlobEvent.h"
#include "collapse/KVBlob.h"
#include "collapse/KVCreateNewBlobEvent.h"
#include "collapse/KVGroupTouch.h"
#include "collapse/KVMatch.h"
#include "tests/collapse/KVBoardScenario.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

using namespace korvane::collapse;
using korvane::test::BoardRows;
using korvane::test::BoardScenario;
using korvane::test::BoardText;

namespace {

// The scenario's board, played by the blob model instead of the plain match model.
class BlobScenario : public BoardScenario
{
public:
    explicit BlobScenario(const BoardRows& rows) : BoardScenario(rows)
    {
        // The base class has filled a model of its own, so the rows are laid again in the state of
        // this one. Assigning model at the end points the inherited helpers at the blob model,
        // while multi keeps the same object under its full type for calls such as getBlobs.
        multi = std::make_shared<MultiMatchBoardModel>(
            source.get(), engine.matchFactory()->getMatchGameDefinition(), engine.definition());
        multi->setDelegate(&delegate);
        BoardText::placePieces(*multi->getState(), rows);
        model = multi;
    }

    void put(int type, Point at) { multi->getState()->setPieceAt(std::make_shared<Piece>(type), at); }

    std::shared_ptr<MultiMatchBoardModel> multi;
};

template <class Event> std::vector<std::shared_ptr<Event>> eventsOf(const BoardEvent::EventList& events)
{
    // An event class is known by the address of its s_type, so comparing pointers settles the
    // class and the static cast needs no further check.
    std::vector<std::shared_ptr<Event>> found;
    for (const auto& event : events)
        if (event->getEventType() == &Event::s_type)
            found.push_back(std::static_pointer_cast<Event>(event));
    return found;
}

// The order of cells in a blob is not part of what is tested. A set also hides duplicates, so
// sizes are compared separately where a cell listed twice would matter.
std::set<Point> asSet(const std::vector<Point>& points)
{
    return {points.begin(), points.end()};
}

// Rows from the top; one line of three 0s on the bottom row and nothing else that matches.
const BoardRows kOneLine = {"12341", "23412", "00034"};

} // namespace

TEST(MultiMatchBoardModelTest, aFirstLineBecomesOneBlobInsteadOfBeingCleared)
{
    BlobScenario scenario(kOneLine);
    BoardEvent::EventList events = scenario.multi->derivedRootEvents();
    ASSERT_EQ(events.size(), 1u);
    auto created = eventsOf<CreateNewBlobEvent>(events);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0]->getScore(), 100);
    EXPECT_EQ(created[0]->getDescription().rfind("CreateNewBlobEvent at ", 0), 0u);
    // The search itself has registered the blob, although doEvent has not run yet. Its pieces
    // already point back to it and refuse to be swapped.
    ASSERT_EQ(scenario.multi->getBlobs().size(), 1u);
    std::shared_ptr<Blob> blob = scenario.multi->getBlobs()[0];
    EXPECT_EQ(blob, created[0]->getBlob());
    EXPECT_EQ(blob->getPieceType(), 0);
    EXPECT_EQ(asSet(blob->getLocations()), (std::set<Point>{Point(0, 0), Point(1, 0), Point(2, 0)}));
    for (const Point& p : blob->getLocations())
    {
        EXPECT_EQ(scenario.piece(p)->getBlob(), blob.get());
        EXPECT_FALSE(scenario.piece(p)->isSwappable());
    }

    // Running the event leaves the coswappable flag on the 0s alone, and on this board the 0s are
    // exactly the three cells of the blob.
    created[0]->doEvent();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(scenario.piece(Point(x, y))->getCoswappable(),
                      scenario.piece(Point(x, y))->getType() == 0)
                << Point(x, y);

    // Nothing new touches the blob: the next wave finds nothing and the pieces stay.
    EXPECT_TRUE(scenario.multi->derivedRootEvents().empty());
    EXPECT_EQ(scenario.board(), kOneLine);
}

TEST(MultiMatchBoardModelTest, aBlobGrowsByATouchingLineAndOnlyAGrowingWaveStartsNewBlobs)
{
    BlobScenario scenario(kOneLine);
    scenario.multi->derivedRootEvents();
    ASSERT_EQ(scenario.multi->getBlobs().size(), 1u);
    std::shared_ptr<Blob> first = scenario.multi->getBlobs()[0];

    // A line of 1s apart from the blob (the top row ends in a 1 already): no blob grew, so it does not start
    // a blob yet.
    for (int x = 1; x <= 3; ++x)
        scenario.put(1, Point(x, 2));
    // The first line of a game can start a blob because there is none yet. Now that one exists, a
    // separate line has to wait for a wave in which a blob grows.
    EXPECT_TRUE(scenario.multi->derivedRootEvents().empty());
    EXPECT_EQ(scenario.multi->getBlobs().size(), 1u);

    // A column of 0s sharing the blob's corner: the blob grows by its two new cells in one event,
    // and in the same wave the line of 1s becomes a second blob.
    scenario.put(0, Point(0, 1));
    // This replaces the 1 at (0, 2), so the line of 1s shrinks from five cells to the four at x =
    // 1 to 4.
    scenario.put(0, Point(0, 2));
    BoardEvent::EventList events = scenario.multi->derivedRootEvents();
    auto grown = eventsOf<AddLocationsToBlobEvent>(events);
    auto created = eventsOf<CreateNewBlobEvent>(events);
    ASSERT_EQ(grown.size(), 1u);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(events.size(), 2u);
    // Growth is reported ahead of the new blob.
    EXPECT_EQ(events[0], grown[0]);
    EXPECT_EQ(grown[0]->getBlob(), first);
    EXPECT_EQ(asSet(grown[0]->getLocations()), (std::set<Point>{Point(0, 1), Point(0, 2)}));
    // The event sits at the corner that the blob and the column share, while getLocations lists
    // only the added cells. Three old cells and two new ones make the five counted below.
    EXPECT_EQ(grown[0]->getLocation(), Point(0, 0));
    EXPECT_EQ(grown[0]->getScore(), 100);
    EXPECT_EQ(first->getLocations().size(), 5u);
    EXPECT_EQ(scenario.piece(Point(0, 2))->getBlob(), first.get());

    ASSERT_EQ(scenario.multi->getBlobs().size(), 2u);
    // The piece at (3, 1) is a 1 as well and touches this line from below, but it belongs to no
    // match and stays out. A blob takes matched cells, not every neighbour of its type.
    EXPECT_EQ(scenario.multi->getBlobs()[1]->getPieceType(), 1);
    EXPECT_EQ(asSet(scenario.multi->getBlobs()[1]->getLocations()),
              (std::set<Point>{Point(1, 2), Point(2, 2), Point(3, 2), Point(4, 2)}));
}

TEST(MultiMatchBoardModelTest, tappingABlobLaunchesEveryBlobAndTheModelForgetsThemAfterThePlay)
{
    // The 0s form an L, three up the left edge and three along the bottom with a shared corner.
    // The 1s in the top row give the second blob.
    BlobScenario scenario({"01114", "03412", "00034"});
    scenario.script({Piece::kNoType});
    scenario.multi->derivedRootEvents();
    ASSERT_EQ(scenario.multi->getBlobs().size(), 2u);
    std::set<Point> blobCells;
    for (const auto& blob : scenario.multi->getBlobs())
        for (const Point& p : blob->getLocations())
            blobCells.insert(p);

    auto touch = std::make_shared<GroupTouch>(Point(2, 0));
    // canPlay judges the point against a board, so the model has to be set first.
    touch->setModel(scenario.model.get());
    ASSERT_TRUE(touch->canPlay());
    EXPECT_EQ(touch->getDescription(), "GroupTouch : " + toString(Point(2, 0)));
    scenario.play(touch);

    ASSERT_TRUE(touch->getBlob());
    // The touch names only the blob that was tapped, but its launches cover the cells of both.
    EXPECT_EQ(touch->getBlob()->getPieceType(), 0);
    std::set<Point> launched;
    for (const auto& child : touch->getChildren())
    {
        auto launch = std::dynamic_pointer_cast<LaunchEvent>(child);
        ASSERT_TRUE(launch);
        EXPECT_EQ(launch->getLaunchCauseType(), &Powerup::s_type);
        launched.insert(launch->getLocation());
    }
    EXPECT_EQ(launched, blobCells);
    // The set above would hide a cell launched twice; comparing the counts rules that out.
    EXPECT_EQ(touch->getChildren().size(), blobCells.size());

    EXPECT_TRUE(scenario.multi->getBlobs().empty());
    EXPECT_FALSE(scenario.multi->isGroupTouched());
    for (int y = 0; y < 3; ++y)
    {
        for (int x = 0; x < 5; ++x)
        {
            std::shared_ptr<Piece> piece = scenario.piece(Point(x, y));
            if (!piece)
                continue;
            // The creation event had narrowed this flag to one type. After the play the pieces
            // that remain have it again, whatever their type.
            EXPECT_TRUE(piece->getCoswappable()) << Point(x, y);
            EXPECT_EQ(piece->getBlob(), nullptr) << Point(x, y);
        }
    }
}

TEST(MultiMatchBoardModelTest, onceAGroupIsTouchedMatchesAreOrdinaryUntilThePlayEnds)
{
    BlobScenario scenario(kOneLine);
    // Setting the flag directly stands in for a tap without launching anything. The rows that gave
    // a CreateNewBlobEvent before now give a Match.
    scenario.multi->groupWasTouched();
    BoardEvent::EventList events = scenario.multi->derivedRootEvents();
    EXPECT_EQ(eventsOf<Match>(events).size(), 1u);
    EXPECT_TRUE(scenario.multi->getBlobs().empty());
    scenario.multi->playComplete();
    EXPECT_FALSE(scenario.multi->isGroupTouched());
}

TEST(MultiMatchBoardModelTest, aTapOutsideEveryBlobDoesNothingAndOffTheBoardIsNoPlay)
{
    BlobScenario scenario({"12341", "23412", "0003#"});
    scenario.multi->derivedRootEvents();
    ASSERT_EQ(scenario.multi->getBlobs().size(), 1u);

    // The cell holds a 1 that is in no blob. Tapping it is a legal play, but it must leave the
    // touched flag unset, or the lines that follow would no longer become blobs.
    auto miss = std::make_shared<GroupTouch>(Point(3, 1));
    miss->setModel(scenario.model.get());
    ASSERT_TRUE(miss->canPlay());
    miss->doEvent();
    EXPECT_FALSE(miss->getBlob());
    EXPECT_TRUE(miss->getChildren().empty());
    EXPECT_FALSE(scenario.multi->isGroupTouched());
    EXPECT_EQ(scenario.multi->getBlobs().size(), 1u);

    // (4, 0) is the # in the bottom row, (5, 1) lies past the fifth column, (-1, 0) left of the
    // first and (0, 3) above the top row.
    for (const Point& p : {Point(4, 0), Point(5, 1), Point(-1, 0), Point(0, 3)})
    {
        auto touch = std::make_shared<GroupTouch>(p);
        touch->setModel(scenario.model.get());
        EXPECT_FALSE(touch->canPlay()) << p;
    }

    std::ostringstream printed;
    // This touch has no model and has not been played, so printing must manage without either.
    printed << GroupTouch(Point(1, 2));
    EXPECT_EQ(printed.str(), toString(Point(1, 2)) + " <--  \n");
}
