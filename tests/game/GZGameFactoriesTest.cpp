// The game's factories and assigners installed in the engine: which shape leaves which powerup,
// which swaps combine, how the board starts and what falls in.
#include "collapse/DataModels/Board/KVBoardDataSource.h"
#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/DataModels/Board/KVPieceDescription.h"
#include "collapse/KVAddPowerupEvent.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVGameDefinition.h"
#include "collapse/KVLinearPowerup.h"
#include "collapse/KVMatch.h"
#include "collapse/KVNewPiece.h"
#include "collapse/KVPieceMovement.h"
#include "collapse/KVShape.h"
#include "collapse/KVStagedBoxerPowerup.h"
#include "collapse/KVSwap.h"
#include "collapse/KVTriggerColorBombPowerupEvent.h"
#include "collapse/KVTriggerFatLinearPowerupEvent.h"
#include "game/GZBoardInitializer.h"
#include "game/GZCellUtility.h"
#include "game/GZCollapseFactory.h"
#include "game/GZGameHistory.h"
#include "game/GZLevelDataSource.h"
#include "game/GZMatchFactory.h"
#include "game/GZNewPieceFiller.h"
#include "game/GZPieceFactory.h"
#include "game/GZPowerSwapAssigner.h"
#include "game/GZPowerupSwapConfigurator.h"
#include "tests/collapse/KVBoardScenario.h"
#include "tests/game/GZGameBoardScenario.h"
#include "tests/support/KVAssertGuard.h"
#include "tests/support/KVLogCapture.h"
#include "userinterface/KVUserInterfaceState.h"

#include <gtest/gtest.h>

#include <set>

namespace korvane::test {
namespace {

using collapse::Point;

// Each distinct event once: a wave lists its events and they also hang below their parents.
void collect(const collapse::BoardEvent::EventList& events, collapse::BoardEvent::EventList& out,
             std::set<const collapse::BoardEvent*>& seen)
{
    for (const auto& event : events)
    {
        if (!seen.insert(event.get()).second)
            continue;
        out.push_back(event);
        collect(event->getChildren(), out, seen);
    }
}

collapse::BoardEvent::EventList allEvents(const collapse::BoardDelta& delta)
{
    collapse::BoardEvent::EventList out;
    std::set<const collapse::BoardEvent*> seen;
    for (collapse::CollapseDelta* step : delta.getCollapses())
        collect(step->getEvents(), out, seen);
    return out;
}

template <class Event>
std::vector<std::shared_ptr<Event>> eventsOf(const collapse::BoardDelta& delta)
{
    std::vector<std::shared_ptr<Event>> found;
    for (const auto& event : allEvents(delta))
    {
        if (auto typed = std::dynamic_pointer_cast<Event>(event))
            found.push_back(typed);
    }
    return found;
}

class GameFactoriesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useGameBoardDefinitions();
        if (collapse::CollapseServiceLocator::peekInstance() != nullptr)
            collapse::CollapseServiceLocator::destroy();
        collapse::CollapseServiceLocator::init(new glazons::CollapseFactory(), new glazons::MatchFactory(),
                                               new glazons::PowerupSwapConfigurator(), new glazons::PieceFactory(),
                                               new glazons::CellUtility(), nullptr, &history);
        userinterface::UserInterfaceState::getInstance()->getCurrentLevel() = level::LevelId();
        // The engine's resources need an economy these tests do not start: checks throw from here on.
        throwing = std::make_unique<AssertThrowingScope>();
        // The counters live in the data store and outlast one history object.
        threeMatchesBefore = history.get3Matches();
    }

    int threeMatches() { return history.get3Matches() - threeMatchesBefore; }

    void TearDown() override
    {
        for (const auto& delta : deltas)
        {
            for (collapse::CollapseDelta* step : delta->getCollapses())
            {
                for (const auto& event : step->getEvents())
                    event->clear();
            }
        }
        deltas.clear();
        plays.clear();
        model.reset();
        source.reset();
        throwing.reset();
        userinterface::UserInterfaceState::getInstance()->getCurrentLevel() = level::LevelId();
        collapse::CollapseServiceLocator::destroy();
    }

    collapse::MatchGameDefinition* matchDefinition() const
    {
        return collapse::CollapseServiceLocator::getInstance()->getMatchFactory()->getMatchGameDefinition();
    }

    collapse::GameDefinition* definition() const
    {
        return collapse::CollapseServiceLocator::getInstance()->getGameDefinition();
    }

