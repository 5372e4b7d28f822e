/*
 * Checks the life of the one global engine and the parts it is built from. init takes the
 * factories, creates the game definition and registers the engine's resources on the economy if
 * one exists; getInstance then serves them until destroy. Because the instance is global, a test
 * that installs it must also destroy it, or the next init is refused. The remaining tests use the
 * factories and the swap table directly, without an engine, with two small event classes that
 * reveal which factory made an event and in what order it received the pieces.
 */
#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/DataModels/Board/KVCell.h"
#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVPowerSwapAssigner.h"
#include "collapse/KVResources.h"
#include "economy/KVEconomy.h"
#include "tests/collapse/KVCollapseTestSupport.h"
#include "tests/support/KVAssertGuard.h"
#include "tests/support/KVLogCapture.h"
#include "utility/KVAssertException.h"

#include <gtest/gtest.h>

using namespace korvane::collapse;
using korvane::economy::Economy;
using korvane::test::EngineScope;

namespace {

// The default argument is evaluated on each call, so each engine gets its own PieceFactory. Call
// this only while no engine is installed: a refused init does not take the objects, and nothing
// here would free them. The two nulls leave the level result interpreter and the game history
// unset.
void initEngine(CollapseFactory* collapseFactory, PieceFactory* pieceFactory = new PieceFactory())
{
    CollapseServiceLocator::init(collapseFactory, new MatchFactory(), new PowerupSwapConfigurator(), pieceFactory,
                                 new CellUtility(), nullptr, nullptr);
}

class Note : public BoardEvent
{
public:
    // Keeps the pieces in the order in which the factory received them, so a test can tell which
    // one was swapped onto which.
    Note(std::shared_ptr<Piece> a_, std::shared_ptr<Piece> b_) : a(std::move(a_)), b(std::move(b_)) {}
    void doEvent() override {}
    void notifyDelegate(BoardInterpreterDelegate*, std::function<void()>) override {}
    std::string getDescription() override { return "Note"; }
    std::shared_ptr<Piece> a, b;
};

// Behaves exactly like its base. It exists as a separate type so that a dynamic cast can show
// which of two registered factories was called.
class OtherNote : public Note
{
public:
    using Note::Note;
};

class MarkerPowerup : public Powerup
{
public:
    // The address of this object identifies the powerup type in the swap table. The object itself
    // carries no data that is used here.
    static Type s_type;
    const Type* getPowerupType() const override { return &s_type; }
    std::shared_ptr<BoardEvent> eventAt(const Point&, std::shared_ptr<Powerup>) override { return nullptr; }
    operator char() const override { return 'k'; }
};
Powerup::Type MarkerPowerup::s_type;

// The swap lookup goes by the powerup a piece carries, so the same piece type serves for both
// sides.
std::shared_ptr<Piece> pieceCarrying(std::shared_ptr<Powerup> powerup)
{
    auto piece = std::make_shared<Piece>(1);
    piece->setPowerup(std::move(powerup));
    return piece;
}

} // namespace

TEST(CollapseServiceLocatorTest, reportsUseBeforeInitAndDestroyWithoutInstance)
{
    // Stops at once if an engine is still installed, since the checks below would then mean
    // nothing. peekInstance can be asked without an engine, whereas getInstance reports an error.
    ASSERT_EQ(CollapseServiceLocator::peekInstance(), nullptr);
    korvane::test::LogCapture log;
    EXPECT_EQ(CollapseServiceLocator::getInstance(), nullptr);
    CollapseServiceLocator::destroy();
    EXPECT_TRUE(log.contains("Must call init() before getInstance()"));
    EXPECT_TRUE(log.contains("Cannot destroy an uninitialized instance"));
    // So far both misuses were only logged, and getInstance returned null. From here the same two
    // calls throw.
    korvane::test::AssertThrowingScope throwing;
    EXPECT_THROW(CollapseServiceLocator::getInstance(), korvane::utility::AssertException);
    EXPECT_THROW(CollapseServiceLocator::destroy(), korvane::utility::AssertException);
}

