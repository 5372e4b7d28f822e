/*
 * Checks the event tree that a play builds: how events take children, how a swap changes the board
 * and adopts the events it causes, and how a match learns where it came from. Small stand-alone
 * events, a recording delegate and a 4 x 3 board give the tests known inputs. A swap needs its
 * model before it is asked to play, and trees are taken apart with clear() at the end of a test.
 * The last tests cover match scores, the adjacency helper and the queue of collapse steps with its
 * ownership rules.
 */
#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/KVAddMovesEvent.h"
#include "collapse/KVBoardDelta.h"
#include "collapse/KVBoardInterpreterDelegate.h"
#include "collapse/KVMatch.h"
#include "collapse/KVPowerSwapAssigner.h"
#include "collapse/KVShape.h"
#include "collapse/KVSwap.h"
#include "tests/collapse/KVCollapseTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

using namespace korvane::collapse;
using korvane::test::EngineScope;
using korvane::test::parseJson;
using korvane::test::TestMatchBoardModel;

namespace {

// The smallest concrete event: it changes nothing on the board, so whatever a test observes comes
// from the base class or from the event that adopted it.
class NoteEvent : public BoardEvent
{
public:
    using BoardEvent::BoardEvent;
    void doEvent() override {}
    void notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done) override
    {
        // Needs the event to be owned by a shared_ptr, because the delegate receives a shared_ptr
        // to this very object. A NoteEvent on the stack throws std::bad_weak_ptr here.
        notifyDelegateWithSelf(delegate, std::move(done));
    }
    std::string getDescription() override { return "Note"; }
};

class RecordingDelegate : public BoardInterpreterDelegate
{
public:
    void handleEvent(std::shared_ptr<BoardEvent> event, std::function<void()> done) override
    {
        // The event is stored before done runs, so a completion callback already finds it in
        // handled. Calling done at once makes the whole notification synchronous.
        handled.push_back(event);
        done();
    }
    void piecesMoved(const std::vector<PieceMovement*>&, std::function<void()> done) override { done(); }
    void zeroPiecesMoved() override {}
    void playDidFinish() override {}

    std::vector<std::shared_ptr<BoardEvent>> handled;
};

class LineShape : public Shape
{
public:
    // Orientation 0 runs upwards and orientation 1 runs to the right, each as offsets from the
    // root. Orientation 1 at root (0, 1) covers (0, 1), (1, 1) and (2, 1).
    LineShape() : Shape("3-in-a-row", {{{0, 0}, {0, 1}, {0, 2}}, {{0, 0}, {1, 0}, {2, 0}}}) {}
    bool isLinear() const override { return true; }
};

// The swap table's answer for every pair: one marker event.
class AlwaysCombines : public PowerSwapAssigner
{
public:
    std::shared_ptr<BoardEvent> getEvent(std::shared_ptr<Piece> a, std::shared_ptr<Piece> b) override
    {
        // Overwritten on each call and kept in argument order, so a test can tell which piece was
        // passed first.
        seen = {a, b};
        return std::make_shared<NoteEvent>(Point(9, 9));
    }
    std::vector<std::shared_ptr<Piece>> seen;
};

class CombiningMatchFactory : public MatchFactory
{
public:
    PowerSwapAssigner* createPowerSwapAssigner() override { return new AlwaysCombines(); }
};

// A 4 x 3 board fully used, every cell holding a piece of type x.
struct SmallBoard
{
    // The definition has to come from a live EngineScope, so tests create the engine before the
    // board.
    explicit SmallBoard(GameDefinition* definition)
    {
        std::string cells;
        // Builds the JSON keys "0,0" to "3,2", with a comma before every entry except the first.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                cells += std::string(cells.empty() ? "" : ",") + "\"" + std::to_string(x) + "," +
                         std::to_string(y) + "\": {}";
        // The rock at (3, 2) gives the swap tests one blocked cell. The source is built first
        // because the model takes a plain pointer to it.
        source = std::make_unique<BoardDataSource>(
            parseJson("{\"board-cells\": {" + cells + "}, \"cells\": {\"3,2\": {\"rock\": 1}}}"), definition, nullptr,
            5, 0.0f);
        model = std::make_shared<TestMatchBoardModel>(source.get(), definition);
        // The type equals the column, so neighbours in a row differ while a column holds one type.
        // Tests that exchange two pieces in a column must therefore compare pointers, not types.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                model->getState()->setPieceAt(std::make_shared<Piece>(x), Point(x, y));
    }
    // Declared before model so that it is destroyed after it; the model was given a raw pointer to
    // this object.
    std::unique_ptr<BoardDataSource> source;
    std::shared_ptr<TestMatchBoardModel> model;
};

