/*
 * Fills the inherited map with one event type for each pairing of the three powerups: 3 pairs of
 * the same kind and 3 mixed ones, 6 in all. The constructor does all the work; PowerSwapAssigner
 * asks such a table through getEventType when both swapped pieces hold a powerup.
 */
#include "game/GZPowerupSwapConfigurator.h"

#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVLinearPowerup.h"
#include "collapse/KVStagedBoxerPowerup.h"
#include "collapse/KVTriggerColorBombLinearSwapEventV2.h"
#include "collapse/KVTriggerColorBombStagedBoxerSwapEvent.h"
#include "collapse/KVTriggerDoubleColorBombPowerupEvent.h"
#include "collapse/KVTriggerDoubleLinearPowerupEvent.h"
#include "collapse/KVTriggerDoubleStagedBoxerPowerupEvent.h"
#include "collapse/KVTriggerFatLinearPowerupEvent.h"

namespace korvane::glazons {

PowerupSwapConfigurator::PowerupSwapConfigurator()
{
    using collapse::ColorBombPowerup;
    using collapse::LinearPowerup;
    using collapse::StagedBoxerPowerup;
    addEventToMap<LinearPowerup, LinearPowerup, collapse::TriggerDoubleLinearPowerupEvent>(true);
    // Mixed pairs are entered in one order only, here linear first and boxer second.
    addEventToMap<LinearPowerup, StagedBoxerPowerup, collapse::TriggerFatLinearPowerupEvent>(true);
    addEventToMap<StagedBoxerPowerup, StagedBoxerPowerup, collapse::TriggerDoubleStagedBoxerPowerupEvent>(true);
    addEventToMap<LinearPowerup, ColorBombPowerup, collapse::TriggerColorBombLinearSwapEventV2>(true);
    addEventToMap<StagedBoxerPowerup, ColorBombPowerup, collapse::TriggerColorBombStagedBoxerSwapEvent>(true);
    addEventToMap<ColorBombPowerup, ColorBombPowerup, collapse::TriggerDoubleColorBombPowerupEvent>(true);
}

} // namespace korvane::glazons
