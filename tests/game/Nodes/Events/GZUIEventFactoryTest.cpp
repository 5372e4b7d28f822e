// The game's presentation table: which presentation each kind gets, one instance per entry, the
// kinds left to the plain presentation, and the release of a replaced table.
#include "game/Nodes/Events/GZDestroyPieceEvent.h"
#include "game/Nodes/Events/GZTriggerBoxerPowerupEvent.h"
#include "game/Nodes/Events/GZTriggerLinearPowerupEvent.h"
#include "game/Nodes/Events/GZTriggerColorBombPowerupEvent.h"
#include "game/Nodes/Events/GZPunkCellDecrementedEvent.h"
#include "game/Nodes/Events/GZHitBearEvent.h"
#include "game/Nodes/Events/GZHoneyCellDecrementedEvent.h"
#include "game/Nodes/Events/GZYetiPostPlayEvent.h"
#include "game/Nodes/Events/GZUIWaterDecrementEvent.h"
#include "game/Nodes/Events/GZUICellDefreezeEvent.h"
#include "game/Nodes/Events/GZUITriggerColorBombLinearSwapEvent.h"
#include "game/Nodes/Events/GZUIMoleShuffleEvent.h"
#include "game/Nodes/Events/GZUITriggerDoubleColorBombPowerupEvent.h"
#include "game/Nodes/Events/GZUIEventFactory.h"

