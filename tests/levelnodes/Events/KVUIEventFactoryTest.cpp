/*
 * Checks the table that maps each kind of board event to the object that presents it. A kind is
 * the address of an event class's static tag, and lookups go through a small event that carries
 * just such a tag. The tests compare the factory's entries with a list of expected pairs, then
 * cover kinds without an entry, the rules for adding and overriding, and a derived factory.
 * Entries are added during init(), so a derived factory has to call the base version before it
 * overrides anything.
 */
#include "levelnodes/Events/KVUIEventFactory.h"

#include "collapse/KVAddLocationsToBlobEvent.h"
#include "collapse/KVAddMovesEvent.h"
#include "collapse/KVAddPowerupEvent.h"
#include "collapse/KVBoardScrambleEvent.h"
#include "collapse/KVCellDefreezeEvent.h"
#include "collapse/KVChangePieceTypeEvent.h"
#include "collapse/KVConveyorsMovementEvent.h"
#include "collapse/KVCreateNewBlobEvent.h"
#include "collapse/KVDelayDestroyPieceEvent.h"
#include "collapse/KVDestroyPieceEvent.h"
#include "collapse/KVGroupTouch.h"
#include "collapse/KVHitBearEvent.h"
#include "collapse/KVHitLadybugEvent.h"
#include "collapse/KVHitWatermelonTieEvent.h"
#include "collapse/KVHitYetiEvent.h"
#include "collapse/KVHoneyDecrementEvent.h"
#include "collapse/KVLaunchEvent.h"
#include "collapse/KVMatch.h"
#include "collapse/KVProtectPieceEvent.h"
#include "collapse/KVPunkDecrementEvent.h"
#include "collapse/KVRemovePiece.h"
#include "collapse/KVSwap.h"
#include "collapse/KVTriggerBoxerPowerupEvent.h"
#include "collapse/KVTriggerColorBombPowerupEvent.h"
#include "collapse/KVTriggerDelayedLinearPowerupEvent.h"
#include "collapse/KVTriggerDoubleColorBombPowerupEvent.h"
#include "collapse/KVTriggerHalfLinearPowerupEvent.h"
#include "collapse/KVTriggerLinearPowerupEvent.h"
#include "collapse/KVTriggerSecretAgentPowerupEvent.h"
#include "collapse/KVWaterDecrementEvent.h"
#include "collapse/KVYetiAwakeEvent.h"
#include "collapse/KVYetiPostPlayEvent.h"
#include "collapse/KVZombieInfestEvent.h"
#include "levelnodes/Events/KVGenericUIEvents.h"
#include "levelnodes/Events/KVPowerupUIEvents.h"
#include "utility/KVAssertHandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeindex>
#include <typeinfo>

using namespace korvane;
using levelnodes::UIEvent;
using levelnodes::UIEventFactory;
namespace c = korvane::collapse;

