#include "game/Nodes/Modals/GZAskForAppRatingModal.h"

#include "game/Nodes/GZCreateAndInit.h"

namespace korvane::glazons {

AskForAppRatingModal* AskForAppRatingModal::create(bool askAgain)
{
    (void)askAgain;
    return createAndInit<AskForAppRatingModal>();
}

AskForAppRatingModal::AskForAppRatingModal() : userinterface::GenericYesNoModal(std::string()) {}

} // namespace korvane::glazons
