#include "game/Nodes/Modals/GZGlazonKeyRewardModal.h"

#include "game/Nodes/GZCreateAndInit.h"

namespace korvane::glazons {

GlazonKeyRewardModal* GlazonKeyRewardModal::create(int keyCount) { return createAndInit<GlazonKeyRewardModal>(keyCount); }

bool GlazonKeyRewardModal::init()
{
    return userinterface::DefaultModal::init();
}

void GlazonKeyRewardModal::onCloseClicked(stage::Node* sender)
{
    (void)sender;
    hideModal(false);
}

} // namespace korvane::glazons