    void build(const BoardRows& rows, float bonus = 1.0f)
    {
        definition()->setWidth(BoardText::width(rows));
        definition()->setHeight(BoardText::height(rows));
        source = std::make_unique<collapse::BoardDataSource>(BoardText::boardSection(rows), definition(), nullptr, 5,
                                                             bonus);
        auto built = collapse::CollapseServiceLocator::getInstance()->getCollapseFactory()->createBoardDataModel(
            source.get());
        model = std::dynamic_pointer_cast<glazons::BoardDataModel>(built);
        ASSERT_TRUE(model);
        model->setDelegate(&delegate);
        BoardText::placePieces(*model->getState(), rows);
        auto state = model->getState();
        for (int y = 0; y < state->getHeight(); ++y)
        {
            for (int x = 0; x < state->getWidth(); ++x)
            {
                if (auto piece = state->pieceAt(Point(x, y)))
                    state->setPieceAt(std::make_shared<glazons::Piece>(piece->getType()), Point(x, y));
            }
        }
        // Refills that can never line up with anything.
        std::vector<int> distinct;
        for (int type = 10; type < 90; ++type)
            distinct.push_back(type);
        model->setNewPieceFiller(std::make_shared<GameScriptedFiller>(model.get(), distinct));
    }

    std::shared_ptr<collapse::BoardDelta> play(std::shared_ptr<collapse::Play> play)
    {
        play->setModel(model.get());
        plays.push_back(play);
        deltas.push_back(model->boardDeltaForPlay(play));
        return deltas.back();
    }

    std::shared_ptr<collapse::BoardDelta> swap(Point from, Point to)
    {
        return play(std::make_shared<collapse::Swap>(from, to));
    }

    std::shared_ptr<collapse::BoardDelta> launchAt(Point at)
    {
        return play(std::make_shared<ScriptedPlay>(
            collapse::BoardEvent::EventList{std::make_shared<collapse::LaunchEvent>(at)}));
    }

    glazons::GameHistory history;
    int threeMatchesBefore = 0;
    std::unique_ptr<AssertThrowingScope> throwing;
    std::unique_ptr<collapse::BoardDataSource> source;
    std::shared_ptr<glazons::BoardDataModel> model;
    RecordingDelegate delegate;
    std::vector<std::shared_ptr<collapse::Play>> plays;
    std::vector<std::shared_ptr<collapse::BoardDelta>> deltas;
};

TEST_F(GameFactoriesTest, swapMakingARightTLeavesATwoStageBoxerAtTheSwappedCell)
{
    build({"21322",   // y=3: the 1 at (1,3) is swapped down
           "12134",   // y=2: the bar of the T
           "31423",   // y=1: its stem
           "41534"}); // y=0
    auto delta = swap(Point(1, 3), Point(1, 2));
    auto added = eventsOf<collapse::AddPowerupEvent>(*delta);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->getLocation(), Point(1, 2));
    auto boxer = std::dynamic_pointer_cast<collapse::StagedBoxerPowerup>(added[0]->getPowerup());
    ASSERT_TRUE(boxer);
    EXPECT_EQ(boxer->getStageCount(), 2);
    // The rest of the T is launched: the boxer falls to the bottom of its column.
    ASSERT_TRUE(model->getState()->pieceAt(Point(1, 0)));
    EXPECT_EQ(model->getState()->pieceAt(Point(1, 0))->getPowerup(), added[0]->getPowerup());
    EXPECT_EQ(threeMatches(), 0);
}

TEST_F(GameFactoriesTest, swapMakingALineOfFourTurnsItsLinePowerupAlongTheSwap)
{
    build({"2343",   // y=2
           "3414",   // y=1: the 1 at (2,1) is swapped down into the row
           "1121"}); // y=0
    auto delta = swap(Point(2, 1), Point(2, 0));
    auto added = eventsOf<collapse::AddPowerupEvent>(*delta);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->getLocation(), Point(2, 0));
    auto line = std::dynamic_pointer_cast<collapse::LinearPowerup>(added[0]->getPowerup());
    ASSERT_TRUE(line);
    const std::vector<Point> halves = definition()->getGeometry()->getHalfDirections();
    ASSERT_LT(line->getRotation(), halves.size());
    EXPECT_EQ(halves[line->getRotation()].x, 0) << "a vertical swap gives a vertical line";
}

