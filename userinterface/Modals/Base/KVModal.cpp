/*
 * Gives modals and contexts their default behaviour and ties both to the single queue. One bitmask
 * test answers promotion and reparenting alike, and a show or hide reports its start and finish
 * back to back. Both destructors tell the queue to drop the object.
 */
#include "userinterface/Modals/Base/KVModal.h"

#include "userinterface/Modals/Base/KVModalContext.h"
#include "userinterface/Modals/Base/KVModalQueue.h"

namespace korvane::userinterface {

namespace {
// A modal fits a context when it allows every kind bit the context has.
int fits(const Modal& modal, const ModalContext* context)
{
    if (context == nullptr)
        return 1;
    const int contextMask = context->getModalBitmask();
    // Every context bit must be present: mask 1 against context 2 leaves 0, so the answer is 1;
    // mask 3 leaves 2, so it is 0.
    return (modal.getModalBitmask() & contextMask) == contextMask ? 0 : 1;
}
} // namespace

Modal::~Modal() { ModalQueue::getInstance()->forgetModal(this); }

int Modal::wantPromote(ModalContext* context) const { return fits(*this, context); }

int Modal::wantReparent(ModalContext* context) const { return fits(*this, context); }

void Modal::showModal(ModalContext*, bool)
{
    ModalQueue::getInstance()->onModalShowStarted(this);
    ModalQueue::getInstance()->onModalShowFinished(this);
}

void Modal::hideModal(bool immediate)
{
    if (immediate)
        return;
    ModalQueue::getInstance()->onModalHideStarted(this);
    // This report may dispose the modal, so nothing may touch its members afterwards.
    ModalQueue::getInstance()->onModalHideFinished(this);
}

void Modal::setEnabled(bool enabled) { store(m_enabled, enabled); }

void Modal::setEnabledByModalQueue(bool enabled) { store(m_enabledByQueue, enabled); }

void Modal::store(bool& flag, bool value)
{
    // Compares the combined state: while the queue's flag is false, changing the owner's flag
    // notifies nobody.
    const bool before = isEnabled();
    flag = value;
    if (isEnabled() != before)
        onEnabledChanged();
}

ModalContext::~ModalContext() { ModalQueue::getInstance()->removeContext(this); }

void ModalContext::setAnyModalVisible(bool visible)
{
    if (m_anyModalVisible == visible)
        return;
    // Stored before the callback, so a nested call with the same value returns at once.
    m_anyModalVisible = visible;
    if (visible)
        onAnyModalShowStarted();
    else
        onAllModalsHideFinished();
}

} // namespace korvane::userinterface