#include "collapse/KVAddLocationsToBlobEvent.h"
#include "collapse/KVAddMovesEvent.h"
#include "collapse/KVBoardScrambleEvent.h"
#include "collapse/KVCellDefreezeEvent.h"
#include "collapse/KVDelayDestroyPieceEvent.h"
#include "collapse/KVDestroyPieceEvent.h"
#include "collapse/KVHitBearEvent.h"
#include "collapse/KVHoneyDecrementEvent.h"
#include "collapse/KVLaunchEvent.h"
#include "collapse/KVMatch.h"
#include "collapse/KVMoleShuffleEvent.h"
#include "collapse/KVPunkDecrementEvent.h"
#include "collapse/KVRemovePiece.h"
#include "collapse/KVSwap.h"
#include "collapse/KVTriggerBoxerPowerupEvent.h"
#include "collapse/KVTriggerColorBombLinearSwapEvent.h"
#include "collapse/KVTriggerColorBombLinearSwapEventV2.h"
#include "collapse/KVTriggerColorBombPowerupEvent.h"
#include "collapse/KVTriggerDelayedBoxerPowerupEvent.h"
#include "collapse/KVTriggerDelayedLinearPowerupEvent.h"
#include "collapse/KVTriggerDoubleColorBombPowerupEvent.h"
#include "collapse/KVTriggerLinearPowerupEvent.h"
#include "collapse/KVWaterDecrementEvent.h"
#include "collapse/KVYetiPostPlayEvent.h"
#include "game/Boosters/GZBoosterPieceLaunchedEvent.h"
#include "game/Boosters/GZBoosterPlay.h"
#include "game/Boosters/GZPauseBoosters.h"
#include "game/GZDestroyClimberPieceEvent.h"
#include "game/GZDestroyDinoPieceEvent.h"
#include "game/Boosters/GZBombPickupBooster.h"
#include "game/Boosters/GZColorSplashBooster.h"
#include "game/Boosters/GZRainPowerupsBooster.h"
#include "game/Boosters/GZStraightLineBoosterEvent.h"
#include "game/GZPostPlay.h"
#include "game/GZStartupBoosterPlay.h"
#include "game/Nodes/Events/GZBoardScrambleEvent.h"
#include "game/Nodes/Events/GZBoosterBarUpdateEvent.h"
#include "game/Nodes/Events/GZBoosterPlayUpdateEvent.h"
#include "game/Nodes/Events/GZRemovePieceEvent.h"
#include "game/Nodes/Events/GZUIBoosterShootDipstersEvent.h"
#include "game/Nodes/Events/GZUIPauseMovesBoosterEvent.h"
#include "game/Nodes/Events/GZUIPausePiecesBoosterEvent.h"
#include "game/Nodes/Events/GZUIPointMultiplierBoosterEvent.h"
#include "game/Nodes/Events/GZUIRainPowerupsBoosterEvent.h"
#include "game/Nodes/Events/GZUIStartupBoosterPlay.h"
#include "game/Nodes/Events/GZUIStraighLineBoosterEvent.h"
#include "game/Nodes/Events/GZLaunchEvent.h"
#include "game/Nodes/Events/GZMatchEvent.h"
#include "game/Nodes/Events/GZSwapEvent.h"
#include "game/Nodes/Events/GZUIPostPlayEvent.h"
#include "levelnodes/Events/KVGenericUIEvents.h"
#include "levelnodes/Events/KVPowerupUIEvents.h"
#include "tests/game/Nodes/Events/GZPresentationFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace korvane::test {
namespace {

namespace c = korvane::collapse;
namespace g = korvane::glazons;
namespace ln = korvane::levelnodes;
using Kind = ln::UIEventFactory::Kind;

// Checks the table that maps an event kind, identified by the address of its static type object,
// to a presentation instance. The first two tests fill a factory directly and look at classes,
// table size, separate instances and the fallback for kinds without an entry. The last goes
// through the level controller and checks that loading again lets the old instances go. The cast
// used for the class checks also accepts derived classes, so instance comparisons and the total
// count back it up.
template <class Presentation>
bool is(const ln::UIEvent* presentation)
{
    return dynamic_cast<const Presentation*>(presentation) != nullptr;
}

// An event that reports a chosen kind and nothing else.
class KindEvent : public c::BoardEvent
{
public:
    // Stores the bare type address, which the factory uses as its key. A lookup can thus be tested
    // for a kind without building the real event and its arguments.
    explicit KindEvent(Kind kind) : m_kind(kind) {}
    void doEvent() override {}
    // The callback is dropped here, so a completion counted in a test that fires this event must
    // come from the presentation.
    void notifyDelegate(c::BoardInterpreterDelegate*, std::function<void()>) override {}
    const EventType* getEventType() const override { return m_kind; }
    std::string getDescription() override { return "KindEvent"; }

private:
    // Not owned: it points to a static type object of the kind being imitated.
    Kind m_kind;
};

TEST(UIEventFactoryTest, eachKindMapsToItsOwnPresentationAndTheRestKeepTheGenericOnes)
{
    g::UIEventFactory factory;
    // The constructor alone is not relied on to fill the table; the mapping is read only after
    // this call.
    factory.init();
    struct Row
    {
        const char* kind;
        Kind key;
        // Each instantiation of the class check has this signature, so a row can carry its
        // expected class as a plain function pointer.
        bool (*check)(const ln::UIEvent*);
    };
    // Several kinds share a presentation class: the delayed linear powerup expects the same class
    // as the plain one, and the dinosaur and climber destroys expect that of the plain destroy.
    // The rows do not list the whole table, so the size check below catches an added or lost entry
    // that has no row.
    const Row rows[] = {
        // The game's own.
        {"InvalidSwapReturnEvent", &c::InvalidSwapReturnEvent::s_type, is<g::InvalidSwapReturnEvent>},
        {"Match", &c::Match::s_type, is<g::MatchEvent>},
        {"Swap", &c::Swap::s_type, is<g::SwapEvent>},
        {"BoardScrambleEvent", &c::BoardScrambleEvent::s_type, is<g::BoardScrambleEvent>},
        {"LaunchEvent", &c::LaunchEvent::s_type, is<g::LaunchEvent>},
        {"PostPlay", &g::PostPlay::s_type, is<g::UIPostPlayEvent>},
        // Overrides still on the generic default.
        {"DestroyPieceEvent", &c::DestroyPieceEvent::s_type, is<g::DestroyPieceEvent>},
        {"TriggerBoxerPowerupEvent", &c::TriggerBoxerPowerupEvent::s_type, is<g::TriggerBoxerPowerupEvent>},
        {"TriggerLinearPowerupEvent", &c::TriggerLinearPowerupEvent::s_type, is<g::TriggerLinearPowerupEvent>},
        {"TriggerDelayedLinearPowerupEvent", &c::TriggerDelayedLinearPowerupEvent::s_type,
         is<g::TriggerLinearPowerupEvent>},
        {"TriggerColorBombPowerupEvent", &c::TriggerColorBombPowerupEvent::s_type,
         is<g::TriggerColorBombPowerupEvent>},
        {"RemovePiece", &c::RemovePiece::s_type, is<g::RemovePieceEvent>},
        {"PunkDecrementEvent", &c::PunkDecrementEvent::s_type, is<g::PunkCellDecrementedEvent>},
        {"HitBearEvent", &c::HitBearEvent::s_type, is<g::HitBearEvent>},
        {"HoneyDecrementEvent", &c::HoneyDecrementEvent::s_type, is<g::HoneyCellDecrementedEvent>},
        {"YetiPostPlayEvent", &c::YetiPostPlayEvent::s_type, is<g::YetiPostPlayEvent>},
        // Generic defaults the game keeps.
        {"DelayDestroyPieceEvent", &c::DelayDestroyPieceEvent::s_type, is<ln::DestroyPieceEvent>},
        {"AddLocationsToBlobEvent", &c::AddLocationsToBlobEvent::s_type, is<ln::AddLocationsToBlobEvent>},
        // Additions on the generic presentation their game presentation builds on.
        {"DestroyDinoPieceEvent", &g::DestroyDinoPieceEvent::s_type, is<g::DestroyPieceEvent>},
        {"DestroyClimberPieceEvent", &g::DestroyClimberPieceEvent::s_type, is<g::DestroyPieceEvent>},
        {"TriggerDelayedBoxerPowerupEvent", &c::TriggerDelayedBoxerPowerupEvent::s_type,
         is<g::TriggerBoxerPowerupEvent>},
        {"TriggerDoubleColorBombPowerupEvent", &c::TriggerDoubleColorBombPowerupEvent::s_type,
         is<g::UITriggerDoubleColorBombPowerupEvent>},
        {"WaterDecrementEvent", &c::WaterDecrementEvent::s_type, is<g::UIWaterDecrementEvent>},
        {"BoosterPlay", &g::BoosterPlay::s_type, is<g::BoosterPlayUpdateEvent>},
        {"BoosterPieceLaunchedEvent", &g::BoosterPieceLaunchedEvent::s_type, is<g::BoosterBarUpdateEvent>},
        {"PauseMovesBoosterEvent", &g::PauseMovesBoosterEvent::s_type, is<g::UIPauseMovesBoosterEvent>},
        {"PausePiecesBoosterEvent", &g::PausePiecesBoosterEvent::s_type, is<g::UIPausePiecesBoosterEvent>},
        {"StartupBoosterPlay", &g::StartupBoosterPlay::s_type, is<g::UIStartupBoosterPlay>},
        {"RainPowerupsBoosterEvents", &g::RainPowerupsBoosterEvents::s_type, is<g::UIRainPowerupsBoosterEvent>},
        {"CellDefreezeEvent", &c::CellDefreezeEvent::s_type, is<g::UICellDefreezeEvent>},
        {"PointMultiplierBoosterEvent", &g::PointMultiplierBoosterEvent::s_type, is<g::UIPointMultiplierBoosterEvent>},
        {"TriggerColorBombLinearSwapEventV2", &c::TriggerColorBombLinearSwapEventV2::s_type, is<g::UITriggerColorBombLinearSwapEvent>},
        {"MoleShuffleEvent", &c::MoleShuffleEvent::s_type, is<g::UIMoleShuffleEvent>},
        {"BombPickupBoosterEvent", &g::BombPickupBoosterEvent::s_type, is<g::UIBoosterShootDipstersEvent>},
        {"ColorSplashBoosterEvent", &g::ColorSplashBoosterEvent::s_type, is<g::UIBoosterShootDipstersEvent>},
        {"StraighLineBoosterEvent", &g::StraighLineBoosterEvent::s_type, is<g::UIStraighLineBoosterEvent>},
    };
    const auto& mapping = factory.getMapping();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.kind);
        // The lookup goes by address, so the name in the row serves the failure message alone and
        // a wrong name would not change the result.
        auto found = mapping.find(row.key);
        // A missing kind has to end the test here, because the next line reads through the
        // iterator. A wrong class is only noted, and the remaining rows are still checked.
        ASSERT_NE(found, mapping.end());
        EXPECT_TRUE(row.check(found->second.get()));
    }
    // The generic table's 31 kinds and 32 additions.
    EXPECT_EQ(mapping.size(), 63u);

    // The delayed destroy has a generic destroy of its own, so replacing the plain one leaves it.
    EXPECT_NE(mapping.at(&c::DelayDestroyPieceEvent::s_type), mapping.at(&c::DestroyPieceEvent::s_type));
}

