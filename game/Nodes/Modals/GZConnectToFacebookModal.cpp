/*
 * Offers to connect the Facebook account and waits for the answer behind a spinner. The first
 * onEnter() builds the dialog; the connect button shows the spinner and starts the attempt, and
 * onFacebookConnectionEnded() takes both away. The close button hides the modal without starting
 * anything.
 */
#include "game/Nodes/Modals/GZConnectToFacebookModal.h"

#include "game/Nodes/GZButtonConfig.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "platform/stage/Widgets.h"
#include "userinterface/Nodes/Base/KVButton.h"
#include "userinterface/Utility/KVNodeUtils.h"

#include <new>

namespace korvane::glazons {

ConnectToFacebookModal* ConnectToFacebookModal::create()
{
    auto* modal = new (std::nothrow) ConnectToFacebookModal();
    if (modal == nullptr)
        return nullptr;
    if (!modal->init())
    {
        delete modal;
        return nullptr;
    }
    modal->autorelease();
    return modal;
}

ConnectToFacebookModal::ConnectToFacebookModal()
    : userinterface::DefaultModal(true, true, userinterface::kDefaultModalPlacementBottom)
{
}

ConnectToFacebookModal::~ConnectToFacebookModal() = default;

void ConnectToFacebookModal::onEnter()
{
    userinterface::DefaultModal::onEnter();
    if (m_root != nullptr)
        return;
    m_root = loadModalLayout(this, kLayoutFile);
    if (m_root == nullptr)
        return;
    configButton(wireButton(m_root, "closeButton", [this](stage::Node* sender) { closeButtonClicked(sender); }),
                 kButtonConfigClose);
    wireButton(m_root, "connectButton", [this](stage::Node* sender) { connectButtonClicked(sender); });
    if (auto* label = userinterface::findChild<stage::Text>("connectButtonLabel", m_root))
        enableLabelShadow(label);
    localizedWithNode(m_root);
    if (stage::Node* anchor = findNamedNode(m_root, "spineAnchor"))
        addModalCharacter(anchor, kCoinsSkeleton, kCoinsAtlas, "animation");
}

void ConnectToFacebookModal::closeButtonClicked(stage::Node*)
{
    hideModal(false);
}

void ConnectToFacebookModal::connectButtonClicked(stage::Node*)
{
    // One attempt at a time: the spinner covers the button, but a second press that reaches it
    // would start a second attempt whose answer closes nothing.
    if (m_waiting.isWaiting())
        return;
    // Shown before the attempt starts, so that an answer arriving during the call itself still
    // finds a spinner to hide.
    m_waiting.show();
    // All three values of the answer are ignored, since success and failure end the dialog alike.
    // The lambda holds a plain this, so it must not run once the modal is gone; it is registered
    // through m_callbacks, which the modal owns.
    connectToNetwork(m_callbacks.create<void(bool, bool, const std::string&)>(
        [this](bool, bool, const std::string&) { onFacebookConnectionEnded(); }));
}

void ConnectToFacebookModal::onFacebookConnectionEnded()
{
    hideModal(false);
    // m_waiting is a member, so hideModal() has to leave this object alive until the function
    // returns.
    m_waiting.hide();
}

// The one place that names the network and reaches the social manager; being virtual, it lets a
// subclass replace the attempt and keep the spinner handling.
void ConnectToFacebookModal::connectToNetwork(native::SocialManager::ConnectCallback callback)
{
    native::SocialManager::getInstance()->connectToNetwork(native::KVSocialNetworkFacebook, std::move(callback));
}

} // namespace korvane::glazons