namespace {

// One expected entry: the event's tag and the exact class of its presentation. std::type_index is
// used because a std::type_info cannot be copied into a table.
struct Row
{
    UIEventFactory::Kind kind;
    std::type_index presentation;
};

// Ties an event class to its presentation class at compile time, so a row cannot name a class that
// does not exist.
template <class Event, class Presentation>
Row row()
{
    return {&Event::s_type, std::type_index(typeid(Presentation))};
}

// The expected default table. Some presentation classes serve two kinds, such as DestroyPieceEvent
// for immediate and delayed destruction, so the class alone does not identify a row. A kind added
// to or removed from the factory's defaults has to change here too, because the size is compared.
std::vector<Row> defaults()
{
    namespace l = korvane::levelnodes;
    return {
        row<c::AddLocationsToBlobEvent, l::AddLocationsToBlobEvent>(),
        row<c::AddPowerupEvent, l::AddPowerupEvent>(),
        row<c::ChangePieceTypeEvent, l::ChangePieceTypeEvent>(),
        row<c::CreateNewBlobEvent, l::CreateNewBlobEvent>(),
        row<c::DelayDestroyPieceEvent, l::DestroyPieceEvent>(),
        row<c::DestroyPieceEvent, l::DestroyPieceEvent>(),
        row<c::HoneyDecrementEvent, l::HoneyCellDecrementedEvent>(),
        row<c::PunkDecrementEvent, l::PunkCellDecrementedEvent>(),
        row<c::GroupTouch, l::GroupTouchEvent>(),
        row<c::InvalidSwapReturnEvent, l::InvalidSwapReturnEvent>(),
        row<c::Match, l::MatchEvent>(),
        row<c::ProtectPieceEvent, l::ProtectPieceEvent>(),
        row<c::Swap, l::SwapEvent>(),
        row<c::RemovePiece, l::RemovePieceEvent>(),
        row<c::TriggerColorBombPowerupEvent, l::TriggerColorBombPowerupEvent>(),
        row<c::TriggerDelayedLinearPowerupEvent, l::TriggerLinearPowerupEvent>(),
        row<c::TriggerHalfLinearPowerupEvent, l::TriggerHalfLinearPowerupEvent>(),
        row<c::TriggerLinearPowerupEvent, l::TriggerLinearPowerupEvent>(),
        row<c::TriggerSecretAgentPowerupEvent, l::TriggerSecretAgentPowerupEvent>(),
        row<c::TriggerBoxerPowerupEvent, l::TriggerBoxerPowerupEvent>(),
        row<c::BoardScrambleEvent, l::BoardScrambleEvent>(),
        row<c::HitBearEvent, l::HitBearEvent>(),
        row<c::HitLadybugEvent, l::HitLadybugEvent>(),
        row<c::HitWatermelonTieEvent, l::HitWatermelonTieEvent>(),
        row<c::HitYetiEvent, l::HitYetiEvent>(),
        row<c::YetiAwakeEvent, l::YetiAwakeEvent>(),
        row<c::YetiPostPlayEvent, l::YetiPostPlayEvent>(),
        row<c::ConveyorsMovementEvent, l::ConveyorsMovementEvent>(),
        row<c::RemoveWatermelonNeighborEvent, l::RemoveWatermelonNeighborEvent>(),
        row<c::RemoveWatermelonTieEvent, l::RemoveWatermelonTieEvent>(),
        row<c::LaunchWatermelonEvent, l::LaunchWatermelonEvent>(),
    };
}

// An event of any kind, for lookups: only its tag is read.
class TaggedEvent : public c::BoardEvent
{
public:
    explicit TaggedEvent(const EventType* kind) : m_kind(kind) {}
    void doEvent() override {}
    void notifyDelegate(c::BoardInterpreterDelegate*, std::function<void()>) override {}
    // The lookup depends on this value, so one class can stand in for any kind without building
    // the real event and its arguments.
    const EventType* getEventType() const override { return m_kind; }
    std::string getDescription() override { return "TaggedEvent"; }

private:
    const EventType* m_kind;
};

std::shared_ptr<c::BoardEvent> eventOf(UIEventFactory::Kind kind) { return std::make_shared<TaggedEvent>(kind); }

// Adds nothing to its base; it exists so that its type can be told apart from the generic swap.
class OwnSwap : public levelnodes::SwapEvent
{
};

class GameFactory : public UIEventFactory
{
public:
    void init() override
    {
        // Has to run first. An override replaces just what is already mapped, so before this call
        // it would find no swap entry, do nothing, and the default would be added afterwards.
        UIEventFactory::init();
        overrideUiEvent<c::Swap, OwnSwap>();
        // An addition and not an override, because the defaults have no entry for this kind and an
        // override would be ignored.
        addUiEvent<c::TriggerDoubleColorBombPowerupEvent, levelnodes::UITriggerDoubleColorBombPowerupEvent>();
    }
};

} // namespace

TEST(UIEventFactoryTest, initMapsEveryKindToItsOwnDefaultAndASecondInitChangesNothing)
{
    UIEventFactory factory;
    factory.init();
    const std::vector<Row> table = defaults();
    // With equal sizes and every expected row found below, the factory can hold no entry that the
    // list lacks.
    ASSERT_EQ(factory.getMapping().size(), table.size());
    // A copy taken before the second init(). Shared pointers compare by address, so the later
    // comparison fails even if an entry was replaced by a new object of the same class.
    std::map<UIEventFactory::Kind, std::shared_ptr<UIEvent>> first = factory.getMapping();
    for (const Row& entry : table)
    {
        std::shared_ptr<UIEvent> shown = factory.getUiEvent(eventOf(entry.kind));
        ASSERT_TRUE(shown);
        // typeid on a reference to a polymorphic object gives its dynamic type, so a class derived
        // from the expected one would fail as well.
        const UIEvent& object = *shown;
        EXPECT_EQ(std::type_index(typeid(object)), entry.presentation);
        // The same shared instance on every lookup.
        EXPECT_EQ(factory.getUiEvent(eventOf(entry.kind)), shown);
    }

    factory.init();
    EXPECT_EQ(factory.getMapping(), first);

    // Kinds that look alike have instances of their own, so one can be replaced alone.
    EXPECT_NE(factory.getUiEvent(eventOf(&c::DestroyPieceEvent::s_type)),
              factory.getUiEvent(eventOf(&c::DelayDestroyPieceEvent::s_type)));
    EXPECT_NE(factory.getUiEvent(eventOf(&c::TriggerLinearPowerupEvent::s_type)),
              factory.getUiEvent(eventOf(&c::TriggerDelayedLinearPowerupEvent::s_type)));
}

