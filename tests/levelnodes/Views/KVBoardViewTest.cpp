/*
 * Drives the board view with a host that supplies touches and frame time, and compares what it
 * shows with the scenario's model. Loading a level through the controller builds the tiles and
 * piece nodes; swaps and movements then animate, update the index of nodes by location and run a
 * callback once enough time has passed. The presenter records the board events it receives, which
 * tells an accepted swap from a refused one.
 */
#include "levelnodes/Views/KVBoardView.h"

#include "collapse/DataModels/Board/KVBoardDataSource.h"
#include "collapse/DataModels/KVLevelDataModel.h"
#include "collapse/DataModels/KVLevelDataSource.h"
#include "collapse/KVBoardInitializer.h"
#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVLinearPowerup.h"
#include "collapse/KVNewPiece.h"
#include "collapse/KVPieceMovement.h"
#include "collapse/KVResources.h"
#include "collapse/KVSecretAgentPowerup.h"
#include "collapse/KVSwap.h"
#include "economy/ResourceStorage/KVResource.h"
#include "platform/stage/ClippingNode.h"
#include "tests/levelnodes/KVLevelNodesFixture.h"
#include "tests/support/KVAssertGuard.h"
#include "tests/support/KVSmallLevelText.h"
#include "utility/KVAssertHandler.h"

#include <gtest/gtest.h>

using korvane::collapse::Piece;
using korvane::collapse::PieceMovement;
using korvane::collapse::Point;
using korvane::levelnodes::BoardView;
using korvane::levelnodes::PieceNode;
using korvane::test::BoardViewFixture;

namespace {

PieceMovement move(Point from, Point to) { return PieceMovement(from, to, false, {}, {}, Point::NULL_POINT); }

class BoardViewTest : public BoardViewFixture
{
protected:
    // Rows are written top first, so the last string is y = 0. The # leaves (0, 2) without a cell
    // and the dot leaves (2, 1) as a cell without a piece: 15 places give 14 tiles and 13 pieces.
    BoardViewTest() : BoardViewFixture({"#0123", "31.30", "23012"}) {}
};

} // namespace

TEST_F(BoardViewTest, boardHasOneTilePerUsedCellAndOneNodePerPieceInItsLayers)
{
    EXPECT_EQ(view->getBoardTiles().size(), 14u);
    EXPECT_FALSE(view->existsCell({0, 2}));
    EXPECT_EQ(view->getPieceNodes().size(), 13u);
    EXPECT_FALSE(view->existsPieceAtLocation({2, 1}));
    // The index key, the node's own location, the model's piece and the drawn position have to
    // agree after a load, since later lookups go by the key alone.
    for (const auto& entry : view->getPieceNodes())
    {
        EXPECT_EQ(entry.second->getBoardLocation(), entry.first);
        EXPECT_EQ(entry.second->getPiece(), scenario.piece(entry.first));
        EXPECT_EQ(entry.second->getParent(), view->getClippedPieceLayer());
        EXPECT_EQ(entry.second->getPosition(), view->boardTilePosition(entry.first));
    }
    EXPECT_EQ(view->getTileLayer()->getChildrenCount(), 14u);

    // The six layers, drawn by their z-orders.
    const std::vector<stage::Node*> drawn = view->getBoardLayer()->getChildren();
    const std::vector<stage::Node*> expected = {view->getLowerDecorationLayer(), view->getTileLayer(),
                                                view->getClippedPieceLayer(),   view->getUnclippedPieceLayer(),
                                                view->getUpperDecorationLayer(), view->getScramblingLayer()};
    EXPECT_EQ(drawn, expected);

    // After the reset the board refuses touches and the hints are off until the flow enables it.
    EXPECT_FALSE(view->getTouchHandler()->areTouchesEnabled());
    EXPECT_FALSE(view->getSuggestionsController()->isEnabled());
    // The same flick makes a swap in a later test once the UI is enabled, so the empty selection
    // list comes from the disabled touches.
    host.drag({60, 32}, {62.5f, 32});
    EXPECT_TRUE(view->selections.empty());
    view->enableUI();
    EXPECT_TRUE(view->getTouchHandler()->areTouchesEnabled());
    EXPECT_TRUE(view->getSuggestionsController()->isEnabled());
}

TEST_F(BoardViewTest, locationsWithoutAnEntryGiveNullOrNothing)
{
    EXPECT_EQ(view->getCell({0, 2}), nullptr);
    EXPECT_EQ(view->getPiece({2, 1}), nullptr);
    view->removePieceAtLocation({2, 1});
    EXPECT_EQ(view->getPieceNodes().size(), 13u);
    // The lookup that gave null above now throws: asking for a missing piece is a failed check
    // with null as its fallback. Use existsPieceAtLocation where a location may be empty.
    korvane::test::AssertThrowingScope throwing;
    EXPECT_THROW(view->getPiece({2, 1}), korvane::utility::AssertException);
}