// A presentation is reused for each event of its kind, so two kinds sharing one instance would
// also share whatever it stores. The test therefore compares addresses, not classes.
TEST(UIEventFactoryTest, everyEntryIsAnInstanceOfItsOwnMadeOnceAndUnmappedKindsGetAPlainOneThatCompletesAtOnce)
{
    g::UIEventFactory factory;
    factory.init();
    const auto& mapping = factory.getMapping();
    // The set drops duplicate addresses. If two of the 63 entries shared an instance, it would
    // hold 62 and the comparison below would fail.
    std::set<const ln::UIEvent*> instances;
    for (const auto& entry : mapping)
        instances.insert(entry.second.get());
    EXPECT_EQ(instances.size(), mapping.size());
    // The plain destroy and the dinosaur's and climber's destroys look alike, with three instances.
    const ln::UIEvent* destroy = mapping.at(&c::DestroyPieceEvent::s_type).get();
    // These lookups use at(), which throws for a missing key, so a lost entry ends the test
    // instead of comparing null pointers.
    const ln::UIEvent* dino = mapping.at(&g::DestroyDinoPieceEvent::s_type).get();
    const ln::UIEvent* climber = mapping.at(&g::DestroyClimberPieceEvent::s_type).get();
    EXPECT_NE(destroy, dino);
    EXPECT_NE(destroy, climber);
    EXPECT_NE(dino, climber);
    // The two aimed cannons that share a presentation class still have one instance each.
    EXPECT_NE(mapping.at(&g::BombPickupBoosterEvent::s_type), mapping.at(&g::ColorSplashBoosterEvent::s_type));

    // Two lookups must return the same pointer: an instance made anew on each call would have the
    // right class and still fail here.
    auto swap = std::make_shared<KindEvent>(&c::Swap::s_type);
    EXPECT_EQ(factory.getUiEvent(swap), factory.getUiEvent(swap));

    // The host is declared before the counter that is built on it, so it is also destroyed after
    // it.
    stage::HeadlessHost host;
    CompletionCounter counter(host);
    // The casts give both entries the pointer type of the table's key, which the braced list needs
    // to deduce a single element type.
    for (Kind kind : {static_cast<Kind>(&c::TriggerColorBombLinearSwapEvent::s_type),
                      static_cast<Kind>(&c::AddMovesEvent::s_type)})
    {
        // Confirms that the kind really has no entry, so the presentation returned below comes
        // from the fallback and not from the table.
        EXPECT_EQ(mapping.count(kind), 0u);
        auto event = std::make_shared<KindEvent>(kind);
        std::shared_ptr<ln::UIEvent> presentation = factory.getUiEvent(event);
        EXPECT_TRUE(is<ln::PlainUIEvent>(presentation.get()));
        // The second argument is null, so the plain presentation has to complete without it.
        presentation->fireEvent(event, nullptr, counter.wrap("unmapped"));
    }
    // The host was never stepped, so the two completions must have come from within the fireEvent
    // calls.
    counter.expectEachOnce();
}

