/*
 * Builds the dialog that confirms sent life requests. create() allocates and initialises it, and
 * the first onEnter() loads the layout, wires both buttons to the same closing handler and writes
 * the count into the text. That count is read once, at that entry, so setNumSent() has to be
 * called before the modal is shown.
 */
#include "game/Nodes/Modals/GZAskForLivesSentModal.h"

#include "game/Nodes/GZButtonConfig.h"
#include "game/Nodes/Modals/GZModalPattern.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "platform/stage/Widgets.h"
#include "userinterface/Nodes/Base/KVButton.h"
#include "userinterface/Utility/KVNodeUtils.h"

#include <new>
#include <string>

namespace korvane::glazons {

AskForLivesSentModal* AskForLivesSentModal::create()
{
    auto* modal = new (std::nothrow) AskForLivesSentModal();
    if (modal == nullptr)
        return nullptr;
    if (!modal->init())
    {
        // Deleted directly, because autorelease() has not been called yet and nothing else holds
        // the modal.
        delete modal;
        return nullptr;
    }
    modal->autorelease();
    return modal;
}

AskForLivesSentModal::AskForLivesSentModal()
    : userinterface::DefaultModal(true, true, userinterface::kDefaultModalPlacementBottom)
{
}

void AskForLivesSentModal::onEnter()
{
    userinterface::DefaultModal::onEnter();
    // A set root means the layout is already built, so entering again does not wire the buttons a
    // second time.
    if (m_root != nullptr)
        return;
    m_root = loadModalLayout(this, kLayoutFile);
    if (m_root == nullptr)
        return;
    addPostmanAnimation();
    wireButton(m_root, "okButton", [this](stage::Node* sender) { onClosedClicked(sender); });
    configButton(wireButton(m_root, "closeButton", [this](stage::Node* sender) { onClosedClicked(sender); }),
                 kButtonConfigClose);
    // With m_numSent at 3 this gives "3 " followed by the localised "Sent!".
    if (auto* sent = userinterface::findChild<stage::Text>("sent", m_root))
        sent->setString(std::to_string(m_numSent) + " " + localizedWithString("Sent!"));
    localizedWithNode(m_root, {});
}

void AskForLivesSentModal::addPostmanAnimation()
{
    if (stage::Node* anchor = findNamedNode(m_root, "animation_node"))
        addModalCharacter(anchor, kPostmanSkeleton, kPostmanAtlas, "animation");
}

void AskForLivesSentModal::onClosedClicked(stage::Node*)
{
    hideModal(false);
}

} // namespace korvane::glazons
