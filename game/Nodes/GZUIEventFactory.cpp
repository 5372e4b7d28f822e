/*
 * Fills the table that pairs each kind of board event with the class that presents it. The generic
 * table is built first, then one block of lines replaces entries in it and a second block adds
 * kinds of the game's own and further collapse kinds. In each pair the event comes first and its
 * presentation second. Several events may share one presentation class, so a change to such a
 * class shows up in every event paired with it.
 */
#include "game/Nodes/GZUIEventFactory.h"

#include "collapse/KVBoardEvent.h"
#include "collapse/KVBoardScrambleEvent.h"
#include "collapse/KVCellDefreezeEvent.h"
#include "collapse/KVDestroyPieceEvent.h"
#include "collapse/KVHitBearEvent.h"
#include "collapse/KVHitLadybugEvent.h"
#include "collapse/KVHitYetiEvent.h"
#include "collapse/KVHoneyDecrementEvent.h"
#include "collapse/KVLaunchEvent.h"
#include "collapse/KVMatch.h"
#include "collapse/KVMoleHoleDecrementEvent.h"
#include "collapse/KVMoleShuffleEvent.h"
#include "collapse/KVPunkDecrementEvent.h"
#include "collapse/KVSwap.h"
#include "collapse/KVTriggerBoxerPowerupEvent.h"
#include "collapse/KVTriggerColorBombLinearSwapEventV2.h"
#include "collapse/KVTriggerColorBombPowerupEvent.h"
#include "collapse/KVTriggerColorBombStagedBoxerSwapEvent.h"
#include "collapse/KVTriggerDelayedBoxerPowerupEvent.h"
#include "collapse/KVTriggerDelayedLinearPowerupEvent.h"
#include "collapse/KVTriggerDoubleColorBombPowerupEvent.h"
#include "collapse/KVTriggerDoubleLinearPowerupEvent.h"
#include "collapse/KVTriggerFatLinearPowerupEvent.h"
#include "collapse/KVTriggerLinearPowerupEvent.h"
#include "collapse/KVWaterDecrementEvent.h"
#include "collapse/KVYetiAwakeEvent.h"
#include "collapse/KVYetiPostPlayEvent.h"
#include "collapse/KVZombieDecrementEvent.h"
#include "collapse/KVZombieInfestEvent.h"
#include "game/Boosters/GZBombPickupBooster.h"
#include "game/Boosters/GZBoosterPieceLaunchedEvent.h"
#include "game/Boosters/GZBoosterPlay.h"
#include "game/Boosters/GZColorSplashBooster.h"
#include "game/Boosters/GZPauseBoosters.h"
#include "game/Boosters/GZRainPowerupsBooster.h"
#include "game/Boosters/GZStraightLineBoosterEvent.h"
#include "game/GZClimberMoveEvent.h"
#include "game/GZDestroyClimberPieceEvent.h"
#include "game/GZDestroyDinoPieceEvent.h"
#include "game/GZDinoMoveEvent.h"
#include "game/GZDinoPieceStateEvent.h"
#include "game/GZEggHatchEvent.h"
#include "game/GZPostPlay.h"
#include "game/GZStartupBoosterPlay.h"
#include "game/GZWaggleAddPowerupsPlay.h"
#include "game/GZWaggleTriggerPlay.h"
#include "game/Nodes/GZBoardScrambleEvent.h"
#include "game/Nodes/GZDestroyPieceEvent.h"
#include "game/Nodes/GZHitBearEvent.h"
#include "game/Nodes/GZHitLadybugEvent.h"
#include "game/Nodes/GZHitYetiEvent.h"
#include "game/Nodes/GZHoneyCellDecrementedEvent.h"
#include "game/Nodes/GZLaunchEvent.h"
#include "game/Nodes/GZMatchEvent.h"
#include "game/Nodes/GZPunkCellDecrementedEvent.h"
#include "game/Nodes/GZSwapEvent.h"
#include "game/Nodes/GZTriggerBoxerPowerupEvent.h"
#include "game/Nodes/GZTriggerColorBombPowerupEvent.h"
#include "game/Nodes/GZTriggerLinearPowerupEvent.h"
#include "game/Nodes/GZUICellDefreezeEvent.h"
#include "game/Nodes/GZUIClimberMoveEvent.h"
#include "game/Nodes/GZUIDinoMoveEvent.h"
#include "game/Nodes/GZUIDinoPieceStateEvent.h"
#include "game/Nodes/GZUIEggHatchEvent.h"
#include "game/Nodes/GZUIMoleHoleDecrementEvent.h"
#include "game/Nodes/GZUIMoleShuffleEvent.h"
#include "game/Nodes/GZUIPostPlayEvent.h"
#include "game/Nodes/GZUITriggerColorBombBoxerSwapEvent.h"
#include "game/Nodes/GZUITriggerColorBombLinearSwapEvent.h"
#include "game/Nodes/GZUITriggerDoubleColorBombPowerupEvent.h"
#include "game/Nodes/GZUITriggerDoubleLinearPowerupEvent.h"
#include "game/Nodes/GZUITriggerFatLinearPowerupEvent.h"
#include "game/Nodes/GZUIWaggleAddPowerupsEvent.h"
#include "game/Nodes/GZUIWaggleTriggerEvent.h"
#include "game/Nodes/GZUIWaterDecrementEvent.h"
#include "game/Nodes/GZUIZombieDecrementEvent.h"
#include "game/Nodes/GZUIZombieInfestEvent.h"
#include "game/Nodes/GZYetiAwakeEvent.h"
#include "game/Nodes/GZYetiPostPlayEvent.h"
#include "levelnodes/Events/KVPowerupUIEvents.h"
#include "levelnodes/Events/KVUIEvent.h"