TEST_F(GameFactoriesTest, fallingLineOfFourGetsItsLinePowerupAtARandomCellWithDirectionZero)
{
    std::set<int> cells;
    for (int run = 0; run < 12; ++run)
    {
        TearDown();
        SetUp();
        build({"2332",   // y=3
               "4143",   // y=2: this 1 falls into the row
               "1511",   // y=1: the 5 is launched
               "2234"}); // y=0
        auto delta = launchAt(Point(1, 1));
        auto added = eventsOf<collapse::AddPowerupEvent>(*delta);
        ASSERT_EQ(added.size(), 1u) << "run " << run;
        auto line = std::dynamic_pointer_cast<collapse::LinearPowerup>(added[0]->getPowerup());
        ASSERT_TRUE(line);
        EXPECT_EQ(line->getRotation(), 0u);
        EXPECT_EQ(added[0]->getLocation().y, 1);
        cells.insert(added[0]->getLocation().x);
    }
    // A fixed cell would show up as one x in a dozen runs.
    EXPECT_GT(cells.size(), 1u);
}

TEST_F(GameFactoriesTest, lineOfThreeOverlappingAnEarlierMatchGivesNoPowerupAndNoCount)
{
    build({"213",   // y=3
           "314",   // y=2
           "151",   // y=1: the 5 is launched and the column's 1s make a plus
           "213"}); // y=0
    auto delta = launchAt(Point(1, 1));
    EXPECT_TRUE(eventsOf<collapse::AddPowerupEvent>(*delta).empty());
    int overlapping = 0;
    int lines = 0;
    for (const auto& match : eventsOf<collapse::Match>(*delta))
    {
        EXPECT_EQ(match->getShape()->getName(), "3-in-a-row");
        ++lines;
        overlapping += match->getOverlapsEarlierMatch() ? 1 : 0;
    }
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(overlapping, 1);
    // Only the first of the two lines counts.
    EXPECT_EQ(threeMatches(), 1);
}

TEST_F(GameFactoriesTest, plainLineOfThreeCountsOnceInTheHistory)
{
    build({"234",   // y=2
           "113",   // y=1: the 1 from (2,0) is swapped up
           "421"}); // y=0
    swap(Point(2, 0), Point(2, 1));
    EXPECT_TRUE(eventsOf<collapse::AddPowerupEvent>(*deltas.back()).empty());
    EXPECT_EQ(threeMatches(), 1);
}

TEST_F(GameFactoriesTest, colourBombSwappedWithAPlainPieceTriggersOnThePlainColourInEitherOrder)
{
    for (bool bombFirst : {true, false})
    {
        auto bomb = std::make_shared<glazons::Piece>(4);
        bomb->setPowerup(std::make_shared<collapse::ColorBombPowerup>());
        bomb->setLocation(Point(0, 0));
        auto plain = std::make_shared<glazons::Piece>(2);
        plain->setLocation(Point(1, 0));
        glazons::PowerSwapAssigner assigner;
        auto event = bombFirst ? assigner.getEvent(bomb, plain) : assigner.getEvent(plain, bomb);
        auto trigger = std::dynamic_pointer_cast<collapse::TriggerColorBombPowerupEvent>(event);
        ASSERT_TRUE(trigger) << "bomb first " << bombFirst;
        EXPECT_EQ(trigger->getPieceType(), 2);
        EXPECT_EQ(trigger->getLocation(), Point(1, 0));
        EXPECT_TRUE(bomb->getPowerup()->isUsed());
    }
}

TEST_F(GameFactoriesTest, colourBombSwapOnTheBoardClearsThePlainColourInEitherOrder)
{
    for (bool bombMoves : {true, false})
    {
        TearDown();
        SetUp();
        build({"2324",   // y=2
               "3132",   // y=1
               "4243"}); // y=0
        model->getState()->pieceAt(Point(1, 1))->setPowerup(std::make_shared<collapse::ColorBombPowerup>());
        auto delta = bombMoves ? swap(Point(1, 1), Point(1, 2)) : swap(Point(1, 2), Point(1, 1));
        auto triggers = eventsOf<collapse::TriggerColorBombPowerupEvent>(*delta);
        ASSERT_EQ(triggers.size(), 1u) << "bomb moves " << bombMoves;
        EXPECT_EQ(triggers[0]->getPieceType(), 3);
        // Every piece of colour 3 is gone; the refills are all of other colours.
        auto state = model->getState();
        for (int y = 0; y < state->getHeight(); ++y)
        {
            for (int x = 0; x < state->getWidth(); ++x)
            {
                auto piece = state->pieceAt(Point(x, y));
                EXPECT_TRUE(!piece || piece->getType() != 3) << x << "," << y;
            }
        }
    }
}

