/*
 * Puts a looping spinner animation into a modal when it enters the scene and closes that modal on
 * request. The closing request and the after-hide step share m_hidden, so a closing that has begun
 * or ended is not started a second time.
 */
#include "game/Nodes/Modals/GZWaitingModal.h"

#include "game/Nodes/GZCreateAndInit.h"
#include "platform/skeleton/SkeletonAnimation.h"

namespace korvane::glazons {

WaitingModal* WaitingModal::create() { return createAndInit<WaitingModal>(); }

WaitingModal::WaitingModal() : DefaultModal(true, false, userinterface::kDefaultModalPlacementCenter) {}

void WaitingModal::onEnter()
{
    DefaultModal::onEnter();
    // One spinner, however often the dialog enters.
    if (m_spinnerAdded)
        return;
    skeleton::SkeletonAnimation* spinner = skeleton::SkeletonAnimation::create(kSkeleton, kAtlas, 0.5f);
    // m_spinnerAdded stays false on this way out, so the next enter tries to create the spinner
    // again.
    if (spinner == nullptr)
        return;
    spinner->setPosition(0.0f, 0.0f);
    spinner->setAnimation(0, "LoopFast", true);
    addChild(spinner);
    m_spinnerAdded = true;
}

void WaitingModal::onAfterHide()
{
    m_hidden = true;
    DefaultModal::onAfterHide();
}

void WaitingModal::hide()
{
    if (m_hidden || isHiding())
        return;
    m_hidden = true;
    hideModal(false);
}

} // namespace korvane::glazons
