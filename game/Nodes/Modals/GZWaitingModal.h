// The blocking spinner shown while the game waits for the game server. For now a plain centred
// dialog with a placeholder spinner label; hide() closes it with its animation.
#pragma once

#include "userinterface/Modals/Base/KVDefaultModal.h"

#include <string>

namespace korvane::glazons {

class WaitingModal : public userinterface::DefaultModal
{
public:
    // Null when the initialisation fails.
    static WaitingModal* create();

    WaitingModal();

    void hide() { hideModal(false); }

    // Nothing: the wait ends with the answer, not with the back key.
    void onBackButtonClicked() override {}
    std::string getContextName() const override { return "WaitingModal"; }
    const char* className() const override { return "glazons::WaitingModal"; }

    stage::Node* buildDummyContent();
};

} // namespace korvane::glazons
