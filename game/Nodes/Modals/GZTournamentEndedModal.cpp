#include "game/Nodes/Modals/GZTournamentEndedModal.h"

#include "game/Nodes/GZCreateAndInit.h"

namespace korvane::glazons {

TournamentEndedModal* TournamentEndedModal::create(const data::Value& idAndName)
{
    return createAndInit<TournamentEndedModal>(idAndName);
}

void TournamentEndedModal::okButtonClicked(stage::Node* sender)
{
    (void)sender;
    hideModal(false);
}

} // namespace korvane::glazons