TEST(UIEventFactoryTest, unmappedKindsGetAFreshPlainPresentationEachTime)
{
    UIEventFactory factory;
    factory.init();
    // None of these kinds is in the default table. The double colour bomb is among them, which is
    // why a derived factory has to add it.
    for (UIEventFactory::Kind kind : {&c::WaterDecrementEvent::s_type, &c::ZombieInfestEvent::s_type,
                                      &c::CellDefreezeEvent::s_type, &c::LaunchEvent::s_type, &c::AddMovesEvent::s_type,
                                      &c::TriggerDoubleColorBombPowerupEvent::s_type})
    {
        std::shared_ptr<UIEvent> a = factory.getUiEvent(eventOf(kind));
        std::shared_ptr<UIEvent> b = factory.getUiEvent(eventOf(kind));
        ASSERT_TRUE(a && b);
        // Both objects are still held here, so their addresses cannot coincide by reuse of freed
        // memory, and different pointers prove two separate instances.
        EXPECT_NE(a, b);
        const UIEvent& object = *a;
        EXPECT_EQ(std::type_index(typeid(object)), std::type_index(typeid(levelnodes::PlainUIEvent)));
    }
    // Looking up an unknown kind must not store the object it returns; otherwise a later add for
    // that kind would be refused.
    EXPECT_EQ(factory.getMapping().size(), defaults().size());
}

TEST(UIEventFactoryTest, addKeepsTheFirstAndOverrideReplacesOnlyExistingKinds)
{
    UIEventFactory factory;
    auto first = std::make_shared<levelnodes::MatchEvent>();
    // Registered before init(), this entry must survive both a second add and the default that
    // init() would add for the same kind.
    factory.addUiEvent(&c::Match::s_type, first);
    factory.addUiEvent(&c::Match::s_type, std::make_shared<levelnodes::MatchEvent>());
    factory.init();
    EXPECT_EQ(factory.getUiEvent(eventOf(&c::Match::s_type)), first);

    // Same class as the entry it replaces, so just the address can show that the override took
    // effect.
    auto replacement = std::make_shared<levelnodes::MatchEvent>();
    factory.overrideUiEvent(&c::Match::s_type, replacement);
    EXPECT_EQ(factory.getUiEvent(eventOf(&c::Match::s_type)), replacement);

    // A kind without an entry stays without one.
    factory.overrideUiEvent(&c::WaterDecrementEvent::s_type, std::make_shared<levelnodes::MatchEvent>());
    EXPECT_EQ(factory.getMapping().count(&c::WaterDecrementEvent::s_type), 0u);
}

TEST(UIEventFactoryTest, aDerivedFactoryReplacesSwapsAndKeepsTheGenericSwapBack)
{
    GameFactory factory;
    factory.init();
    // The returned pointer is gone at the end of each of these statements. The references stay
    // valid because the factory's table still owns the mapped objects; for an unmapped kind the
    // object would be destroyed at once.
    const UIEvent& swap = *factory.getUiEvent(eventOf(&c::Swap::s_type));
    const UIEvent& back = *factory.getUiEvent(eventOf(&c::InvalidSwapReturnEvent::s_type));
    const UIEvent& doubleBomb = *factory.getUiEvent(eventOf(&c::TriggerDoubleColorBombPowerupEvent::s_type));
    EXPECT_EQ(std::type_index(typeid(swap)), std::type_index(typeid(OwnSwap)));
    // The swap back has its own entry, so replacing the swap must leave it at the generic class.
    EXPECT_EQ(std::type_index(typeid(back)), std::type_index(typeid(levelnodes::InvalidSwapReturnEvent)));
    EXPECT_EQ(std::type_index(typeid(doubleBomb)),
              std::type_index(typeid(levelnodes::UITriggerDoubleColorBombPowerupEvent)));
}
