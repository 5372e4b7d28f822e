/*
 * Builds a yes/no dialog from a layout, wires its two buttons and adds a character. The first
 * answer sets a flag shared by both handlers, closes the dialog and reports to AppRatings.
 */
#include "game/Nodes/Modals/GZAskForAppRatingModal.h"

#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/Modals/GZModalPattern.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "userinterface/Utility/KVAppRatings.h"

namespace korvane::glazons {

AskForAppRatingModal* AskForAppRatingModal::create(bool askAgain)
{
    (void)askAgain;
    return createAndInit<AskForAppRatingModal>();
}

AskForAppRatingModal::AskForAppRatingModal() : userinterface::GenericYesNoModal(std::string()) {}

bool AskForAppRatingModal::init()
{
    if (!userinterface::GenericYesNoModal::init())
        return false;
    // Without the layout init returns false, so there is no half-built dialog to show.
    m_root = loadModalLayout(this, kLayout);
    if (m_root == nullptr)
        return false;
    wireButton(m_root, "yesButton", [this](stage::Node* sender) { onYesClicked(sender); });
    wireButton(m_root, "noButton", [this](stage::Node* sender) { onNoClicked(sender); });
    playIntroThenLoop(addModalCharacter(findNamedNode(m_root, "characterSpineAnchor"), kCharacterSkeleton,
                                        kCharacterAtlas, ""));
    localizedWithNode(m_root, {});
    return true;
}

void AskForAppRatingModal::onYesClicked(stage::Node*)
{
    if (m_answered)
        return;
    // Set before the dialog starts to hide and read by both handlers, so a yes followed quickly by
    // a no does not also record a refusal.
    m_answered = true;
    hideModal(false);
    userinterface::AppRatings::rateApp();
}

void AskForAppRatingModal::onNoClicked(stage::Node*)
{
    if (m_answered)
        return;
    m_answered = true;
    hideModal(false);
    userinterface::AppRatings::rateAttemptDenied();
}

} // namespace korvane::glazons
