/*
 * Binds a HUD button that opens the character selection and a badge that counts the characters
 * usable but not yet unlocked. setNode finds the widgets and fills the badge once; later changes
 * show only after another refreshNotifications. The widgets are held as plain pointers, so they
 * must outlive their use here.
 */
#include "game/Controllers/UI/GZCharactersViewController.h"

#include "game/Controllers/UI/GZHudSupport.h"
#include "platform/stage/Button.h"
#include "platform/stage/Node.h"
#include "platform/stage/Widgets.h"
#include "userinterface/Character/KVCharactersManager.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Utility/KVNodeUtils.h"

#include <string>

namespace korvane::glazons {

const userinterface::CharactersManager* CharactersViewController::characters() const
{
    // The services are looked up on each call, so a controller built before they are initialized
    // still finds the manager later.
    if (m_characters != nullptr)
        return m_characters;
    if (!userinterface::UserInterfaceServiceLocator::isInitialized())
        return nullptr;
    return userinterface::UserInterfaceServiceLocator::getInstance()->getCharactersManager();
}

void CharactersViewController::setNode(stage::Node* node)
{
    m_node = node;
    m_button = userinterface::findChild<stage::Button>("characterSelection", node);
    m_notification = userinterface::findChild<stage::Node>("notificationNode", node);
    m_unlockedLabel = userinterface::findChild<stage::Text>("unlockedLabel", m_notification);
    if (m_button != nullptr)
        m_button->setClickListener([](stage::Widget*) {
            // The selection scene installs its switch through the loading scene here.
            if (HudDialogs::openCharacterSelection)
                HudDialogs::openCharacterSelection();
        });
    refreshNotifications();
}

void CharactersViewController::refreshNotifications()
{
    int count = 0;
    if (const userinterface::CharactersManager* manager = characters())
        for (const userinterface::CharacterInfo& character : manager->getCharacters())
            if (character.isUsable() && !character.isUnlocked())
                ++count;
    if (m_notification == nullptr)
        return;
    // With three usable characters of which one is unlocked, the label reads "2". A count of 0,
    // which is also the result without a manager, hides the whole node.
    m_notification->setVisible(count > 0);
    if (count > 0 && m_unlockedLabel != nullptr)
        m_unlockedLabel->setString(std::to_string(count));
}

void CharactersViewController::setEnabled(bool enabled)
{
    if (m_button != nullptr)
        m_button->setEnabled(enabled);
}

} // namespace korvane::glazons