// Sets the model by hand, as no parent event passes one down. A null model is allowed and makes
// canPlay() false.
std::shared_ptr<Swap> swapOn(BoardDataModel* model, Point from, Point to)
{
    auto swap = std::make_shared<Swap>(from, to);
    swap->setModel(model);
    return swap;
}

} // namespace

TEST(BoardEventTest, childrenJoinTheTreeAndClearBreaksIt)
{
    // The address is just a recognisable non-null value for comparing models. No object lives
    // there, so nothing in this test may dereference it.
    auto parent = std::make_shared<NoteEvent>(reinterpret_cast<BoardDataModel*>(0x10), Point(1, 1));
    auto first = std::make_shared<NoteEvent>(Point(2, 2));
    auto second = std::make_shared<NoteEvent>();
    parent->addChild(first);
    parent->addChild(second);
    EXPECT_EQ(parent->getChildren(), (BoardEvent::EventList{first, second}));
    EXPECT_EQ(first->getParent(), parent);
    EXPECT_EQ(first->getModel(), parent->getModel());
    // Children are looked up by their own location. An event built without one sits at NULL_POINT,
    // which is how second is found.
    EXPECT_EQ(parent->childrenAtTriggerPoint(Point(2, 2)), BoardEvent::EventList{first});
    EXPECT_EQ(parent->childrenAtTriggerPoint(Point::NULL_POINT), BoardEvent::EventList{second});
    EXPECT_TRUE(parent->canGiveScore());
    EXPECT_EQ(parent->getScore(), 0);
    EXPECT_EQ(parent->getEventType(), nullptr);

    // Every event gets its own clear() call, so the test does not depend on clearing to travel
    // down the tree. Afterwards the links to parent, children and model are gone.
    first->clear();
    parent->clear();
    EXPECT_TRUE(parent->isCleared());
    EXPECT_TRUE(parent->getChildren().empty());
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(parent->getModel(), nullptr);
    second->clear();
}

TEST(BoardEventTest, anEventNotOwnedBySharedPointerCannotTakeChildren)
{
    // A child must be able to refer back to its parent through a shared_ptr. For an object on the
    // stack there is none to share, so addChild throws instead of storing a bad link.
    NoteEvent loose;
    EXPECT_THROW(loose.addChild(std::make_shared<NoteEvent>()), std::bad_weak_ptr);
    RecordingDelegate delegate;
    EXPECT_THROW(loose.notifyDelegate(&delegate, [] {}), std::bad_weak_ptr);
}

TEST(BoardEventTest, notifyHandsTheEventItselfToTheDelegate)
{
    RecordingDelegate delegate;
    auto moves = std::make_shared<AddMovesEvent>(Point(0, 0), 0);
    bool done = false;
    moves->notifyDelegate(&delegate, [&] { done = true; });
    ASSERT_EQ(delegate.handled.size(), 1u);
    // Comparing shared_ptrs compares addresses, so this proves the delegate got the same object
    // and not a copy.
    EXPECT_EQ(delegate.handled[0], moves);
    EXPECT_TRUE(done);
    EXPECT_EQ(moves->getDescription(), "AddMovesEvent at {0, 0}");
    EXPECT_EQ(moves->getEventType(), &AddMovesEvent::s_type);
}

