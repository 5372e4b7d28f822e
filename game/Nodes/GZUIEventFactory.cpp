#include "game/Nodes/GZUIEventFactory.h"

#include "collapse/KVBoardScrambleEvent.h"
#include "collapse/KVCellDefreezeEvent.h"
#include "collapse/KVLaunchEvent.h"
#include "collapse/KVMatch.h"
#include "collapse/KVMoleHoleDecrementEvent.h"
#include "collapse/KVMoleShuffleEvent.h"
#include "collapse/KVSwap.h"
#include "collapse/KVTriggerColorBombLinearSwapEventV2.h"
#include "collapse/KVTriggerColorBombStagedBoxerSwapEvent.h"
#include "collapse/KVTriggerDelayedBoxerPowerupEvent.h"
#include "collapse/KVTriggerDoubleColorBombPowerupEvent.h"
#include "collapse/KVTriggerDoubleLinearPowerupEvent.h"
#include "collapse/KVTriggerFatLinearPowerupEvent.h"
#include "collapse/KVWaterDecrementEvent.h"
#include "collapse/KVZombieDecrementEvent.h"
#include "collapse/KVZombieInfestEvent.h"
#include "game/Boosters/GZBombPickupBooster.h"
#include "game/Boosters/GZBoosterPieceLaunchedEvent.h"
#include "game/Boosters/GZBoosterPlay.h"
#include "game/Boosters/GZPauseBoosters.h"
#include "game/Boosters/GZColorSplashBooster.h"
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
#include "game/Nodes/GZLaunchEvent.h"
#include "game/Nodes/GZMatchEvent.h"
#include "game/Nodes/GZSwapEvent.h"
#include "game/Nodes/GZUIPostPlayEvent.h"
#include "levelnodes/Events/KVPowerupUIEvents.h"
#include "levelnodes/Events/KVUIEvent.h"

namespace korvane::glazons {

namespace c = korvane::collapse;

void UIEventFactory::init()
{
    levelnodes::UIEventFactory::init();

    // One line per kind, in this order. A kind whose game presentation is not there yet is either
    // named in a comment, and keeps the generic table's entry (the plain presentation when it has
    // none), or registered with the generic presentation its game presentation builds on.
    using levelnodes::PlainUIEvent;
    // collapse::DestroyPieceEvent
    overrideUiEvent<c::InvalidSwapReturnEvent, InvalidSwapReturnEvent>();
    // collapse::TriggerBoxerPowerupEvent
    // collapse::TriggerLinearPowerupEvent
    // collapse::TriggerDelayedLinearPowerupEvent
    // collapse::TriggerColorBombPowerupEvent
    overrideUiEvent<c::Match, MatchEvent>();
    overrideUiEvent<c::Swap, SwapEvent>();
    // collapse::RemovePiece
    // collapse::PunkDecrementEvent
    // collapse::HitBearEvent
    // collapse::HoneyDecrementEvent
    // collapse::HitLadybugEvent
    // collapse::HitYetiEvent
    // collapse::YetiAwakeEvent
    // collapse::YetiPostPlayEvent
    overrideUiEvent<c::BoardScrambleEvent, BoardScrambleEvent>();
    addUiEvent<c::WaterDecrementEvent, PlainUIEvent>();
    addUiEvent<BoosterPlay, PlainUIEvent>();
    addUiEvent<BoosterPieceLaunchedEvent, PlainUIEvent>();
    addUiEvent<EggHatchEvent, PlainUIEvent>();
    addUiEvent<DinoMoveEvent, PlainUIEvent>();
    addUiEvent<DestroyDinoPieceEvent, levelnodes::DestroyPieceEvent>();
    addUiEvent<DestroyClimberPieceEvent, levelnodes::DestroyPieceEvent>();
    addUiEvent<DinoPieceStateEvent, PlainUIEvent>();
    addUiEvent<ClimberMoveEvent, PlainUIEvent>();
    addUiEvent<c::CellDefreezeEvent, PlainUIEvent>();
    addUiEvent<c::LaunchEvent, LaunchEvent>();
    addUiEvent<c::TriggerDelayedBoxerPowerupEvent, levelnodes::TriggerBoxerPowerupEvent>();
    addUiEvent<PostPlay, UIPostPlayEvent>();
    addUiEvent<PauseMovesBoosterEvent, PlainUIEvent>();
    addUiEvent<PausePiecesBoosterEvent, PlainUIEvent>();
    addUiEvent<WaggleTriggerPlay, PlainUIEvent>();
    addUiEvent<WaggleAddPowerupsPlay, PlainUIEvent>();
    addUiEvent<StartupBoosterPlay, PlainUIEvent>();
    addUiEvent<RainPowerupsBoosterEvents, PlainUIEvent>();
    addUiEvent<BombPickupBoosterEvent, PlainUIEvent>();
    addUiEvent<ColorSplashBoosterEvent, PlainUIEvent>();
    addUiEvent<StraighLineBoosterEvent, PlainUIEvent>();
    addUiEvent<c::ZombieInfestEvent, PlainUIEvent>();
    addUiEvent<c::ZombieDecrementEvent, PlainUIEvent>();
    addUiEvent<c::TriggerDoubleLinearPowerupEvent, PlainUIEvent>();
    addUiEvent<c::TriggerFatLinearPowerupEvent, PlainUIEvent>();
    addUiEvent<c::TriggerDoubleColorBombPowerupEvent, levelnodes::UITriggerDoubleColorBombPowerupEvent>();
    addUiEvent<c::TriggerColorBombLinearSwapEventV2, PlainUIEvent>();
    addUiEvent<c::TriggerColorBombStagedBoxerSwapEvent, PlainUIEvent>();
    addUiEvent<PointMultiplierBoosterEvent, PlainUIEvent>();
    addUiEvent<c::MoleHoleDecrementEvent, PlainUIEvent>();
    addUiEvent<c::MoleShuffleEvent, PlainUIEvent>();
}

} // namespace korvane::glazons
