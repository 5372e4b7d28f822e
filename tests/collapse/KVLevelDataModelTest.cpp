/*
 * Checks how a level read from a level file handles moves, score, goals, boosters and plays.
 * levelFile joins JSON members and a text board into one value; LevelFixture turns that into a
 * source, a level model and placed pieces, and its play method runs a play through the board model
 * and keeps the resulting delta. RecordingLevelDelegate shows which announcements the level made
 * and in what order. The extra remote moves are static state of LevelDataSource, so a test that
 * asserts the moves of a level sets them with MoreMoves before it builds the fixture.
 */
#include "collapse/DataModels/KVLevelDataModel.h"

#include "collapse/Boosters/KVBooster.h"
#include "collapse/Boosters/KVBoosterBarDataModel.h"
#include "collapse/Boosters/KVBoosterPlay.h"
#include "collapse/DataModels/KVLevelDataSource.h"
#include "collapse/DataModels/KVLevelLimit.h"
#include "collapse/Goals/KVLevelGoal.h"
#include "collapse/Goals/KVLevelGoalCollectionPieceType.h"
#include "collapse/KVAddMovesEvent.h"
#include "collapse/KVRemovePiece.h"
#include "tests/collapse/KVBoardScenario.h"
#include "utility/KVCallbackList.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVEventListenerCallback.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace korvane::collapse;
using korvane::data::Value;
using korvane::test::BoardRows;
using korvane::test::BoardText;

namespace {

// The remote "more_moves" for the scope of a test.
class MoreMoves
{
public:
    // The provider is static, so it affects levels made after this point; declare the object ahead
    // of the LevelFixture. The lambda copies the number and keeps no reference to this object.
    explicit MoreMoves(int moves) { LevelDataSource::setMoreMovesProvider([moves]() { return moves; }); }
    // Clears the provider so that the number of one test can't leak into the next one in the same
    // process.
    ~MoreMoves() { LevelDataSource::setMoreMovesProvider(nullptr); }
};

class RecordingLevelDelegate : public LevelModelDelegate
{
public:
    void didReachGoal() override { calls.push_back("goal"); }
    void didReachLimit() override { calls.push_back("limit"); }
    // One entry per call in the order received, so a single comparison checks order, repetition
    // and absence.
    std::vector<std::string> calls;
};

// No row or column starts with three equal types side by side. The last string is row 0, so
// swapping (1, 1) with (1, 0) turns "10121" into "11121" and "01012" into "00012": two runs of
// three from one move.
const BoardRows kBoard = {
    "34343",
    "43434",
    "01012",
    "10121",
};

// A level file around the board, with the given "level" members.
Value levelFile(const std::string& levelMembers, const BoardRows& rows = kBoard)
{
    // The members are pasted between braces as they are, so they must be comma-separated pairs
    // without braces of their own. The board goes beside "level" at the root, not inside it.
    Value root = korvane::test::parseJson("{\"level\": {" + levelMembers + "}}");
    root["board"] = BoardText::boardSection(rows);
    return root;
}

// The engine sized to the board, a level read from the file, its pieces placed from the rows and
// refills scripted.
class LevelFixture
{
public:
    // Pass the same rows that went into the level file: they give the definition its size, which
    // is set before the source and the level are created, and the pieces that are placed at the
    // end.
    explicit LevelFixture(const Value& root, const BoardRows& rows = kBoard)
    {
        GameDefinition* definition = engine.definition();
        definition->setWidth(BoardText::width(rows));
        definition->setHeight(BoardText::height(rows));
        source.reset(CollapseServiceLocator::getInstance()->getCollapseFactory()->createLevelDataSource(root));
        // The level receives a plain pointer to the source. The member order keeps that pointer
        // valid, since level is declared after source and so is destroyed before it.
        level.reset(CollapseServiceLocator::getInstance()->getCollapseFactory()->createLevelDataModel(source.get()));
        level->setDelegate(&delegate);
        place(rows);
    }