TEST(SwapTest, printsAndDescribesItsTwoCells)
{
    Swap swap(Point(1, 2), Point(1, 3));
    std::ostringstream out;
    out << swap;
    // The stream form differs from getDescription(): it has two spaces after the arrow and ends
    // with a newline.
    EXPECT_EQ(out.str(), "{1, 2} <-->  {1, 3}\n");
    EXPECT_EQ(swap.getDescription(), "Swap {1, 2} -> {1, 3}");
    EXPECT_TRUE(swap.shouldUseMove());
    EXPECT_FALSE(swap.isInvalidMove());
    EXPECT_NE(swap.getEventType(), &InvalidSwapReturnEvent::s_type);
}

TEST(SwapTest, canPlayOnlyNeighbouringSwappablePieces)
{
    EngineScope engine;
    SmallBoard board(engine.definition());
    BoardDataModel* model = board.model.get();
    EXPECT_TRUE(swapOn(model, {0, 0}, {1, 0})->canPlay());
    EXPECT_TRUE(swapOn(model, {0, 0}, {0, 1})->canPlay());
    // In the square geometry a diagonal step has distance 2, just like two cells in a row, so
    // neither pair counts as neighbours.
    EXPECT_FALSE(swapOn(model, {0, 0}, {1, 1})->canPlay()) << "diagonal";
    EXPECT_FALSE(swapOn(model, {0, 0}, {2, 0})->canPlay()) << "two apart";
    EXPECT_FALSE(swapOn(model, {0, 0}, {-1, 0})->canPlay()) << "off the grid";
    EXPECT_FALSE(swapOn(model, {2, 2}, {3, 2})->canPlay()) << "rock cell";
    EXPECT_FALSE(swapOn(nullptr, {0, 0}, {1, 0})->canPlay()) << "no model";

    // From here on each refusal uses its own pair of cells, so a mark left by one check cannot
    // cause the result of the next.
    board.model->getState()->pieceAt({1, 1})->setCountForKey(Piece::kPieceAttributeWater, 1);
    EXPECT_FALSE(swapOn(model, {0, 1}, {1, 1})->canPlay()) << "water piece";

    board.model->getState()->pieceAt({0, 2})->setCoswappable(false);
    board.model->getState()->pieceAt({1, 2})->setCoswappable(false);
    EXPECT_FALSE(swapOn(model, {0, 2}, {1, 2})->canPlay()) << "neither co-swappable";
    // One co-swappable piece is enough: (0, 2) is still marked false when the swap becomes
    // playable.
    board.model->getState()->pieceAt({1, 2})->setCoswappable(true);
    EXPECT_TRUE(swapOn(model, {0, 2}, {1, 2})->canPlay());

    board.model->getState()->setPieceAt(nullptr, {2, 0});
    EXPECT_FALSE(swapOn(model, {1, 0}, {2, 0})->canPlay()) << "empty cell";
}

TEST(SwapTest, exchangesThePiecesAndAdoptsTheRootEvents)
{
    EngineScope engine;
    SmallBoard board(engine.definition());
    // The pointers are taken before the exchange, so later checks follow the pieces themselves
    // rather than the cells.
    auto left = board.model->getState()->pieceAt({0, 0});
    auto right = board.model->getState()->pieceAt({1, 0});
    auto root = std::make_shared<NoteEvent>(Point(3, 3));
    // The test model hands these out as the root events of the board, which lets the test choose
    // what the swap will adopt.
    board.model->roots = {root};
    auto swap = swapOn(board.model.get(), {0, 0}, {1, 0});
    swap->doEvent();
    EXPECT_EQ(board.model->getState()->pieceAt({0, 0}), right);
    EXPECT_EQ(board.model->getState()->pieceAt({1, 0}), left);
    // The grid and the piece's own location must change together; a piece that kept its old
    // location would disagree with the cell that holds it.
    EXPECT_EQ(right->getLocation(), Point(0, 0));
    EXPECT_EQ(swap->getChildren(), BoardEvent::EventList{root});
    // The root was created without a model and receives the swap's model on adoption.
    EXPECT_EQ(root->getModel(), board.model.get());

    // undo() builds the reverse swap, with from and to exchanged and the parent already set. It
    // moves no piece until its own doEvent() runs.
    auto undo = std::dynamic_pointer_cast<InvalidSwapReturnEvent>(swap->undo());
    ASSERT_TRUE(undo);
    EXPECT_EQ(undo->getFrom(), Point(1, 0));
    EXPECT_EQ(undo->getTo(), Point(0, 0));
    EXPECT_EQ(undo->getParent(), swap);
    EXPECT_EQ(undo->getLocation(), Point::NULL_POINT);
    EXPECT_EQ(undo->getDescription(), "Invalid Swap");
    // Joining the tree hands the swap's model to the undo event, which it needs to reach the board
    // in doEvent().
    swap->addChild(undo);
    undo->doEvent();
    EXPECT_EQ(board.model->getState()->pieceAt({0, 0}), left);
    EXPECT_EQ(left->getLocation(), Point(0, 0));
    swap->clear();
    undo->clear();
    root->clear();
}