TEST(CollapseServiceLocatorTest, aSecondInitChangesNothingNotEvenTheServices)
{
    // These pointers are kept for comparing identity later. The engine has them once init accepts
    // them, so the test must not delete them.
    auto* collapseFactory = new CollapseFactory();
    auto* pieceFactory = new PieceFactory();
    initEngine(collapseFactory, pieceFactory);
    CollapseServiceLocator* locator = CollapseServiceLocator::getInstance();
    GameDefinition* definition = locator->getGameDefinition();
    ASSERT_NE(definition, nullptr);

    // These live on the stack, so the second init must not keep or delete them. The nulls passed
    // beside them would show up as lost services if the call replaced anything.
    CollapseFactory secondFactory;
    PieceFactory secondPieces;
    MatchFactory secondMatch;
    CollapseServiceLocator::init(&secondFactory, &secondMatch, nullptr, &secondPieces, nullptr, nullptr, nullptr);
    EXPECT_EQ(CollapseServiceLocator::getInstance(), locator);
    EXPECT_EQ(locator->getCollapseFactory(), collapseFactory);
    EXPECT_EQ(locator->getPieceFactory(), pieceFactory);
    EXPECT_EQ(locator->getGameDefinition(), definition);
    // The second call offered null for this service, so a non-null answer shows that the first one
    // stayed in place.
    EXPECT_NE(locator->getCellUtility(), nullptr);
    EXPECT_EQ(locator->getLevelResultInterpreter(), nullptr);
    EXPECT_EQ(locator->getGameHistory(), nullptr);
    CollapseServiceLocator::destroy();
    EXPECT_EQ(CollapseServiceLocator::peekInstance(), nullptr);
}

TEST(CollapseServiceLocatorTest, registersTheSixEngineResourcesOnTheEconomyOnce)
{
    // The economy has to exist before the engine, because init registers the resources on it.
    Economy::init();
    auto facade = Economy::getInstance()->getResourceStorage();
    initEngine(new CollapseFactory());
    for (const korvane::economy::Resource* resource :
         {&Resources::s_moves, &Resources::s_lives, &Resources::s_linearStartupBooster,
          &Resources::s_secretAgentStartupBooster, &Resources::s_colorBombStartupBooster,
          &Resources::s_startupBoosterSecondSlot})
        EXPECT_TRUE(facade->hasType(*resource)) << resource->getId();
    EXPECT_EQ(Resources::s_moves.getId(), "collapse_moves");
    EXPECT_EQ(Resources::s_lives.getId(), "collapse_lives");
    EXPECT_EQ(Resources::s_linearStartupBooster.getId(), "collapse_startupBooster_linear");
    EXPECT_EQ(Resources::s_secretAgentStartupBooster.getId(), "collapse_startupBooster_secret_agent");
    EXPECT_EQ(Resources::s_colorBombStartupBooster.getId(), "collapse_startupBooster_color_bomb");
    EXPECT_EQ(Resources::s_startupBoosterSecondSlot.getId(), "collapse_startupBooster_second_slot");
    EXPECT_EQ(facade->getCapacity(Resources::s_lives), 5u);
    // The second booster slot can be held once and lives up to five, while moves have no limit.
    EXPECT_EQ(facade->getCapacity(Resources::s_startupBoosterSecondSlot), 1u);
    EXPECT_TRUE(facade->hasLimitedCapacity(Resources::s_lives));
    EXPECT_FALSE(facade->hasLimitedCapacity(Resources::s_moves));
    // Registration adds one storage. This count is checked again after a new engine and a further
    // Resources::init, where a repeated registration would raise it.
    ASSERT_EQ(facade->getStorage()->getStorages().size(), 1u);

    {
        // Refused: the engine is installed; what was offered stays the caller's.
        CollapseFactory collapse;
        MatchFactory match;
        PowerupSwapConfigurator swaps;
        PieceFactory pieces;
        CellUtility cells;
        CollapseServiceLocator::init(&collapse, &match, &swaps, &pieces, &cells, nullptr, nullptr);
        // The offered factory lives in this block, so the engine would be left with a dangling
        // pointer if it had accepted it.
        EXPECT_NE(CollapseServiceLocator::getInstance()->getCollapseFactory(), &collapse);
    }
    CollapseServiceLocator::destroy();
    initEngine(new CollapseFactory());  // a new engine on the same economy
    // Calls the registration directly on an economy that already has the resources. It must add no
    // second storage and leave the capacities alone.
    Resources::init();
    EXPECT_EQ(facade->getStorage()->getStorages().size(), 1u);
    EXPECT_EQ(facade->getCapacity(Resources::s_lives), 5u);
    // The engine goes first and the economy it registered on after it, the reverse of the order in
    // which they were created.
    CollapseServiceLocator::destroy();
    Economy::destroy();
}

// A failed resource registration is logged but does not stop the engine from being installed.
TEST(CollapseServiceLocatorTest, initWithoutAnEconomyStillInstallsTheEngine)
{
    korvane::test::LogCapture log;
    initEngine(new CollapseFactory());
    EXPECT_NE(CollapseServiceLocator::getInstance(), nullptr);
    EXPECT_TRUE(log.contains("Resources::init"));
    CollapseServiceLocator::destroy();
}