    // This body runs before any member is destroyed, so the events are cleared while the level,
    // its board and the engine still exist.
    ~LevelFixture()
    {
        for (const auto& delta : deltas)
            for (CollapseDelta* step : delta->getCollapses())
                for (const auto& event : step->getEvents())
                    event->clear();
    }

    void place(const BoardRows& rows)
    {
        std::shared_ptr<BoardDataModel> board = level->getBoardModel();
        BoardText::placePieces(*board->getState(), rows);
        // The refill types 5 to 8 don't occur in kBoard, so a refilled piece can't extend a run of
        // the pieces placed at the start.
        board->setNewPieceFiller(std::make_shared<korvane::test::ScriptedFiller>(board.get(), std::vector<int>{5, 6, 7, 8}));
    }

    // The play needs its board model before the delta is computed. The delta is also stored in
    // deltas, because the destructor walks that list to clear the events; a play run around this
    // method would miss that step.
    std::shared_ptr<BoardDelta> play(std::shared_ptr<Play> play)
    {
        play->setModel(level->getBoardModel().get());
        deltas.push_back(level->getBoardModel()->boardDeltaForPlay(play));
        return deltas.back();
    }

    // Declared first so that it exists before the constructor body asks for the definition and the
    // factory, and is destroyed last.
    korvane::test::ScenarioEngine engine;
    std::unique_ptr<LevelDataSource> source;
    std::unique_ptr<LevelDataModel> level;
    RecordingLevelDelegate delegate;
    std::vector<std::shared_ptr<BoardDelta>> deltas;
};

// Members without outer braces, as levelFile expects. The 20 moves are the base to which the
// MoreMoves number is added: 25 with 5, 20 with 0.
const char* kScoreLevel = R"("type-count": 5, "allow-bonus": 1.0,
    "goal": {"type": "just-score", "star-thresholds": [1000, 2000, 3000]},
    "limit": {"type": "moves", "move-count": 20})";

// Records the type of each destroyed piece it is told about. RemovePiece serves here as the event
// of a booster, while a later test runs one directly as a play.
class CountingBooster : public Booster
{
public:
    CountingBooster() : Booster(false) {}
    std::shared_ptr<BoardEvent> triggerEvent() override { return std::make_shared<RemovePiece>(Point(0, 0)); }
    void notifyPieceDestroyed(const Piece* piece) override { types.push_back(piece->getType()); }
    std::vector<int> types;
};

} // namespace

// The file gives 20 moves and the provider 5, so the level starts at 25 and two decrements leave
// 23. Reset must return to 25, not to the 20 of the file, and must clear the score of 500.
TEST(LevelDataModelTest, movesOfTheFileGainTheRemoteMoreMovesAndResetRestoresThem)
{
    MoreMoves more(5);
    LevelFixture fixture(levelFile(kScoreLevel));
    LevelLimit* limit = fixture.level->getLimit();
    ASSERT_NE(nullptr, limit);
    EXPECT_EQ(25, limit->limitRemaining());
    fixture.level->decrementRemainingMoves();
    fixture.level->decrementRemainingMoves();
    EXPECT_EQ(23, fixture.level->getLimit()->limitRemaining());
    fixture.level->addScore(500);

    fixture.level->reset();
    // Limit, board and bar are fetched again after the reset, so the checks don't rely on pointers
    // taken before it. The board must also point back to this level.
    EXPECT_EQ(25, fixture.level->getLimit()->limitRemaining());
    EXPECT_EQ(0, fixture.level->getScore());
    ASSERT_NE(nullptr, fixture.level->getBoardModel());
    EXPECT_EQ(fixture.level.get(), fixture.level->getBoardModel()->getLevelModel());
    EXPECT_NE(nullptr, fixture.level->getBoosterBar());
}