TEST(SwapTest, aPowerupCombinationIsTheOnlyChildAndSeesThePiecesBeforeTheExchange)
{
    // The factory goes in when the engine is built, so the swap finds AlwaysCombines through the
    // service locator.
    EngineScope engine(new CollapseFactory(), new CombiningMatchFactory());
    SmallBoard board(engine.definition());
    auto left = board.model->getState()->pieceAt({0, 0});
    auto right = board.model->getState()->pieceAt({0, 1});
    // This root is a decoy: if the swap adopted ordinary roots as well, there would be two
    // children, one of them at (3, 3).
    board.model->roots = {std::make_shared<NoteEvent>(Point(3, 3))};
    auto swap = swapOn(board.model.get(), {0, 0}, {0, 1});
    swap->doEvent();
    ASSERT_EQ(swap->getChildren().size(), 1u);
    EXPECT_EQ(swap->getChildren()[0]->getLocation(), Point(9, 9));
    // The static_cast holds because CombiningMatchFactory creates nothing but AlwaysCombines.
    auto assigner = static_cast<AlwaysCombines*>(
        CollapseServiceLocator::getInstance()->getMatchFactory()->getPowerSwapAssigner());
    // Order matters: asking after the exchange would have given {right, left}.
    EXPECT_EQ(assigner->seen, (std::vector<std::shared_ptr<Piece>>{left, right}));
    EXPECT_EQ(board.model->getState()->pieceAt({0, 0}), right);
    swap->getChildren()[0]->clear();
    swap->clear();
}

TEST(SwapTest, tellsAMatchChildWhereAndInWhichDirectionItWasCaused)
{
    EngineScope engine;
    SmallBoard board(engine.definition());
    LineShape line;
    // In the first case the swap (1, 0) to (1, 1) meets a horizontal match on (0, 1), (1, 1), (2,
    // 1). The shared cell (1, 1) becomes the causal point, and a swap along y gives direction 0. A
    // swap along x gives direction 1, as in the third case.
    struct Case
    {
        Point from, to;
        int orientation;
        Point root;
        Point causal;
        unsigned direction;
    } cases[] = {
        {{1, 0}, {1, 1}, 1, {0, 1}, {1, 1}, 0},  // the second cell is in the match
        {{1, 1}, {1, 0}, 1, {0, 1}, {1, 1}, 0},  // the first cell is in the match
        {{2, 0}, {3, 0}, 0, {3, 0}, {3, 0}, 1},  // vertical line from the second cell
    };
    for (const Case& c : cases)
    {
        auto swap = swapOn(board.model.get(), c.from, c.to);
        auto match = std::make_shared<Match>(board.model.get(), &line, c.orientation, c.root, 1, false, 1);
        // The causal data is set while the swap takes the match as a child, so the getters are
        // read after this call.
        swap->addChild(match);
        EXPECT_EQ(match->getCausalPoint(), c.causal) << swap->getDescription();
        EXPECT_EQ(match->getLocation(), c.causal);
        EXPECT_EQ(match->getCausalDirection(), c.direction);
        swap->clear();
        match->clear();
    }

    // A match away from both cells keeps its own random cell but takes the swap's direction.
    auto swap = swapOn(board.model.get(), {0, 0}, {1, 0});
    // Covers (3, 0), (3, 1) and (3, 2), none of which the swap touches.
    auto far = std::make_shared<Match>(board.model.get(), &line, 0, Point(3, 0), 1, false, 1);
    Point before = far->getCausalPoint();
    swap->addChild(far);
    EXPECT_EQ(far->getCausalPoint(), before);
    std::vector<Point> cells = far->getLocations();
    EXPECT_NE(std::find(cells.begin(), cells.end(), before), cells.end());
    EXPECT_EQ(far->getCausalDirection(), 1u);
    swap->clear();
    far->clear();
}

