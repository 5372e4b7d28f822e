/*
 * Builds the notification question on the first entry and records there that the player was asked.
 * Both answers run the same step, hiding the modal, so the choice itself is not passed on from
 * here. The record therefore depends on the dialog being shown and not on which button is pressed.
 */
#include "game/Nodes/Modals/GZAskForNotificationsModal.h"

#include "game/GZLocalNotificationHelper.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/Modals/GZModalPattern.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "platform/stage/Widgets.h"
#include "userinterface/Nodes/Base/KVButton.h"

namespace korvane::glazons {

AskForNotificationsModal* AskForNotificationsModal::create()
{
    return createAndInit<AskForNotificationsModal>();
}

AskForNotificationsModal::AskForNotificationsModal()
    : userinterface::DefaultModal(true, true, userinterface::kDefaultModalPlacementBottom)
{
}

void AskForNotificationsModal::onEnter()
{
    userinterface::DefaultModal::onEnter();
    if (m_root != nullptr)
        return;
    m_root = loadModalLayout(this, kLayoutFile);
    if (m_root == nullptr)
        return;
    wireButton(m_root, "yesButton", [this](stage::Node* sender) { onYesClicked(sender); });
    wireButton(m_root, "notNowButton", [this](stage::Node* sender) { onNoClicked(sender); });
    // The cast gives null for a missing node as well as for one that is not a text, so either is
    // skipped.
    for (const char* name : {"yesText", "noText"})
        if (auto* label = dynamic_cast<stage::Text*>(findNamedNode(m_root, name)))
            enableLabelShadow(label);
    // Reached only once the layout has loaded: a dialog that could not be built does not count as
    // asked.
    LocalNotificationHelper::getInstance()->askedForNotifications();
    localizedWithNode(m_root);
}

void AskForNotificationsModal::onYesClicked(stage::Node*)
{
    hideModal(false);
}

void AskForNotificationsModal::onNoClicked(stage::Node*)
{
    hideModal(false);
}

} // namespace korvane::glazons
