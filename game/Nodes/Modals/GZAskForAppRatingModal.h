// Asks the player to rate the app.
#pragma once

#include "userinterface/Modals/Base/KVGenericYesNoModal.h"

namespace korvane::glazons {

class AskForAppRatingModal : public userinterface::GenericYesNoModal
{
public:
    // askAgain: a renewed request after an earlier rating; the dialog looks the same.
    static AskForAppRatingModal* create(bool askAgain);

    AskForAppRatingModal();

    const char* className() const override { return "glazons::AskForAppRatingModal"; }
};

} // namespace korvane::glazons