TEST(MatchTest, scoreFollowsTheTriangularNumbersOfTheMatchIndex)
{
    LineShape line;
    // The score is 90 times the smallest n with n(n+1)/2 at or above the index. Index 7 lies above
    // 6 and within 10, so n is 4 and the score 360. The pairs sit on both sides of these steps.
    struct Case
    {
        int index, score;
    } cases[] = {{1, 90}, {2, 180}, {3, 180}, {4, 270}, {6, 270}, {7, 360}, {10, 360}, {11, 450}, {15, 450}};
    for (const Case& c : cases)
        EXPECT_EQ(Match(nullptr, &line, 0, Point(0, 0), 1, false, c.index).getScore(), c.score) << c.index;
}

TEST(CellLocationsAreAdjacentTest, usesTheInstalledGeometry)
{
    EngineScope engine;
    EXPECT_TRUE(cellLocationsAreAdjacent(Point(3, 4), Point(3, 5)));
    EXPECT_FALSE(cellLocationsAreAdjacent(Point(3, 4), Point(4, 3)));
    EXPECT_FALSE(cellLocationsAreAdjacent(Point(3, 4), Point(3, 4)));
    // The helper looks up the geometry at each call, so the same pair (3, 4) and (4, 3) changes
    // its answer once the hex geometry is installed.
    engine.definition()->setGeometry(new BoardGeometryHex());
    EXPECT_TRUE(cellLocationsAreAdjacent(Point(3, 4), Point(4, 3)));
    EXPECT_FALSE(cellLocationsAreAdjacent(Point(3, 4), Point(4, 5)));
}

TEST(BoardDeltaTest, queuesStepsFirstInFirstOutAndOwnsTheirMovements)
{
    // The delta keeps a plain pointer to the play, so the swap is declared first and outlives it.
    Swap swap(Point(0, 0), Point(1, 0));
    BoardDelta delta(&swap);
    EXPECT_EQ(delta.getPlay(), &swap);
    EXPECT_EQ(delta.getCollapseCount(), 0u);
    auto* first = new CollapseDelta();
    first->addEvent(std::make_shared<AddMovesEvent>(Point(0, 0), 0));
    first->setMovements({new PieceMovement({0, 5}, {0, 0}, false, {}, {}, Point::NULL_POINT)});
    auto* second = new CollapseDelta();
    second->setMovements({new PieceMovement({1, 4}, {0, 3}, true, {{1, 1}}, {{5, 5}}, {0, 12})});
    // After this call the delta owns the step. The second step is never deleted here, while the
    // first is, because takeCollapse() hands ownership back.
    delta.addCollapse(first);
    delta.addCollapse(second);
    EXPECT_EQ(delta.getCollapseCount(), 2u);
    CollapseDelta* taken = delta.takeCollapse();
    EXPECT_EQ(taken, first);
    std::vector<PieceMovement*> movements = taken->releaseMovements();
    ASSERT_EQ(movements.size(), 1u);
    EXPECT_EQ(movements[0]->to, Point(0, 0));
    EXPECT_TRUE(taken->getMovements().empty());
    // Released movements belong to the caller. The step's own list is empty by now, so deleting
    // the step does not free them a second time.
    for (PieceMovement* movement : movements)
        delete movement;
    delete taken;
    // The first step has been taken, so the front is now the second one. The movement is copied by
    // value, and its entry lists must come along.
    PieceMovement copy = *delta.getCollapses().front()->getMovements()[0];
    EXPECT_TRUE(copy.sideFill);
    EXPECT_EQ(copy.warpEntries, std::vector<Point>{Point(1, 1)});
    EXPECT_EQ(copy.spawnEntry, Point(0, 12));
}