TEST_F(GameFactoriesTest, swapTableCombinesPowerupPairsInBothOrdersAndNothingElse)
{
    auto with = [](std::shared_ptr<collapse::Powerup> powerup, Point at) {
        auto piece = std::make_shared<glazons::Piece>(1);
        piece->setPowerup(std::move(powerup));
        piece->setLocation(at);
        return piece;
    };
    glazons::PowerSwapAssigner assigner;
    auto line = with(std::make_shared<collapse::LinearPowerup>(0u), Point(0, 0));
    auto boxer = with(std::make_shared<collapse::StagedBoxerPowerup>(2), Point(1, 0));
    auto plain = with(nullptr, Point(2, 0));
    auto other = with(nullptr, Point(3, 0));
    EXPECT_TRUE(std::dynamic_pointer_cast<collapse::TriggerFatLinearPowerupEvent>(assigner.getEvent(line, boxer)));
    EXPECT_TRUE(std::dynamic_pointer_cast<collapse::TriggerFatLinearPowerupEvent>(assigner.getEvent(boxer, line)));
    EXPECT_FALSE(assigner.getEvent(boxer, plain));
    EXPECT_FALSE(assigner.getEvent(plain, other));
    EXPECT_FALSE(assigner.getEvent(nullptr, plain));
    // Three pairs of one kind, three pairs registered in both orders.
    EXPECT_EQ(glazons::PowerupSwapConfigurator().size(), 9u);
}

TEST_F(GameFactoriesTest, factoriesBuildTheGamesPiecesPowerupsAndBoard)
{
    glazons::PieceFactory pieces;
    EXPECT_TRUE(std::dynamic_pointer_cast<glazons::DinoPiece>(
        pieces.createPiece(describePiece({{"dino", 1}, {"climber", 1}}), 2)));
    EXPECT_TRUE(std::dynamic_pointer_cast<glazons::ClimberPiece>(pieces.createPiece(describePiece({{"climber", 1}}), 2)));
    auto plain = pieces.createPiece(describePiece({{"magic", 1}}), 2);
    EXPECT_TRUE(std::dynamic_pointer_cast<glazons::Piece>(plain) && !std::dynamic_pointer_cast<glazons::DinoPiece>(plain));
    EXPECT_EQ(pieces.createPiece(4)->getType(), 4);

    glazons::CollapseFactory factory;
    auto boxer = std::dynamic_pointer_cast<collapse::StagedBoxerPowerup>(factory.createPowerupForString("boxer", 3));
    ASSERT_TRUE(boxer);
    EXPECT_EQ(boxer->getStageCount(), 2);
    EXPECT_TRUE(std::dynamic_pointer_cast<collapse::ColorBombPowerup>(factory.createPowerupForString("color-bomb", 0)));
    std::unique_ptr<collapse::GameDefinition> game(factory.createGameDefinition());
    EXPECT_EQ(game->getWidth(), 9);
    EXPECT_EQ(game->getHeight(), 9);
    EXPECT_EQ(game->getTypeCount(), 7);
    EXPECT_EQ(game->getCellAtrributeCountMultiplier(collapse::Cell::kCellAttributeBear), 3);
    EXPECT_EQ(game->getCellAtrributeCountMultiplier(collapse::Cell::kCellAttributeLadybug), 5);

    glazons::CellUtility cells;
    const std::vector<Point> offsets = {Point(0, 0), Point(-1, 0), Point(1, 1), Point(0, -1), Point(1, -1)};
    EXPECT_EQ(cells.getBearAdjacents(offsets), (std::vector<Point>{Point(0, 0), Point(-1, 0), Point(0, -1)}));
    EXPECT_EQ(cells.getBearNeighborAdjacents(offsets), (std::vector<Point>{Point(0, 0), Point(1, 1)}));
}

