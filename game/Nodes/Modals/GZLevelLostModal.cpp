/*
 * Builds the level-lost dialog, with retry and way-out buttons, an animated character and a panel
 * of friends' high scores. Entering the stage loads the layout once, wires the buttons and starts
 * the score panel: with a connection the list is requested, without one the panel offers to
 * connect, and a successful connect leads to the same request. Answers arrive through callbacks
 * that replace the panel's waiting display.
 */
#include "game/Nodes/Modals/GZLevelLostModal.h"

#include "game/Nodes/GZButtonConfig.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/Modals/GZModalPattern.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "levelnodes/Controllers/KVLevelController.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "userinterface/Nodes/Base/KVButton.h"

namespace korvane::glazons {

namespace {

// One list for both scaling passes, so the panels fitted on entry are the same ones fitted after a
// size change.
const std::vector<std::string>& panels()
{
    static const std::vector<std::string> names{"topPink", "whiteBackground", "purpleFooter"};
    return names;
}

} // namespace

LevelLostModal* LevelLostModal::create(levelnodes::LevelController* levelController)
{
    return createAndInit<LevelLostModal>(levelController);
}

LevelLostModal::LevelLostModal(levelnodes::LevelController* levelController)
    : userinterface::LevelLostModal(levelController, std::string())
{
}

LevelLostModal::~LevelLostModal() = default;

void LevelLostModal::onEnter()
{
    userinterface::LevelLostModal::onEnter();
    // Guards against building the layout twice when the node enters the stage again.
    if (m_root != nullptr)
        return;
    m_root = loadModalLayout(this, kLayoutFile);
    if (m_root == nullptr)
        return;
    m_retryButton = wireButton(m_root, "retry_button", [this](stage::Node* sender) { retryPressed(sender); });
    configButton(m_retryButton, kButtonConfigReplay);
    m_homeButton = wireButton(m_root, "homeButton", [this](stage::Node* sender) { backPressed(sender); });
    configButton(m_homeButton, kButtonConfigHome);
    // Does the same as the home button but is given no button configuration.
    m_backButton = wireButton(m_root, "back_button", [this](stage::Node* sender) { backPressed(sender); });

    m_highScores.setNode(findNamedNode(m_root, "highScoreContainer"));
    m_highScores.setFacebookCallback([this] { onConnectClicked(); });

    if (stage::Node* anchor = findNamedNode(m_root, "animation_node"))
    {
        // No starting animation is named, because the fall is started by hand below to play once
        // before the loop.
        m_character = addModalCharacter(anchor, kCharacterSkeleton, kCharacterAtlas, "");
        if (m_character != nullptr)
        {
            m_character->setAnimation(0, kFallAnimation, false);
            skeleton::SkeletonAnimation* character = m_character;
            // Captures the skeleton rather than the modal, as it needs nothing else.
            character->setCompleteListener([character](int track, int) {
                if (track != 0)
                    return;
                character->setAnimation(0, kCryAnimation, true);
                // A looping animation reports completion on every pass; without clearing the
                // listener, each pass would restart the cry.
                character->setCompleteListener(nullptr);
            });
        }
    }

    if (isConnectedToFacebook())
        requestHighScores();
    else
        m_highScores.showNotConnected();

    localizedWithNode(m_root);
    scaleBackgrounds(m_root, panels());
    // Needs the button pointers set above, and brings them and the score panel to the modal's
    // current state.
    onEnabledChanged();
}

void LevelLostModal::requestHighScores()
{
    levelnodes::LevelController* controller = getLevelController();
    // Without a controller there is no level to ask for, so the panel shows its unconnected state
    // rather than waiting for an answer that would not come.
    if (controller == nullptr)
    {
        m_highScores.showNotConnected();
        return;
    }
    m_highScores.showWaitingNode();
    // The list as the server gave it: a lost score has nothing to add to it.
    getFriendsHighScores(controller->getLevelId(),
                         m_callbacks.create<void(const data::Value&)>(
                             [this](const data::Value& scores) { m_highScores.setInfo(scores); }));
}

// The waiting display covers the connect as well as the request that follows. A failed connect
// puts the unconnected state back, so the player can try again.
void LevelLostModal::onConnectClicked()
{
    m_highScores.showWaitingNode();
    connectToFacebook(m_callbacks.create<void(bool, bool, const std::string&)>(
        [this](bool success, bool, const std::string&) {
            if (success)
                requestHighScores();
            else
                m_highScores.showNotConnected();
        }));
}

void LevelLostModal::onApplicationSizeChanged()
{
    userinterface::LevelLostModal::onApplicationSizeChanged();
    // The scaling done in onEnter fitted the size at that moment, so each change needs a new pass.
    scaleBackgrounds(m_root, panels());
}

// Can be called before onEnter, when the buttons are still null. The score panel is a member
// object, so it needs no such check.
void LevelLostModal::onEnabledChanged()
{
    const bool enabled = isEnabled();
    for (userinterface::Button* button : {m_retryButton, m_homeButton, m_backButton})
        if (button != nullptr)
            button->setEnabled(enabled);
    m_highScores.setEnabled(enabled);
}

// This call and the two below are the dialog's only direct uses of the social manager.
bool LevelLostModal::isConnectedToFacebook()
{
    return native::SocialManager::getInstance()->isConnectedToNetwork(native::KVSocialNetworkFacebook);
}

void LevelLostModal::getFriendsHighScores(const level::LevelId& levelId, native::SocialManager::ListCallback callback)
{
    native::SocialManager::getInstance()->getFriendsHighScores(levelId, std::move(callback));
}

void LevelLostModal::connectToFacebook(native::SocialManager::ConnectCallback callback)
{
    native::SocialManager::getInstance()->connectToNetwork(native::KVSocialNetworkFacebook, std::move(callback));
}

} // namespace korvane::glazons