TEST(GameDefinitionTest, engineDefinitionHoldsTheDefaultBoardAndMultipliers)
{
    CollapseFactory factory;
    // The factory returns a raw pointer that the caller owns, hence the unique_ptr.
    std::unique_ptr<GameDefinition> definition(factory.createGameDefinition());
    EXPECT_EQ(definition->getWidth(), 8);
    EXPECT_EQ(definition->getHeight(), 12);
    EXPECT_EQ(definition->getTypeCount(), 7);
    ASSERT_NE(dynamic_cast<BoardGeometrySquare*>(definition->getGeometry()), nullptr);
    EXPECT_EQ(definition->getCellAtrributeCountMultiplier(Cell::kCellAttributeBear), 5);
    EXPECT_EQ(definition->getCellAtrributeCountMultiplier(Cell::kCellAttributeLadybug), 5);
    EXPECT_EQ(definition->getCellAtrributeCountMultiplier(Cell::kCellAttributeYeti), 2);
    // Reads 1 before anything is set for this name, which leaves counts unscaled, and returns 4
    // once 4 has been set.
    EXPECT_EQ(definition->getCellAtrributeCountMultiplier("kCellAttributeHoney"), 1);
    definition->setCellAtrributeCountMultiplier("kCellAttributeHoney", 4);
    EXPECT_EQ(definition->getCellAtrributeCountMultiplier("kCellAttributeHoney"), 4);
}

TEST(EngineFactoriesTest, buildWhatTheEngineKnowsAndNothingForUnknownNames)
{
    CollapseFactory factory;
    auto bomb = factory.createPowerupForString("color-bomb", 0);
    ASSERT_TRUE(bomb);
    EXPECT_EQ(bomb->getPowerupKey(), "color-bomb");
    EXPECT_TRUE(bomb->shouldRemovePieceType());
    // An unknown powerup name gives a null pointer and not an error, and the same holds for an
    // unknown goal type below. Callers have to check for it.
    EXPECT_FALSE(factory.createPowerupForString("no-such", 1));
    EXPECT_FALSE(factory.createLevelGoal(korvane::test::parseJson(R"({"type": "no-such-goal"})")));

    MatchFactory match;
    PowerSwapAssigner* assigner = match.getPowerSwapAssigner();
    ASSERT_NE(assigner, nullptr);
    // A second request returns the same assigner, not a new one.
    EXPECT_EQ(match.getPowerSwapAssigner(), assigner);
    EXPECT_FALSE(assigner->getEvent(pieceCarrying(bomb), pieceCarrying(bomb)));
    // The test deletes the assigner itself, so the factory must not do so when it goes out of
    // scope.
    delete assigner;
}

TEST(PowerupSwapConfiguratorTest, looksUpPairsInSwapOrderAndKeepsTheFirstRegistration)
{
    PowerupSwapConfigurator table;
    // With true, the pair is also entered in reverse: bomb then marker, and marker then bomb,
    // which makes two entries.
    table.addEventToMap<ColorBombPowerup, MarkerPowerup, Note>(true);
    // Registers the same two pairs again with a different factory. Existing entries win, so the
    // size stays 2 and this lambda is never called.
    table.addEventToMap(
        &ColorBombPowerup::s_type, &MarkerPowerup::s_type,
        [](std::shared_ptr<Piece> a, std::shared_ptr<Piece> b) -> std::shared_ptr<BoardEvent> {
            return std::make_shared<OtherNote>(a, b);
        },
        true);
    EXPECT_EQ(table.size(), 2u);

    auto bomb = pieceCarrying(std::make_shared<ColorBombPowerup>());
    auto marker = pieceCarrying(std::make_shared<MarkerPowerup>());
    for (auto order : {std::make_pair(bomb, marker), std::make_pair(marker, bomb)})
    {
        auto event = std::dynamic_pointer_cast<Note>(table.getEventType(order.first, order.second));
        ASSERT_TRUE(event);
        EXPECT_EQ(std::dynamic_pointer_cast<OtherNote>(event), nullptr) << "the first factory stays";
        // Even through the mirrored entry the factory receives the pieces in swap order, so the
        // marker comes first when the marker was the first piece.
        EXPECT_EQ(event->a, order.first);
        EXPECT_EQ(event->b, order.second);
    }
    EXPECT_FALSE(table.getEventType(bomb, bomb));
    // A piece without a powerup matches no entry and gives null, just like an unregistered pair.
    EXPECT_FALSE(table.getEventType(bomb, std::make_shared<Piece>(2)));

    PowerupSwapConfigurator oneWay;
    oneWay.addEventToMap<ColorBombPowerup, MarkerPowerup, Note>(false);
    EXPECT_TRUE(oneWay.getEventType(bomb, marker));
    EXPECT_FALSE(oneWay.getEventType(marker, bomb));
    // A pair of equal types is its own mirror, so true adds one entry, not two: 1 + 1 = 2.
    oneWay.addEventToMap<ColorBombPowerup, ColorBombPowerup, Note>(true);
    EXPECT_EQ(oneWay.size(), 2u);
}