TEST_F(GameFactoriesTest, levelDescriptorNamesTheBoosterBarInOrder)
{
    struct Case
    {
        const char* json;
        std::vector<int> ids;
    } cases[] = {
        {R"({"boosterbar1": 3, "boosterbar2": 5})", {3, 5}},
        {R"({"boosterbar2": 5})", {5}},
        {R"({"level": {}})", {}},
        {R"([1, 2])", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(glazons::LevelDataSource::boosterIdsFromLevelDescriptor(parseJson(c.json)), c.ids) << c.json;
}

TEST_F(GameFactoriesTest, fallingPiecesWithholdTheTutorialColourAndCarryBonusMovesAtTheLevelRate)
{
    build({"01", "23"}, 0.1f);
    glazons::NewPieceFiller filler(model.get());
    userinterface::UserInterfaceState::getInstance()->getCurrentLevel() = level::LevelId(0, 1);
    std::vector<collapse::PieceMovement> movements(44, collapse::PieceMovement(Point(0, 2), Point(0, 1), false, {}, {},
                                                                               Point::NULL_POINT));
    std::vector<collapse::PieceMovement*> pointers;
    for (auto& movement : movements)
        pointers.push_back(&movement);
    std::vector<collapse::NewPiece*> pieces = filler.fill(pointers);
    ASSERT_EQ(pieces.size(), 44u);
    std::vector<size_t> bonus;
    std::set<int> colours;
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        colours.insert(pieces[i]->piece->getType());
        if (pieces[i]->piece->hasBonusMoves())
            bonus.push_back(i);
        delete pieces[i];
    }
    EXPECT_EQ(colours.count(3), 0u);
    EXPECT_EQ(bonus, (std::vector<size_t>{10, 21, 32, 43}));
}

TEST_F(GameFactoriesTest, fillerThatTheBoardModelMakesForItselfDrawsEveryAllowedColour)
{
    // The engine's model makes its filler while it is being built, before it is the game's model.
    definition()->setWidth(2);
    definition()->setHeight(2);
    source = std::make_unique<collapse::BoardDataSource>(BoardText::boardSection({"..", ".."}), definition(), nullptr,
                                                         5, 0.0f);
    auto built = glazons::CollapseFactory().createBoardDataModel(source.get());
    ASSERT_TRUE(built && built->getNewPieceFiller());
    std::vector<collapse::PieceMovement> movements(200, collapse::PieceMovement(Point(0, 2), Point(0, 1), false, {},
                                                                                {}, Point::NULL_POINT));
    std::vector<collapse::PieceMovement*> pointers;
    for (auto& movement : movements)
        pointers.push_back(&movement);
    std::set<int> colours;
    for (collapse::NewPiece* piece : built->getNewPieceFiller()->fill(pointers))
    {
        colours.insert(piece->piece->getType());
        delete piece;
    }
    EXPECT_EQ(colours, (std::set<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(GameFactoriesTest, unconfiguredColoursFallBackToColourZero)
{
    build({"01", "23"}, 0.0f);
    // A bar that lists no colours still leaves the level's own; an empty list only comes from a
    // model whose colours were never set, which the filler and the start fill survive.
    auto bare = std::make_shared<glazons::BoardDataModel>(source.get(), matchDefinition(), definition());
    glazons::NewPieceFiller filler(bare.get());
    collapse::PieceMovement movement(Point(0, 2), Point(0, 1), false, {}, {}, Point::NULL_POINT);
    std::vector<collapse::NewPiece*> pieces = filler.fill({&movement});
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0]->piece->getType(), 0);
    EXPECT_FALSE(pieces[0]->piece->hasBonusMoves());
    delete pieces[0];
}

TEST_F(GameFactoriesTest, startFillLeavesNoMatchAndGivesUpOnABoardThatCannotStart)
{
    build({"....", "....", "....", "...."});
    glazons::BoardInitializer initializer(model);
    initializer.initialize();
    EXPECT_FALSE(model->anyMatch());
    EXPECT_TRUE(model->isViableStartState());

    // A single column of one allowed colour can never be viable: the bounded loop logs and keeps the fill.
    TearDown();
    SetUp();
    build({".", ".", "."});
    auto lone = std::make_shared<glazons::BoardDataModel>(source.get(), matchDefinition(), definition());
    LogCapture log;
    glazons::BoardInitializer stuck(lone);
    stuck.initialize();
    EXPECT_TRUE(log.contains("no viable start"));
    EXPECT_EQ(lone->getState()->pieceAt(Point(0, 0))->getType(), 0);
}

TEST_F(GameFactoriesTest, startFillStopsAtOnceWhenTheLevelsOwnPiecesAlreadyMatch)
{
    build({"...", "..."});
    // The bottom row is placed by the level in one colour: no fill or repair can break that line.
    auto fixedSource = std::make_unique<collapse::BoardDataSource>(
        parseJson(R"({"board-cells": {"0,0": {}, "1,0": {}, "2,0": {}, "0,1": {}, "1,1": {}, "2,1": {}},
                      "pieces": {"0,0": {"type": 1}, "1,0": {"type": 1}, "2,0": {"type": 1}}})"),
        definition(), nullptr, 5, 1.0f);
    auto fixed = std::make_shared<glazons::BoardDataModel>(fixedSource.get(), matchDefinition(), definition());
    LogCapture log;
    glazons::BoardInitializer initializer(fixed);
    initializer.initialize();
    EXPECT_TRUE(log.contains("pieces match at (0, 0), which no fill changes")) << "the first fill is kept";
    EXPECT_FALSE(log.contains("after 200 fills"));
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(fixed->getState()->pieceAt(Point(x, 0))->getType(), 1);
}

} // namespace
} // namespace korvane::test
