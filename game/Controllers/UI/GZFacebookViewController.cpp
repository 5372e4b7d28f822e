/*
 * Drives a Facebook button and its overlay, which share one click handler, and a pulsing badge
 * with the number of pending requests. A click checks the network, connects if needed and then
 * opens the requests dialog or its introduction. Requests arrive through an event and are stored,
 * so badge and dialog work from the same value. m_clickAllowed gates clicks while one is being
 * handled.
 */
#include "game/Controllers/UI/GZFacebookViewController.h"

#include "game/Controllers/UI/GZHudSupport.h"
#include "native/KVNative.h"
#include "native/KVSocialManager.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Button.h"
#include "platform/stage/Ease.h"
#include "platform/stage/Node.h"
#include "platform/stage/Widgets.h"
#include "utility/KVEventDispatcher.h"

#include <string>

namespace korvane::glazons {

namespace {

constexpr native::KVSocialNetwork kNetwork = native::KVSocialNetworkFacebook;

} // namespace

FacebookViewController::FacebookViewController(native::SocialManager* social) : m_social(social)
{
    // Listening starts before setNode, so an update can come while there is no button; its
    // requests are then stored without a badge being drawn.
    utility::EventDispatcher::getInstance()->addListener(
        m_listeners.create([this](const std::string&, const data::Value& payload) {
            setPendingRequests(payload.at(native::SocialManager::kEventParamRequests));
        }),
        native::SocialManager::kEventKeyPendingRequestsUpdated);
}

native::SocialManager& FacebookViewController::social() const
{
    return m_social != nullptr ? *m_social : *native::SocialManager::getInstance();
}

bool FacebookViewController::isNetworkAvailable() const
{
    return native::isNetworkAvailable();
}

void FacebookViewController::setNode(stage::Node* node)
{
    // A missing child or one of another type becomes null, so a layout may have just one of the
    // two buttons. Passing a null node forgets both.
    m_button =
        node != nullptr ? dynamic_cast<stage::Button*>(node->getChildByName("facebookButton")) : nullptr;
    m_overlay =
        node != nullptr ? dynamic_cast<stage::Button*>(node->getChildByName("facebookOverlay")) : nullptr;
    for (stage::Button* button : {m_button, m_overlay})
        if (button != nullptr)
            button->setClickListener([this](stage::Widget*) { onButtonClicked(); });
}

void FacebookViewController::setEnabled(bool enabled)
{
    for (stage::Button* button : {m_button, m_overlay})
        if (button != nullptr)
            button->setEnabled(enabled);
    // Enabling also reopens the gate that onButtonClicked may have left closed.
    m_clickAllowed = enabled;
}

void FacebookViewController::getPendingRequests()
{
    // The direct reply is ignored; the stored requests change through the event listener
    // registered in the constructor.
    social().getPendingRequests(
        kNetwork, kRequestKind, data::Value(),
        m_callbacks.create<void(bool, const data::Value&)>([](bool, const data::Value&) {}));
}

stage::Text* FacebookViewController::getBadge() const
{
    return m_button != nullptr ? dynamic_cast<stage::Text*>(m_button->getChildByName(kBadgeName)) : nullptr;
}

void FacebookViewController::setPendingRequests(const data::Value& requests)
{
    if (requests.empty())
    {
        // An empty update resets the value to null and takes every child off the button, not just
        // the badge.
        m_pendingRequests = data::Value();
        if (m_button != nullptr)
            m_button->removeAllChildren();
        return;
    }
    m_pendingRequests = requests;
    if (m_button == nullptr)
        return;
    // The old badge goes first, so that one child at most bears the name and getBadge finds the
    // current count.
    m_button->removeChildByName(kBadgeName);
    stage::Text* badge = stage::Text::create(std::to_string(requests.size()), kBadgeFont, kBadgeFontSize);
    if (badge == nullptr)
        return;
    badge->setName(kBadgeName);
    badge->setTextColor(stage::Rgba{255, 0, 0, 255});
    const stage::Size& size = m_button->getContentSize();
    badge->setPosition(size.width / 2.0f, size.height / 2.0f);
    m_button->addChild(badge);
    // The two factors cancel out, 1.6 * 0.625 = 1, so each round ends at the starting size and the
    // badge doesn't drift however long it pulses.
    badge->runAction(stage::RepeatForever::create(
        stage::Sequence::create({stage::easeInOut(stage::ScaleBy::create(0.5f, 1.6f), 0.5f),
                                 stage::easeInOut(stage::ScaleBy::create(0.5f, 0.625f), 0.5f)})));
}

void FacebookViewController::openRequestsModal()
{
    // The dialog hooks may be unset, in which case nothing opens.
    if (!m_pendingRequests.isNull() && !m_pendingRequests.empty())
    {
        if (HudDialogs::gameRequests)
            pushHudModal(HudDialogs::gameRequests(m_pendingRequests));
    }
    else if (HudDialogs::gameRequestsIntro)
        pushHudModal(HudDialogs::gameRequestsIntro());
}

void FacebookViewController::onButtonClicked()
{
    if (!m_clickAllowed)
        return;
    // Closed before any other work, so a second tap on the button or the overlay is ignored while
    // a connection is pending. The offline exit has to reopen it itself.
    m_clickAllowed = false;
    if (!isNetworkAvailable())
    {
        m_clickAllowed = true;
        pushHudMessage("Oops!", "Internet connection not available");
        return;
    }
    native::SocialManager& manager = social();
    if (!manager.isConnectedToNetwork(kNetwork))
    {
        manager.connectToNetwork(kNetwork, m_callbacks.create<void(bool, bool, const std::string&)>(
                                               [this](bool success, bool, const std::string&) {
                                                   // A failed connection opens no dialog, but the sync
                                                   // check and the reopening of the gate run either
                                                   // way; otherwise the button would stay dead after a
                                                   // failure.
                                                   if (success)
                                                       openRequestsModal();
                                                   checkFacebookSyncOnRunningScene();
                                                   m_clickAllowed = true;
                                               }));
        return;
    }
    if (manager.isSyncedToNetwork(kNetwork))
    {
        openRequestsModal();
        m_clickAllowed = true;
    }
    // Connected but still syncing: clicks stay off until the scene enables the button again.
}

} // namespace korvane::glazons