TEST_F(BoardViewTest, shortFlickSwapsThroughTheDriverAndTapsAreIgnored)
{
    view->enableUI();
    host.tap(centre({1, 0}));
    EXPECT_EQ(view->selections, (std::vector<std::vector<Point>>{{{1, 0}}}));
    EXPECT_TRUE(presenter->events.empty());

    // 2.5 points from near the right edge of (0, 0) towards (1, 0).
    host.drag({60, 32}, {62.5f, 32});
    // The finger ends at x = 62.5, still inside the 64-point cell of (0, 0), so the target (1, 0)
    // follows from the direction of the drag and not from the cell under the finger.
    ASSERT_EQ(view->selections.size(), 2u);
    ASSERT_FALSE(presenter->events.empty());
    auto swap = std::dynamic_pointer_cast<korvane::collapse::Swap>(presenter->events.front());
    ASSERT_NE(swap, nullptr);
    EXPECT_EQ(swap->getFrom(), Point(0, 0));
    EXPECT_EQ(swap->getTo(), Point(1, 0));

    host.advance(2.0);
    EXPECT_EQ(view->swapsDone, 1);
    EXPECT_EQ(presenter->playsFinished, 1);
    EXPECT_TRUE(view->getTouchHandler()->areTouchesEnabled());
    // The view shows the board the model now holds.
    for (const auto& entry : view->getPieceNodes())
        EXPECT_EQ(entry.second->getPiece(), scenario.piece(entry.first)) << entry.first;
}

TEST_F(BoardViewTest, boardReenablesAfterASwapOnlyWhenTheFlowAllows)
{
    struct Case
    {
        bool goalReached;
        bool canEnable;
        bool enabledAfter;
    };
    // Touches come back only if the goal is not reached and the flow allows it. The second case
    // breaks the first condition, the third case the other.
    const Case cases[] = {{false, true, true}, {true, true, false}, {false, false, false}};
    for (const Case& c : cases)
    {
        // Loading switches touches and hints off, so a true result comes from the end of this swap
        // and is not left over from the case before. The goal and the permission are set
        // afterwards so that the load cannot undo them.
        view->getController()->loadLevel(scenario.model);
        if (c.goalReached)
            view->getController()->didReachGoal();
        view->setCanEnableUIOnFinish(c.canEnable);
        int done = 0;
        view->swapPieces({3, 0}, {4, 0}, [&] { ++done; });
        host.advance(2.0);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(view->getTouchHandler()->areTouchesEnabled(), c.enabledAfter)
            << "goal " << c.goalReached << " can enable " << c.canEnable;
        EXPECT_EQ(view->getSuggestionsController()->isEnabled(), c.enabledAfter);
    }
}

TEST_F(BoardViewTest, refusedSwapAnswersAtOnceAndLeavesTheBoardDisabled)
{
    // Touches start enabled so that the last check shows swapPoints itself switching them off. The
    // two points are three columns apart and so no neighbours; the callback runs within the call,
    // but enabling the board again is left to others.
    view->enableUI();
    int done = 0;
    view->getController()->swapPoints({0, 0}, {3, 0}, [&] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(presenter->events.empty());
    EXPECT_FALSE(view->getTouchHandler()->areTouchesEnabled());
}

TEST_F(BoardViewTest, emptyMovementListCompletesAtOnce)
{
    int done = 0;
    // No frame is advanced: with nothing to animate, the callback has to run inside the call, or a
    // caller waiting for it would hang.
    view->movePieces({}, [&] { ++done; });
    EXPECT_EQ(done, 1);
}

TEST_F(BoardViewTest, chainedMovementsReindexWhateverTheirOrder)
{
    // One move leaves (1, 1) and the other enters it. If the index were changed move by move,
    // handling X to Y first would overwrite the node that Y to Z still has to find. Both list
    // orders must give the same result.
    for (bool lowerFirst : {false, true})
    {
        view->getController()->loadLevel(scenario.model);
        // X (1, 2) to Y (1, 1) and Y to Z (2, 1), the empty cell.
        PieceNode* fromX = view->getPiece({1, 2});
        PieceNode* fromY = view->getPiece({1, 1});
        PieceMovement xy = move({1, 2}, {1, 1});
        PieceMovement yz = move({1, 1}, {2, 1});
        std::vector<PieceMovement*> list = lowerFirst ? std::vector<PieceMovement*>{&yz, &xy}
                                                      : std::vector<PieceMovement*>{&xy, &yz};
        int done = 0;
        view->movePieces(list, [&] { ++done; });
        EXPECT_EQ(done, 0);
        host.advance(1.0);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(view->getPiece({1, 1}), fromX) << "lower first " << lowerFirst;
        EXPECT_EQ(view->getPiece({2, 1}), fromY) << "lower first " << lowerFirst;
        EXPECT_FALSE(view->existsPieceAtLocation({1, 2})) << "lower first " << lowerFirst;
        EXPECT_EQ(fromX->getBoardLocation(), Point(1, 1));
        EXPECT_EQ(fromX->getPosition(), view->boardTilePosition({1, 1}));
    }
}

TEST_F(BoardViewTest, newPieceFallsFromAboveInsideTheClippingUnderGravity)
{
    // Five cells above the bottom row: 320 points at 5000 points/s², 0.358 s.
    auto piece = std::make_shared<Piece>(2);
    // The start lies above the three rows of the board and the target is the empty cell, so the
    // new node lands without displacing another.
    PieceMovement entering = move({2, 6}, {2, 1});
    korvane::collapse::NewPiece newPiece(piece, &entering);
    // Start and end are the same, so this entry has no distance to cover and must not hold back
    // the callback of the whole list.
    PieceMovement empty = move({2, 2}, {2, 2});
    std::vector<PieceMovement*> list = {&newPiece, &empty};
    int done = 0;
    view->movePieces(list, [&] { ++done; });
    // Until it lands, the new node is filed under its start location, although the board has no
    // cell there.
    PieceNode* node = view->getPiece({2, 6});
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getParent(), view->getClippedPieceLayer());
    EXPECT_EQ(node->getPiece(), piece);

    // The distance is 0.5 x 5000 x t²: 0.35 s cover 306.25 of the 320 points and 0.36 s would
    // cover 324, so the landing falls between these two steps.
    host.step(0.35);
    EXPECT_EQ(done, 0);
    host.step(0.01);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(view->getPiece({2, 1}), node);
    EXPECT_FALSE(view->existsPieceAtLocation({2, 6}));
}

