/*
 * Fills and searches the table that decides how each board event is shown. init registers the
 * generic presentations through the template overload, which takes the address of the event
 * class's s_type as the key; getUiEvent later looks up the address that an event reports. Adding
 * keeps the first entry and overriding demands one, so the order of calls decides which
 * presentation wins. Neither stores a null presentation.
 */
#include "levelnodes/Events/KVUIEventFactory.h"

#include "collapse/KVAddLocationsToBlobEvent.h"
#include "collapse/KVAddPowerupEvent.h"
#include "collapse/KVBoardScrambleEvent.h"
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
#include "collapse/KVMatch.h"
#include "collapse/KVProtectPieceEvent.h"
#include "collapse/KVPunkDecrementEvent.h"
#include "collapse/KVRemovePiece.h"
#include "collapse/KVSwap.h"
#include "collapse/KVTriggerBoxerPowerupEvent.h"
#include "collapse/KVTriggerColorBombPowerupEvent.h"
#include "collapse/KVTriggerDelayedLinearPowerupEvent.h"
#include "collapse/KVTriggerHalfLinearPowerupEvent.h"
#include "collapse/KVTriggerLinearPowerupEvent.h"
#include "collapse/KVTriggerSecretAgentPowerupEvent.h"
#include "collapse/KVYetiAwakeEvent.h"
#include "collapse/KVYetiPostPlayEvent.h"
#include "levelnodes/Events/KVGenericUIEvents.h"
#include "levelnodes/Events/KVPowerupUIEvents.h"
#include "levelnodes/Events/KVUIEvent.h"
#include "utility/KVAssertHandler.h"
#include "utility/KVLog.h"

namespace korvane::levelnodes {

namespace c = korvane::collapse;

void UIEventFactory::init()
{
    // Every entry gets its own instance, so a derived factory can replace one kind and keep another
    // that shows alike (a destroy and a delayed destroy, a line and a delayed line).
    addUiEvent<c::AddLocationsToBlobEvent, AddLocationsToBlobEvent>();
    // The c:: name is the board engine's event class, the plain name a presentation in this
    // namespace. Many pairs are spelled alike but are separate types, so the alias must stay.
    addUiEvent<c::AddPowerupEvent, AddPowerupEvent>();
    addUiEvent<c::ChangePieceTypeEvent, ChangePieceTypeEvent>();
    addUiEvent<c::CreateNewBlobEvent, CreateNewBlobEvent>();
    addUiEvent<c::DelayDestroyPieceEvent, DestroyPieceEvent>();
    addUiEvent<c::DestroyPieceEvent, DestroyPieceEvent>();
    addUiEvent<c::HoneyDecrementEvent, HoneyCellDecrementedEvent>();
    addUiEvent<c::PunkDecrementEvent, PunkCellDecrementedEvent>();
    addUiEvent<c::GroupTouch, GroupTouchEvent>();
    addUiEvent<c::InvalidSwapReturnEvent, InvalidSwapReturnEvent>();
    addUiEvent<c::Match, MatchEvent>();
    addUiEvent<c::ProtectPieceEvent, ProtectPieceEvent>();
    addUiEvent<c::Swap, SwapEvent>();
    addUiEvent<c::RemovePiece, RemovePieceEvent>();
    addUiEvent<c::TriggerColorBombPowerupEvent, TriggerColorBombPowerupEvent>();
    addUiEvent<c::TriggerDelayedLinearPowerupEvent, TriggerLinearPowerupEvent>();
    addUiEvent<c::TriggerHalfLinearPowerupEvent, TriggerHalfLinearPowerupEvent>();
    addUiEvent<c::TriggerLinearPowerupEvent, TriggerLinearPowerupEvent>();
    // This presentation behaves like the plain one, yet the entry matters: overrideUiEvent
    // replaces existing entries only, so a derived factory could not override this kind without
    // it.
    addUiEvent<c::TriggerSecretAgentPowerupEvent, TriggerSecretAgentPowerupEvent>();
    addUiEvent<c::TriggerBoxerPowerupEvent, TriggerBoxerPowerupEvent>();
    addUiEvent<c::BoardScrambleEvent, BoardScrambleEvent>();
    addUiEvent<c::HitBearEvent, HitBearEvent>();
    addUiEvent<c::HitLadybugEvent, HitLadybugEvent>();
    addUiEvent<c::HitWatermelonTieEvent, HitWatermelonTieEvent>();
    addUiEvent<c::HitYetiEvent, HitYetiEvent>();
    addUiEvent<c::YetiAwakeEvent, YetiAwakeEvent>();
    addUiEvent<c::YetiPostPlayEvent, YetiPostPlayEvent>();
    addUiEvent<c::ConveyorsMovementEvent, ConveyorsMovementEvent>();
    addUiEvent<c::RemoveWatermelonNeighborEvent, RemoveWatermelonNeighborEvent>();
    addUiEvent<c::RemoveWatermelonTieEvent, RemoveWatermelonTieEvent>();
    addUiEvent<c::LaunchWatermelonEvent, LaunchWatermelonEvent>();
}

void UIEventFactory::addUiEvent(Kind kind, std::shared_ptr<UIEvent> presentation)
{
    // A null kind or presentation is ignored quietly here, whereas overrideUiEvent reports it.
    if (kind == nullptr || !presentation)
        return;
    // emplace leaves an existing key alone. If a derived factory added its own Swap entry before
    // calling the base init, the generic SwapEvent would be dropped.
    m_mapping.emplace(kind, std::move(presentation));
}

void UIEventFactory::overrideUiEvent(Kind kind, std::shared_ptr<UIEvent> presentation)
{
    auto found = m_mapping.find(kind);
    // A null kind needs no test of its own: addUiEvent never stores one, so the search misses and
    // ends here.
    if (found == m_mapping.end() || !presentation)
    {
        utility::kverror("KVUIEventFactory: overriding a kind without a presentation");
        KV_ASSERT(false, "overriding a kind without a presentation");
        return;
    }
    // A caller that already got the old presentation from getUiEvent holds its own shared pointer,
    // so the replaced instance lives until that is released.
    found->second = std::move(presentation);
}

std::shared_ptr<UIEvent> UIEventFactory::getUiEvent(const std::shared_ptr<collapse::BoardEvent>& event) const
{
    if (event)
    {
        // The match is by exact address. An event class with its own type that derives from a
        // mapped one does not fall back to its base's entry.
        auto found = m_mapping.find(event->getEventType());
        if (found != m_mapping.end())
            return found->second;
    }
    // Reached for a null event as well as for an unmapped kind, so the result is never null and
    // callers can fire it without a test.
    return std::make_shared<PlainUIEvent>();
}

} // namespace korvane::levelnodes
