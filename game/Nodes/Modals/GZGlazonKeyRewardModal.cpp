/*
 * Shows a notice whose one wired button hides it; init loads the layout and wires the button.
 */
#include "game/Nodes/Modals/GZGlazonKeyRewardModal.h"

#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/Modals/GZModalPattern.h"
#include "game/Nodes/Modals/GZUIUtil.h"

namespace korvane::glazons {

GlazonKeyRewardModal* GlazonKeyRewardModal::create(int keyCount) { return createAndInit<GlazonKeyRewardModal>(keyCount); }

bool GlazonKeyRewardModal::init()
{
    if (!userinterface::DefaultModal::init())
        return false;
    m_root = loadModalLayout(this, kLayoutFile);
    // Checked before the wiring and localizing below, which need the loaded node; without it init
    // reports failure.
    if (m_root == nullptr)
        return false;
    wireButton(m_root, "modalButton", [this](stage::Node* sender) { onCloseClicked(sender); });
    localizedWithNode(m_root, {});
    return true;
}

void GlazonKeyRewardModal::onCloseClicked(stage::Node*) { hideModal(false); }

} // namespace korvane::glazons
