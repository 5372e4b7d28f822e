#include "game/Nodes/Tournaments/GZTournamentMapScene.h"

#include "game/Nodes/GZCreateAndInit.h"
#include "tournament/DataModels/KVTournament.h"

namespace korvane::glazons {

TournamentMapScene* TournamentMapScene::create()
{
    return createAndInit<TournamentMapScene>();
}

} // namespace korvane::glazons