TEST(LevelDataModelTest, levelFileFieldsAreReadIntoTheSource)
{
    LevelFixture fixture(levelFile(kScoreLevel));
    EXPECT_EQ(5, fixture.source->getTypeCount());
    EXPECT_FLOAT_EQ(1.0f, fixture.source->getAllowBonus());
    EXPECT_EQ("just-score", fixture.source->getGoal()->getType());
    EXPECT_EQ("moves", fixture.source->getLimitValue().at("type").asString());
    ASSERT_NE(nullptr, fixture.source->getBoardSource());
    // Level source and board source must share one goal object; with two copies, progress counted
    // on one would not show on the other.
    EXPECT_EQ(fixture.source->getGoal(), fixture.source->getBoardSource()->getGoal());
}

// With a single move and a top threshold of 90, one swap that makes two runs of three both uses up
// the limit and scores enough for the goal. The delegate therefore gets both calls from one play,
// which makes their order visible.
TEST(LevelDataModelTest, playUsingTheLastMoveReachesTheLimitDuringThePassAndTheGoalAfterIt)
{
    MoreMoves none(0);
    LevelFixture fixture(levelFile(R"("type-count": 5,
        "goal": {"type": "just-score", "star-thresholds": [50, 60, 90]},
        "limit": {"type": "moves", "move-count": 1})"));

    fixture.play(std::make_shared<Swap>(Point(1, 1), Point(1, 0)));

    // Both were told inside the model pass, before any replay, the limit first.
    EXPECT_EQ(std::vector<std::string>({"limit", "goal"}), fixture.delegate.calls);
    EXPECT_EQ(0, fixture.level->getLimit()->limitRemaining());
    EXPECT_TRUE(fixture.level->getLimit()->isReached());
    EXPECT_GE(fixture.level->getScore(), 90);
}

// The swap exchanges the last two pieces of the top row, turning "34343" into "34334". That lines
// up no three equal pieces, so the 20 moves stay and the delegate hears nothing.
TEST(LevelDataModelTest, swapThatMadeNothingUsesNoMoveAndTestsNoGoal)
{
    MoreMoves none(0);
    LevelFixture fixture(levelFile(kScoreLevel));
    fixture.play(std::make_shared<Swap>(Point(3, 3), Point(4, 3)));
    EXPECT_EQ(20, fixture.level->getLimit()->limitRemaining());
    EXPECT_TRUE(fixture.delegate.calls.empty());
}

TEST(LevelDataModelTest, levelWhoseLimitIsNotMovesHasNoLimitAndCountsNoMoves)
{
    // The move count of 1 would run out on the first play if it were counted despite the "time"
    // type. The thresholds start at 100000 to keep the goal from being reached and adding a call
    // of its own.
    LevelFixture fixture(levelFile(R"("type-count": 5,
        "goal": {"type": "just-score", "star-thresholds": [100000, 200000, 300000]},
        "limit": {"type": "time", "move-count": 1})"));
    EXPECT_EQ(nullptr, fixture.level->getLimit());

    fixture.play(std::make_shared<Swap>(Point(1, 1), Point(1, 0)));
    // Both calls must cope with a null limit, as must the printout, which writes "none" in its
    // place.
    fixture.level->decrementRemainingMoves();
    fixture.level->addMoves(3);
    EXPECT_TRUE(fixture.delegate.calls.empty());

    std::ostringstream out;
    out << fixture.level.get();
    EXPECT_NE(std::string::npos, out.str().find("LIMIT :  none\n"));
}

// A change of zero is still announced. The second change arrives through an AddMovesEvent, which
// reaches the level by way of its board model, so callback and dispatcher each hear of both: 20 +
// 0 + 4 = 24.
TEST(LevelDataModelTest, addMovesOfZeroStillTellsTheLimitCallbackAndPostsTheEvent)
{
    MoreMoves none(0);
    LevelFixture fixture(levelFile(kScoreLevel));
    std::vector<int> changes;
    fixture.level->getLimit()->setLimitChangedCallback([&changes](int change) { changes.push_back(change); });
    int posted = 0;
    korvane::utility::CallbackList owner;
    auto listener = std::make_shared<korvane::utility::EventListenerCallback>(
        owner.createReusable(std::function<void(const std::string&, const Value&)>(
            [&posted](const std::string&, const Value&) { ++posted; })));
    korvane::utility::EventDispatcher::getInstance()->addListener(listener, LevelDataModel::kEventKeyAddMoves);

    fixture.level->addMoves(0);
    auto addMoves = std::make_shared<AddMovesEvent>(Point(0, 0), 4);
    addMoves->setModel(fixture.level->getBoardModel().get());
    addMoves->doEvent();
    // The dispatcher is a shared instance, and the callback refers to the local counter, so the
    // listener has to be removed before the test returns.
    korvane::utility::EventDispatcher::getInstance()->removeListener(listener);

    EXPECT_EQ(std::vector<int>({0, 4}), changes);
    EXPECT_EQ(2, posted);
    EXPECT_EQ(24, fixture.level->getLimit()->limitRemaining());
    EXPECT_EQ("EventKeyAddMoves", LevelDataModel::kEventKeyAddMoves);
}

// The progress text of the limit begins with a space, which is why two spaces follow "LIMIT :" in
// the level printout. The goal line shows the first threshold, 1000, even though 1500 points have
// already passed it.
TEST(LevelDataModelTest, printoutsOfLimitAndLevel)
{
    MovesLimit seven(7);
    EXPECT_EQ(" Moves Remaining : 7", seven.limitProgress());
    EXPECT_EQ("7", seven.formattedLimitRemaining());
    std::ostringstream limitOut;
    limitOut << seven;
    EXPECT_EQ(" Moves Remaining : 7", limitOut.str());

    MoreMoves none(0);
    LevelFixture fixture(levelFile(kScoreLevel));
    fixture.level->addScore(1500);
    std::ostringstream out;
    out << fixture.level.get();
    EXPECT_EQ("SCORE : 1500\nLIMIT :  Moves Remaining : 20\nGOAL  : 1500 / 1000  (POINTS)\n", out.str());
    EXPECT_EQ(1, fixture.level->getStarsAchieved());
}

// Goes from 1 to 0, where the limit is reached, then up by 2. Reset returns to the 1 given at
// construction and drops the added moves.
TEST(LevelDataModelTest, movesLimitCountsDownAndUp)
{
    MovesLimit limit(1);
    EXPECT_FALSE(limit.isReached());
    EXPECT_TRUE(limit.decrementLimit());
    EXPECT_TRUE(limit.isReached());
    EXPECT_TRUE(limit.addLimit(2));
    EXPECT_EQ(2, limit.limitRemaining());
    limit.reset();
    EXPECT_EQ(1, limit.limitRemaining());
}

// An unknown type still yields a goal object that keeps its type string, so callers get no null. A
// score of 100 passes all three thresholds, yet it earns no star and completes nothing.
TEST(LevelDataModelTest, unknownGoalTypeIsNeverCompleteAndEarnsNoStar)
{
    LevelFixture fixture(levelFile(R"("type-count": 5,
        "goal": {"type": "collect-the-stars", "star-thresholds": [1, 2, 3]},
        "limit": {"type": "moves", "move-count": 5})"));
    std::shared_ptr<LevelGoal> goal = fixture.source->getGoal();
    ASSERT_NE(nullptr, goal);
    EXPECT_EQ("collect-the-stars", goal->getType());
    fixture.level->addScore(100);
    fixture.level->notifyPowerupLaunched("stinger");
    EXPECT_FALSE(fixture.level->checkGoal());
    EXPECT_EQ(0, fixture.level->getStarsAchieved());
    EXPECT_TRUE(fixture.delegate.calls.empty());
}

// One notification to the level serves both receivers: the booster records type 2, and the goal's
// amount for type 2 falls from 1 to 0. checkGoal then succeeds and the delegate has exactly one
// call.
TEST(LevelDataModelTest, destroyedPiecesReachTheBoosterBarBeforeTheGoal)
{
    LevelFixture fixture(levelFile(R"("type-count": 5,
        "goal": {"type": "piece-collection", "collection-amounts": {"2": 1}},
        "limit": {"type": "moves", "move-count": 5})"));
    auto booster = std::make_shared<CountingBooster>();
    fixture.level->getBoosterBar()->addBooster(booster);
    Piece two(2);
    fixture.level->notifyPieceDestroyed(&two);
    EXPECT_EQ(std::vector<int>({2}), booster->types);
    EXPECT_TRUE(fixture.level->checkGoal());
    EXPECT_EQ(std::vector<std::string>({"goal"}), fixture.delegate.calls);
}

TEST(LevelDataModelTest, boosterBarPositionsOutsideTheBarGiveNoBooster)
{
    BoosterBarDataModel empty;
    EXPECT_EQ(nullptr, empty.boosterAtPosition(0));
    empty.finish();
    Piece piece(1);
    empty.notifyPieceDestroyed(&piece);

    auto booster = std::make_shared<CountingBooster>();
    // Position 1 lies inside the bar but its slot is null, while -1 and 2 lie outside; all three
    // answer null. Notifying and finishing must step over the null slot and still reach the
    // booster.
    BoosterBarDataModel bar({booster, nullptr});
    EXPECT_EQ(booster, bar.boosterAtPosition(0));
    EXPECT_EQ(nullptr, bar.boosterAtPosition(1));
    EXPECT_EQ(nullptr, bar.boosterAtPosition(-1));
    EXPECT_EQ(nullptr, bar.boosterAtPosition(2));
    bar.notifyPieceDestroyed(&piece);
    bar.finish();
    EXPECT_TRUE(booster->isFinished());
    EXPECT_EQ(std::vector<int>({1}), booster->types);
}

TEST(LevelDataModelTest, cellPlaysAndBoosterPlaysUseMovesAsTheirKindSays)
{
    MoreMoves none(0);
    LevelFixture fixture(levelFile(kScoreLevel));

    // Fetched before the play, because afterwards the cell may hold a different piece. The held
    // pointer lets the test check the piece that was removed.
    auto removed = fixture.level->getBoardModel()->getState()->pieceAt(Point(0, 0));
    auto remove = std::make_shared<RemovePiece>(Point(0, 0));
    auto delta = fixture.play(remove);
    ASSERT_NE(nullptr, delta);
    ASSERT_FALSE(delta->getCollapses().empty());
    // The first step holds the play and the launch at its cell.
    const auto& events = delta->getCollapses().front()->getEvents();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(&LaunchEvent::s_type, events[1]->getEventType());
    EXPECT_EQ(Point(0, 0), events[1]->getLocation());
    EXPECT_TRUE(removed->isDestroyed());
    EXPECT_EQ(20, fixture.level->getLimit()->limitRemaining());

    // Of the three plays only this one costs a move, 20 to 19. Removing a piece and playing this
    // booster leave the count as it was.
    fixture.play(std::make_shared<LaunchPowerupManually>(Point(1, 1), std::vector<Point>{Point(2, 2)}));
    EXPECT_EQ(19, fixture.level->getLimit()->limitRemaining());

    auto booster = std::make_shared<CountingBooster>();
    auto boosterPlay = std::make_shared<BoosterPlay>(booster.get());
    EXPECT_TRUE(boosterPlay->canPlay());
    EXPECT_EQ("BoosterPlay", boosterPlay->getDescription());
    fixture.play(boosterPlay);
    EXPECT_EQ(19, fixture.level->getLimit()->limitRemaining());

    EXPECT_EQ("RemovePiece", RemovePiece(Point(0, 0)).getDescription());
    EXPECT_EQ("LaunchPowerupManually", LaunchPowerupManually(Point(0, 0), {}).getDescription());
}