TEST_F(BoardViewTest, nodesMoveBetweenLayersAndStayAlive)
{
    PieceNode* node = view->getPiece({1, 0});
    view->movePieceOutOfClippingNode(node);
    EXPECT_EQ(node->getParent(), view->getUnclippedPieceLayer());
    view->movePieceToClippingNode(node);
    EXPECT_EQ(node->getParent(), view->getClippedPieceLayer());
    PieceMovement away = move({1, 0}, {1, 1});
    PieceMovement nothing = move({2, 1}, {2, 0});
    // The start locations decide here: (1, 0) has a node, which changes layers, while (2, 1) has
    // none and is skipped. That leaves one child.
    view->movePiecesIntoScramblingNode({&away, &nothing});
    EXPECT_EQ(node->getParent(), view->getScramblingLayer());
    EXPECT_EQ(view->getScramblingLayer()->getChildrenCount(), 1u);
    host.step();
    // Changing layers alters the node's parent but not its key in the index.
    EXPECT_EQ(view->getPiece({1, 0}), node);

    // A new node takes over (1, 0) and the old one leaves the scrambling layer, so the old pointer
    // is not used after this call.
    view->moveSinglePiece(std::make_shared<Piece>(4), {1, 0});
    EXPECT_EQ(view->getPiece({1, 0})->getParent(), view->getUnclippedPieceLayer());
    EXPECT_EQ(view->getScramblingLayer()->getChildrenCount(), 0u);
}

namespace {

// A board whose level file fixes one piece and gives one cell that needs no piece; one other piece
// already carries a powerup. One location is left for a start-up booster.
class StartupBoosterTest : public BoardViewFixture
{
protected:
    StartupBoosterTest() : BoardViewFixture({"01", "23"}) {}

    // Only (0, 0) stays free: (0, 1) is fixed by the section, (1, 0) has the special cell and (1,
    // 1) gets a color bomb. Pieces and powerup are placed before loadLevel, so the view builds its
    // nodes from the finished state.
    void loadFixedBoard()
    {
        korvane::data::Value section = korvane::test::BoardText::boardSection(
            {"01", "23"}, korvane::test::parseJson(R"({"1,0":{"punk":1}})"));
        section["pieces"] = korvane::test::parseJson(R"({"0,1":{"type":0}})");
        source = std::make_unique<korvane::collapse::BoardDataSource>(section, scenario.engine.definition(), nullptr,
                                                                      5, 1.0f);
        // The model is built on a raw pointer, so the source is kept in a member and not in a
        // local variable.
        model = std::make_shared<korvane::collapse::MatchBoardModel>(
            source.get(), scenario.engine.matchFactory()->getMatchGameDefinition(), scenario.engine.definition());
        korvane::test::BoardText::placePieces(*model->getState(), {"01", "23"});
        model->getState()->pieceAt({1, 1})->setPowerup(std::make_shared<korvane::collapse::ColorBombPowerup>());
        view->getController()->loadLevel(model);
    }