namespace korvane::glazons {

namespace c = korvane::collapse;

// Runs in two steps: the base class fills its table, then the overrides and additions are laid
// over it. The override lines all come before the add lines.
void UIEventFactory::init()
{
    // Must stay first, because the overrides below are meant to replace what this call registers.
    // The levelnodes qualifier is needed too: inside this class the bare name UIEventFactory means
    // the class itself, and the call would recurse without end.
    levelnodes::UIEventFactory::init();

    // One line per kind, in this order. A kind whose game presentation is not there yet gets the
    // plain presentation, or the generic one its game presentation builds on.
    using levelnodes::PlainUIEvent;
    // The same name appears twice but means two classes: with c:: it is the board logic's event,
    // without it the game's presentation. Dropping or misplacing the prefix here, or in the
    // similar lines below, would pair the wrong types.
    overrideUiEvent<c::DestroyPieceEvent, DestroyPieceEvent>();
    overrideUiEvent<c::InvalidSwapReturnEvent, InvalidSwapReturnEvent>();
    overrideUiEvent<c::TriggerBoxerPowerupEvent, TriggerBoxerPowerupEvent>();
    overrideUiEvent<c::TriggerLinearPowerupEvent, TriggerLinearPowerupEvent>();
    // Delayed and immediate linear powerups share one presentation class, so a change to
    // TriggerLinearPowerupEvent has to suit both events.
    overrideUiEvent<c::TriggerDelayedLinearPowerupEvent, TriggerLinearPowerupEvent>();
    overrideUiEvent<c::TriggerColorBombPowerupEvent, TriggerColorBombPowerupEvent>();
    // Here the two sides have different names: the logic's Match and Swap are presented by
    // MatchEvent and SwapEvent.
    overrideUiEvent<c::Match, MatchEvent>();
    overrideUiEvent<c::Swap, SwapEvent>();
    // collapse::RemovePiece
    overrideUiEvent<c::PunkDecrementEvent, PunkCellDecrementedEvent>();
    overrideUiEvent<c::HitBearEvent, HitBearEvent>();
    overrideUiEvent<c::HoneyDecrementEvent, HoneyCellDecrementedEvent>();
    overrideUiEvent<c::HitLadybugEvent, HitLadybugEvent>();
    overrideUiEvent<c::HitYetiEvent, HitYetiEvent>();
    overrideUiEvent<c::YetiAwakeEvent, YetiAwakeEvent>();
    overrideUiEvent<c::YetiPostPlayEvent, YetiPostPlayEvent>();
    overrideUiEvent<c::BoardScrambleEvent, BoardScrambleEvent>();
    // From here on kinds are added, not overridden. A new line belongs in this block unless the
    // generic table already has an entry for its event.
    addUiEvent<c::WaterDecrementEvent, UIWaterDecrementEvent>();
    // PlainUIEvent stands in this table only beside game kinds, those without the c:: prefix. To
    // give one of them a presentation of its own, change the second type on its line.
    addUiEvent<BoosterPlay, PlainUIEvent>();
    addUiEvent<BoosterPieceLaunchedEvent, PlainUIEvent>();
    addUiEvent<EggHatchEvent, UIEggHatchEvent>();
    addUiEvent<DinoMoveEvent, UIDinoMoveEvent>();
    // The dinosaur and climber pieces have their own destroy events but reuse the presentation
    // that ordinary pieces get above. That class therefore serves three kinds of event, and code
    // in it cannot assume an ordinary piece.
    addUiEvent<DestroyDinoPieceEvent, DestroyPieceEvent>();
    addUiEvent<DestroyClimberPieceEvent, DestroyPieceEvent>();
    addUiEvent<DinoPieceStateEvent, UIDinoPieceStateEvent>();
    addUiEvent<ClimberMoveEvent, UIClimberMoveEvent>();
    addUiEvent<c::CellDefreezeEvent, UICellDefreezeEvent>();
    addUiEvent<c::LaunchEvent, LaunchEvent>();
    // Pairs with the immediate boxer entry among the overrides: both lead to
    // TriggerBoxerPowerupEvent, as the two linear kinds both lead to TriggerLinearPowerupEvent.
    addUiEvent<c::TriggerDelayedBoxerPowerupEvent, TriggerBoxerPowerupEvent>();
    addUiEvent<PostPlay, UIPostPlayEvent>();
    addUiEvent<PauseMovesBoosterEvent, PlainUIEvent>();
    addUiEvent<PausePiecesBoosterEvent, PlainUIEvent>();
    addUiEvent<WaggleTriggerPlay, UIWaggleTriggerEvent>();
    addUiEvent<WaggleAddPowerupsPlay, UIWaggleAddPowerupsEvent>();
    addUiEvent<StartupBoosterPlay, PlainUIEvent>();
    addUiEvent<RainPowerupsBoosterEvents, PlainUIEvent>();
    addUiEvent<BombPickupBoosterEvent, PlainUIEvent>();
    addUiEvent<ColorSplashBoosterEvent, PlainUIEvent>();
    addUiEvent<StraighLineBoosterEvent, PlainUIEvent>();
    addUiEvent<c::ZombieInfestEvent, UIZombieInfestEvent>();
    addUiEvent<c::ZombieDecrementEvent, UIZombieDecrementEvent>();
    // The combined powerups each get a class of their own, marked by the UI prefix, instead of
    // sharing the single-powerup presentations above.
    addUiEvent<c::TriggerDoubleLinearPowerupEvent, UITriggerDoubleLinearPowerupEvent>();
    addUiEvent<c::TriggerFatLinearPowerupEvent, UITriggerFatLinearPowerupEvent>();
    addUiEvent<c::TriggerDoubleColorBombPowerupEvent, UITriggerDoubleColorBombPowerupEvent>();
    addUiEvent<c::TriggerColorBombLinearSwapEventV2, UITriggerColorBombLinearSwapEvent>();
    addUiEvent<c::TriggerColorBombStagedBoxerSwapEvent, UITriggerColorBombBoxerSwapEvent>();
    addUiEvent<PointMultiplierBoosterEvent, PlainUIEvent>();
    addUiEvent<c::MoleHoleDecrementEvent, UIMoleHoleDecrementEvent>();
    addUiEvent<c::MoleShuffleEvent, UIMoleShuffleEvent>();
}

} // namespace korvane::glazons
