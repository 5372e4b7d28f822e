/*
 * Invites the player to bring in friends when there are no requests to show. The first onEnter()
 * loads the layout, hides the incentive label, wires the buttons and adds the character. The
 * invite button sends invitations only while Facebook is connected, then closes the dialog in
 * either case. The social manager is reached through a virtual accessor, which a subclass can
 * override to supply another one.
 */
#include "game/Nodes/Modals/GZGameRequestsIntroModal.h"

#include "game/Nodes/GZButtonConfig.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/Modals/GZModalPattern.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "native/KVSocialManager.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Widgets.h"
#include "userinterface/Nodes/Base/KVButton.h"
#include "utility/KVAssertHandler.h"

namespace korvane::glazons {

GameRequestsIntroModal* GameRequestsIntroModal::create()
{
    return createAndInit<GameRequestsIntroModal>();
}

GameRequestsIntroModal::GameRequestsIntroModal()
    : userinterface::DefaultModal(true, true, userinterface::kDefaultModalPlacementBottom)
{
}

GameRequestsIntroModal::~GameRequestsIntroModal()
{
    m_callbacks.clear();
}

// Dereferences the singleton without a check, so the social manager must exist by the time the
// invite button is pressed.
native::SocialManager& GameRequestsIntroModal::socialManager() const
{
    return *native::SocialManager::getInstance();
}

void GameRequestsIntroModal::onEnter()
{
    userinterface::DefaultModal::onEnter();
    if (m_root != nullptr)
        return;
    m_root = loadModalLayout(this, kLayoutFile);
    if (m_root == nullptr)
        return;
    // Hidden on each build of the dialog, whatever the layout file sets for it.
    if (stage::Node* incentive = findNamedNode(m_root, "incentivizedLabel"))
        incentive->setVisible(false);
    // A name that is missing, or that belongs to a node other than a text, casts to null and is
    // passed over.
    for (const char* name : {"headerLabel", "inviteFriendsButtonLabel"})
        if (auto* label = dynamic_cast<stage::Text*>(findNamedNode(m_root, name)))
            enableLabelShadow(label);
    wireButton(m_root, "inviteButton", [this](stage::Node* sender) { inInviteClicked(sender); });
    configButton(wireButton(m_root, "closeButton", [this](stage::Node* sender) { onClosedClicked(sender); }),
                 kButtonConfigClose);
    m_character = addModalCharacter(findNamedNode(m_root, "spineAnchor"), kCharacterSkeleton, kCharacterAtlas,
                                    "animation");
    localizedWithNode(m_root);
}

void GameRequestsIntroModal::inInviteClicked(stage::Node*)
{
    native::SocialManager& social = socialManager();
    // Read once and kept, so the assertion at the end judges the same state that decided whether
    // invitations went out, even if the connection changes in between.
    const bool connected = social.isConnectedToNetwork(native::KVSocialNetworkFacebook);
    if (connected)
        social.sendInvites(native::KVSocialNetworkFacebook);
    // Closed before the check: a check that stops here must not leave the dialog up.
    hideModal(false);
    KV_ASSERT(connected, "User Logged off from Facebook on RequestsIntroModal");
}

void GameRequestsIntroModal::onClosedClicked(stage::Node*)
{
    hideModal(false);
}

} // namespace korvane::glazons
