/*
 * Switches four buttons by whether the player is signed in to the game service, and handles their
 * clicks. setNode binds the buttons and their handlers; refreshUI is what makes them follow the
 * sign-in state. Each handler first checks for internet through isConnected, then asks the social
 * manager about the sign-in, and only then opens a view or starts a connection.
 */
#include "game/Controllers/UI/GZGooglePlayViewController.h"

#include "game/Controllers/UI/GZHudSupport.h"
#include "native/KVNative.h"
#include "native/KVSocialManager.h"
#include "platform/stage/Button.h"
#include "platform/stage/Node.h"

#include <string>

namespace korvane::glazons {

namespace {

constexpr native::KVSocialNetwork kNetwork = native::KVSocialNetworkGooglePlayGames;

stage::Button* buttonNamed(stage::Node* node, const char* name)
{
    return node != nullptr ? dynamic_cast<stage::Button*>(node->getChildByName(name)) : nullptr;
}

void enable(stage::Button* button, bool enabled)
{
    if (button != nullptr)
        button->setEnabled(enabled);
}

} // namespace

native::SocialManager& GooglePlayViewController::social() const
{
    // Resolved at each call; with no manager given the singleton is dereferenced, so it must exist
    // by then.
    return m_social != nullptr ? *m_social : *native::SocialManager::getInstance();
}

bool GooglePlayViewController::isNetworkAvailable() const
{
    return native::isNetworkAvailable();
}

void GooglePlayViewController::setNode(stage::Node* node)
{
    m_signIn = buttonNamed(node, "googlePlayButton");
    m_achievements = buttonNamed(node, "googleAchievementButton");
    m_quests = buttonNamed(node, "googleQuestButton");
    m_overlay = buttonNamed(node, "googlePlayOverlay");
    for (stage::Button* button : {m_signIn, m_overlay})
        if (button != nullptr)
            button->setClickListener([this](stage::Widget*) { onButtonClicked(); });
    if (m_achievements != nullptr)
        m_achievements->setClickListener([this](stage::Widget*) { onAchievementsClicked(); });
    if (m_quests != nullptr)
        m_quests->setClickListener([this](stage::Widget*) { onQuestClicked(); });
}

void GooglePlayViewController::refreshUI()
{
    const bool connected = social().isConnectedToNetwork(kNetwork);
    enable(m_signIn, !connected);
    enable(m_achievements, connected);
    enable(m_quests, connected);
    enable(m_overlay, !connected);
    // Visibility is copied from the enabled flag, so this must follow the enable calls. The
    // overlay is left out: it is disabled once signed in, but its visibility stays as it was.
    for (stage::Button* button : {m_signIn, m_achievements, m_quests})
        if (button != nullptr)
            button->setVisible(button->isEnabled());
}

void GooglePlayViewController::setEnabled(bool enabled)
{
    // Treats the four alike whatever the sign-in state and leaves visibility alone; the next
    // refreshUI overrides it.
    for (stage::Button* button : {m_signIn, m_achievements, m_quests, m_overlay})
        enable(button, enabled);
}

bool GooglePlayViewController::isConnected()
{
    // Tells of the internet, not of the sign-in, and opens a message on failure, so a click should
    // ask only once.
    if (isNetworkAvailable())
        return true;
    pushHudMessage("Oops!", "Internet connection not available");
    return false;
}

void GooglePlayViewController::onQuestClicked()
{
    if (isConnected() && social().isConnectedToNetwork(kNetwork))
        social().showQuests(kNetwork);
}

void GooglePlayViewController::onAchievementsClicked()
{
    if (isConnected() && social().isConnectedToNetwork(kNetwork))
        social().showAchievements(kNetwork);
}

void GooglePlayViewController::onButtonClicked()
{
    if (!isConnected() || social().isConnectedToNetwork(kNetwork))
        return;
    // The callback captures nothing of the controller; its second flag and its string are ignored.
    social().connectToNetwork(kNetwork, m_callbacks.create<void(bool, bool, const std::string&)>(
                                            [](bool success, bool, const std::string&) {
                                                const std::string name = native::getNameForNetwork(kNetwork);
                                                if (success)
                                                    pushHudMessage("Connected!", "Connected to " + name);
                                                else
                                                    pushHudMessage("Oops!", "Could not connect to " + name);
                                            }));
}

} // namespace korvane::glazons