    std::unique_ptr<korvane::collapse::BoardDataSource> source;
    std::shared_ptr<korvane::collapse::MatchBoardModel> model;
};

} // namespace

TEST_F(StartupBoosterTest, boosterLandsOnlyOnAPieceTheLevelLeavesFree)
{
    using korvane::collapse::Resources;
    struct Case
    {
        const korvane::economy::Resource* resource;
        const korvane::collapse::Powerup::Type* kind;
    };
    const Case cases[] = {
        {&Resources::s_linearStartupBooster, &korvane::collapse::LinearPowerup::s_type},
        {&Resources::s_secretAgentStartupBooster, &korvane::collapse::SecretAgentPowerup::s_type},
        {&Resources::s_colorBombStartupBooster, &korvane::collapse::ColorBombPowerup::s_type},
        {&Resources::s_lives, nullptr},
    };
    for (const Case& c : cases)
    {
        // Each attempt starts from a fresh board. A booster placed by chance among all four
        // locations could hit (0, 0) once by luck, but hardly eight times in a row.
        for (int attempt = 0; attempt < 8; ++attempt)
        {
            loadFixedBoard();
            view->addStartupBooster(*c.resource);
            auto free = model->getState()->pieceAt({0, 0});
            if (c.kind == nullptr)
            {
                EXPECT_EQ(free->getPowerup(), nullptr) << c.resource->getId();
                continue;
            }
            ASSERT_NE(free->getPowerup(), nullptr) << c.resource->getId();
            EXPECT_EQ(free->getPowerup()->getPowerupType(), c.kind);
            EXPECT_EQ(model->getState()->pieceAt({0, 1})->getPowerup(), nullptr);
            EXPECT_EQ(model->getState()->pieceAt({1, 0})->getPowerup(), nullptr);
            EXPECT_EQ(model->getState()->pieceAt({1, 1})->getPowerup()->getPowerupType(),
                      &korvane::collapse::ColorBombPowerup::s_type);
            // The node shows it at once.
            EXPECT_NE(view->getPiece({0, 0})->getChildrenCount(), 0u);
            // No location is left for a second booster.
            view->addStartupBooster(*c.resource);
            EXPECT_EQ(model->getState()->pieceAt({0, 1})->getPowerup(), nullptr);
            EXPECT_EQ(model->getState()->pieceAt({1, 0})->getPowerup(), nullptr);
        }
    }
}

TEST_F(BoardViewTest, childrenOfAnEventAreReplayedThroughTheDriverOnlyOnce)
{
    auto parent = std::make_shared<korvane::test::ScriptedPlay>(korvane::collapse::BoardEvent::EventList{});
    auto child = std::make_shared<korvane::test::ScriptedPlay>(korvane::collapse::BoardEvent::EventList{});
    parent->addChild(child);
    view->processAllChildren(parent);
    // Only the child reaches the presenter; the parent is not sent along with it.
    ASSERT_EQ(presenter->events.size(), 1u);
    EXPECT_EQ(presenter->events.front(), child);

    parent->clear();
    korvane::test::AssertThrowingScope throwing;
    EXPECT_THROW(view->processAllChildren(parent), korvane::utility::AssertException);
}

TEST_F(BoardViewTest, levelFileBoardGetsATileAndAPieceNodePerCellAndPiece)
{
    auto* definition = scenario.engine.definition();
    // The size is set before the level is read and its board filled: 4 x 4 gives the 16 tiles and
    // 16 pieces expected below.
    definition->setWidth(4);
    definition->setHeight(4);
    auto* factory = korvane::collapse::CollapseServiceLocator::getInstance()->getCollapseFactory();
    std::unique_ptr<korvane::collapse::LevelDataSource> source(
        factory->createLevelDataSource(korvane::test::parseJson(korvane::test::smallScoreLevelText(""))));
    ASSERT_NE(source, nullptr);
    // The level takes a raw pointer to the source. Declared second, it is destroyed first.
    std::unique_ptr<korvane::collapse::LevelDataModel> level(factory->createLevelDataModel(source.get()));
    auto model = std::dynamic_pointer_cast<korvane::collapse::MatchBoardModel>(level->getBoardModel());
    ASSERT_NE(model, nullptr);
    scenario.engine.matchFactory()->createBoardInitializer(model)->initialize();

    view->getController()->loadLevel(model);
    EXPECT_EQ(view->getBoardTiles().size(), 16u);
    EXPECT_EQ(view->getPieceNodes().size(), 16u);
    for (const auto& entry : view->getPieceNodes())
    {
        EXPECT_EQ(entry.second->getPiece(), model->getState()->pieceAt(entry.first));
        EXPECT_NE(entry.second->getDisplayNode(), nullptr);
    }
    // The view goes back to the fixture's board before the level's model goes.
    view->getController()->loadLevel(scenario.model);
}