// Gives the load test a suite of its own on the shared fixture, which supplies a controller that
// already has a table.
class UIEventFactoryLoadTest : public GamePresentationFixture
{
};

TEST_F(UIEventFactoryLoadTest, aSecondLevelLoadReleasesEveryPresentationOfTheFirstTable)
{
    ASSERT_NE(dynamic_cast<g::UIEventFactory*>(controller()->getUIEventFactory()), nullptr);
    // Weak pointers watch the presentations without keeping them alive; a vector of shared
    // pointers would make the later check fail by itself.
    std::vector<std::weak_ptr<ln::UIEvent>> first;
    for (const auto& entry : controller()->getUIEventFactory()->getMapping())
        first.emplace_back(entry.second);
    // This has to stop the test when it fails: with an empty list, the loop over expired pointers
    // would pass without checking anything.
    ASSERT_EQ(first.size(), 63u);

    // The load fills a new table before it looks the level up; a null level goes no further.
    EXPECT_FALSE(controller()->loadLevel(level::LevelId()));
    // A pointer expires only when its last owner lets go, so this also fails if something besides
    // the old table still holds a presentation.
    for (const auto& presentation : first)
        EXPECT_TRUE(presentation.expired());
    // The refused load must still leave a complete table of the game's own class in place, not an
    // empty one or the generic one.
    ASSERT_NE(dynamic_cast<g::UIEventFactory*>(controller()->getUIEventFactory()), nullptr);
    EXPECT_EQ(controller()->getUIEventFactory()->getMapping().size(), 63u);
}

} // namespace
} // namespace korvane::test
