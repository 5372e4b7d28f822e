/*
 * Shows the player's audio and network settings and applies each change at once. The first entry
 * finds the layout's nodes, sets them to the current state and wires the buttons. An audio click
 * flips the dialog's own copy of the setting, passes it to the audio manager and slides the knob.
 * A network click starts a connect or disconnect and returns; the answer comes later through a
 * callback, which asks the social manager for the state again and redraws the button from that.
 */
#include "game/Nodes/Modals/GZSettingsModal.h"

#include "game/Nodes/GZButtonConfig.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/World/GZSinglePlayerMapScene.h"
#include "game/Nodes/Modals/GZGenericModal.h"
#include "game/Nodes/Modals/GZModalPattern.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "native/KVNative.h"
#include "native/KVSocialNetwork.h"
#include "network/KVGameServerSessionManager.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Director.h"
#include "platform/stage/Widgets.h"
#include "userinterface/Audio/KVAudioManager.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "userinterface/Nodes/Base/KVButton.h"
#include "userinterface/Utility/KVNodeUtils.h"

namespace korvane::glazons {

namespace {

void shadowOn(stage::Node* root, const std::string& name)
{
    if (auto* label = userinterface::findChild<stage::Text>(name, root))
        enableLabelShadow(label);
}

// Works on any node that implements the label interface. A null node fails the cast and is passed
// over, so callers need not check their lookups.
void setText(stage::Node* node, const std::string& text)
{
    if (auto* label = dynamic_cast<stage::LabelProtocol*>(node))
        label->setString(text);
}

void showNamed(stage::Node* root, const std::string& name, bool visible)
{
    if (stage::Node* node = findNamedNode(root, name))
        node->setVisible(visible);
}

} // namespace

// Shared by all settings dialogs and without a target until one is assigned, so it is tested
// before it is called.
SettingsModal::FacebookSyncCheck SettingsModal::s_checkFacebookSync;

SettingsModal* SettingsModal::create() { return createAndInit<SettingsModal>(); }

SettingsModal::SettingsModal() = default;

void SettingsModal::onEnter()
{
    userinterface::SettingsModal::onEnter();
    // The root also marks the dialog as built. If the layout failed to load it is still null, and
    // the next entry tries again.
    if (m_root != nullptr)
        return;
    m_root = loadModalLayout(this, kLayout);
    if (m_root == nullptr)
        return;
    shadowOn(m_root, "settingsText");
    for (const char* button : {"facebookButton", "networksButton"})
    {
        // Both buttons have children with the same names, so each search starts at its own button;
        // from the root, the first match would be found both times.
        stage::Node* holder = findNamedNode(m_root, button);
        shadowOn(holder, "disconnectedText");
        shadowOn(holder, "connectedText");
    }

    m_soundButton = userinterface::findChild<userinterface::Button>("soundButton", m_root);
    m_musicButton = userinterface::findChild<userinterface::Button>("musicButton", m_root);
    m_soundItem = findNamedNode(m_root, "soundItem");
    m_musicItem = findNamedNode(m_root, "musicItem");
    m_buildNumberValue = findNamedNode(m_root, "buildNumberValue");
    m_supportIdValue = findNamedNode(m_root, "supportIdValue");
    // Needs the knobs and the sound button found above, since placeKnob measures that button.
    initAudioButtons();

    m_closeButton = wireButton(m_root, "closeButton", [this](stage::Node* sender) { onCloseButtonClicked(sender); });
    m_facebookButton =
        wireButton(m_root, "facebookButton", [this](stage::Node* sender) { onFacebookButtonClicked(sender); });
    m_networksButton =
        wireButton(m_root, "networksButton", [this](stage::Node* sender) { onNetworksButtonClicked(sender); });
    wireButton(m_root, "soundButton", [this](stage::Node* sender) { onSoundButtonClicked(sender); });
    wireButton(m_root, "musicButton", [this](stage::Node* sender) { onMusicButtonClicked(sender); });

    // Runs after both network buttons are stored, because it switches the nodes inside them.
    initNetworksButtons();

    // The empty name keeps addModalCharacter from starting a loop of its own; playIntroThenLoop
    // then fills track 0.
    if (stage::Node* anchor = findNamedNode(m_root, "spineAnchor"))
        playIntroThenLoop(addModalCharacter(anchor, kCharacterSkeleton, kCharacterAtlas, ""));

    setText(m_buildNumberValue, appVersionCode());
    setText(m_supportIdValue, supportId());

    configButton(m_closeButton, kButtonConfigClose);
    localizedWithNode(m_root);
}

void SettingsModal::onCloseButtonClicked(stage::Node* sender) { onBackClicked(sender); }

// The knob's x is a share of the button's width and its y is half the height, so a button 80 high
// puts it at y = 40. Both knobs are measured against the sound button, so nothing moves when the
// layout lacks it.
void SettingsModal::placeKnob(stage::Node* knob, bool on, bool animated)
{
    if (knob == nullptr || m_soundButton == nullptr)
        return;
    const stage::Size& size = m_soundButton->getContentSize();
    const stage::Vector2 place((on ? kKnobOn : kKnobOff) * size.width, 0.5f * size.height);
    // A quick second click can come while the knob still slides; without this the old move would
    // go on and fight the new position.
    knob->stopAllActions();
    if (animated)
        knob->runAction(stage::MoveTo::create(kKnobMoveSeconds, place));
    else
        knob->setPosition(place);
}

// Copies the audio manager's state into the dialog. The knobs jump to their places here, as the
// player has not changed anything yet.
void SettingsModal::initAudioButtons()
{
    userinterface::AudioManager* audio = userinterface::AudioManager::getInstance();
    m_effectsOn = audio->isEffectsOn();
    m_musicOn = audio->isMusicOn();
    placeKnob(m_soundItem, m_effectsOn, false);
    placeKnob(m_musicItem, m_musicOn, false);
}

// Flips the copy taken on entry, then hands it to the manager and the knob, so the three agree
// after each click.
void SettingsModal::onSoundButtonClicked(stage::Node*)
{
    m_effectsOn = !m_effectsOn;
    userinterface::AudioManager::getInstance()->setEffectsOn(m_effectsOn);
    placeKnob(m_soundItem, m_effectsOn, true);
}

void SettingsModal::onMusicButtonClicked(stage::Node*)
{
    m_musicOn = !m_musicOn;
    userinterface::AudioManager::getInstance()->setMusicOn(m_musicOn);
    placeKnob(m_musicItem, m_musicOn, true);
}

// Leaves one of the two nodes visible and the other hidden, so the button shows a single state.
void SettingsModal::changeNetworkVisibility(stage::Node* button, bool connected)
{
    if (button == nullptr)
        return;
    showNamed(button, "connectedNode", connected);
    showNamed(button, "disconnectedNode", !connected);
}

void SettingsModal::initNetworksButtons()
{
    // Set first, because the badges and the connection check below depend on it.
    m_platformNetwork = kPlatformNetwork;
    // Each badge is compared with the platform's network, so the one that matches shows and the
    // others are hidden.
    showNamed(m_networksButton, "gameCircleNode", m_platformNetwork == native::KVSocialNetworkGameCircle);
    showNamed(m_networksButton, "googlePlusNode", m_platformNetwork == native::KVSocialNetworkGooglePlayGames);
    showNamed(m_networksButton, "gameCenterNode", m_platformNetwork == native::KVSocialNetworkGameCenter);
    changeNetworkVisibility(m_facebookButton, isConnected(native::KVSocialNetworkFacebook));
    changeNetworkVisibility(m_networksButton, isConnected(m_platformNetwork));
}

// When the message cannot be created nothing is queued, and the caller carries on.
void SettingsModal::pushMessage(const std::string& title, const std::string& text, const std::string& button)
{
    if (GenericModal* message = GenericModal::create(title, text, button))
        userinterface::ModalQueue::getInstance()->pushModal(message);
}

void SettingsModal::pushNoInternet() { pushMessage("Oops!", "Internet connection not available", "OK"); }

// One button serves both directions: the connection state at the time of the click decides whether
// it connects or disconnects.
void SettingsModal::onFacebookButtonClicked(stage::Node*)
{
    if (!hasNetworkAccess())
    {
        pushNoInternet();
        return;
    }
    // Both answers drop their arguments and end in onFacebookConnectionEnded, which reads the
    // state from the social manager.
    if (isConnected(native::KVSocialNetworkFacebook))
        disconnect(native::KVSocialNetworkFacebook,
                   m_callbacks.create<void(bool)>([this](bool) { onFacebookConnectionEnded(); }));
    else
        connect(native::KVSocialNetworkFacebook, m_callbacks.create<void(bool, bool, const std::string&)>(
                                                     [this](bool, bool, const std::string&) { onFacebookConnectionEnded(); }));
}

// A failed connect and a finished disconnect both read as not connected here, so they update the
// button and show no message.
void SettingsModal::onFacebookConnectionEnded()
{
    const bool connected = isConnected(native::KVSocialNetworkFacebook);
    changeNetworkVisibility(m_facebookButton, connected);
    if (!connected)
        return;
    pushMessage(localizedWithString("Connected!"), localizedWithString("Your progress is now being synced!"),
                localizedWithString("OK"));
    stage::Scene* running = stage::Director::getInstance().getRunningScene();
    // The check runs only if the map is the running scene and a target was assigned; in any other
    // scene the dialog just reports the connection.
    if (dynamic_cast<glazons::SinglePlayerMapScene*>(running) != nullptr && s_checkFacebookSync)
        s_checkFacebookSync(running);
}

void SettingsModal::onNetworksButtonClicked(stage::Node*)
{
    // Tested before the button is disabled, since no answer would come to enable it again.
    if (!hasNetworkAccess())
    {
        pushNoInternet();
        return;
    }
    // Stays disabled until the answer arrives, so a second click cannot start another request in
    // the meantime.
    if (m_networksButton != nullptr)
        m_networksButton->setEnabled(false);
    // The first argument records what was asked for, because the answer itself does not say
    // whether it belongs to a connect or a disconnect.
    if (isConnected(m_platformNetwork))
        disconnect(m_platformNetwork,
                   m_callbacks.create<void(bool)>([this](bool success) { networkAnswered(false, success); }));
    else
        connect(m_platformNetwork, m_callbacks.create<void(bool, bool, const std::string&)>(
                                       [this](bool success, bool, const std::string&) { networkAnswered(true, success); }));
}

// Picks the message from the request and its result: a refused connect gives "Could not connect
// to" and the network's name. The button is then refreshed whatever the outcome.
void SettingsModal::networkAnswered(bool connectAsked, bool success)
{
    const std::string name = native::getNameForNetwork(m_platformNetwork);
    if (!connectAsked)
        pushMessage("Disconnected", "Disconnected from\n" + name, "OK");
    else if (success)
        pushMessage("Connected!", "Connected to " + name, "OK");
    else
        pushMessage("Oops!", "Could not connect to " + name, "OK");
    onNetworkdConnectionEnded();
}

// Takes the state from the social manager and not from the answer's success value, then gives back
// the button that the click disabled. It must run after failures too, or the button would stay
// dead.
void SettingsModal::onNetworkdConnectionEnded()
{
    changeNetworkVisibility(m_networksButton, isConnected(m_platformNetwork));
    if (m_networksButton != nullptr)
        m_networksButton->setEnabled(true);
}

bool SettingsModal::hasNetworkAccess() { return native::isNetworkAvailable(); }

// Networks are passed around as plain integers in this class and are cast to the enum just before
// each call to the social manager.
bool SettingsModal::isConnected(int network)
{
    return native::SocialManager::getInstance()->isConnectedToNetwork(static_cast<native::KVSocialNetwork>(network));
}

void SettingsModal::connect(int network, native::SocialManager::ConnectCallback callback)
{
    // The callback is moved because this function has no further use for it.
    native::SocialManager::getInstance()->connectToNetwork(static_cast<native::KVSocialNetwork>(network),
                                                           std::move(callback));
}

void SettingsModal::disconnect(int network, native::SocialManager::DisconnectCallback callback)
{
    native::SocialManager::getInstance()->disconnectFromNetwork(static_cast<native::KVSocialNetwork>(network),
                                                                std::move(callback));
}

std::string SettingsModal::appVersionCode() { return native::getAppVersionCode(); }

std::string SettingsModal::supportId() { return network::GameServerSessionManager::getInstance()->gameServerUserId(); }

} // namespace korvane::glazons
