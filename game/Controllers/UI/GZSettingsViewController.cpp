/*
 * Gives two HUD buttons the same tap action, opening the settings dialog, and switches both on or
 * off together; either may be missing from the layout.
 */
#include "game/Controllers/UI/GZSettingsViewController.h"

#include "game/Controllers/UI/GZHudSupport.h"
#include "platform/stage/Button.h"
#include "platform/stage/Node.h"
#include "userinterface/Modals/Base/KVModalFactory.h"

namespace korvane::glazons {

void SettingsViewController::setNode(stage::Node* node)
{
    m_button =
        node != nullptr ? dynamic_cast<stage::Button*>(node->getChildByName("settingsButton")) : nullptr;
    m_overlay =
        node != nullptr ? dynamic_cast<stage::Button*>(node->getChildByName("settingsOverlay")) : nullptr;
    // The listener captures nothing, so it does not depend on this controller staying alive.
    for (stage::Button* button : {m_button, m_overlay})
        if (button != nullptr)
            button->setClickListener([](stage::Widget*) {
                // The factory is looked up at the tap, not at set-up; with none, the tap does
                // nothing.
                if (userinterface::ModalFactory* factory = hudModalFactory())
                    pushHudModal(factory->createSettingsModal());
            });
}

void SettingsViewController::setEnabled(bool enabled)
{
    for (stage::Button* button : {m_button, m_overlay})
        if (button != nullptr)
            button->setEnabled(enabled);
}

} // namespace korvane::glazons
