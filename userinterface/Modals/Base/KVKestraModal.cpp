/*
 * Runs a modal's life on the stage: showing attaches it to the context's root and plays a
 * sequence, and an animated hide plays another and detaches it. The first and last steps of each
 * sequence report to the modal queue, which may show the modal again from within the last hide
 * report. Starting either stops the running actions first, so reports still waiting in an old
 * sequence are lost. m_hiding, m_hidePending and m_shows keep overlapping requests apart.
 */
#include "userinterface/Modals/Base/KVKestraModal.h"

#include "platform/stage/Actions.h"
#include "platform/stage/Director.h"
#include "platform/stage/Input.h"
#include "userinterface/Modals/Base/KVModalContext.h"
#include "userinterface/Modals/Base/KVModalQueue.h"

#include <vector>

namespace korvane::userinterface {

KestraModal::KestraModal()
{
    // The own reference: the create operation's reference goes to the release pool, this one stays
    // until onDispose.
    retain();
}

KestraModal::~KestraModal() = default;

bool KestraModal::init()
{
    if (!stage::Node::init())
        return false;
    stage::KeyListener* listener = stage::KeyListener::create();
    if (listener == nullptr)
        return false;
    listener->onKeyReleased = [this](int keyCode) {
        if (keyCode == stage::KeyListener::kKeyBack)
            onDeviceBackClicked();
    };
    stage::Director::getInstance().getInputDispatcher().addListener(listener, this);
    return true;
}

// A null action means no slide: the modal is put straight at its onscreen position, and the start
// and end are still reported.
stage::FiniteTimeAction* KestraModal::getShowAction(const stage::Vector2&, const stage::Vector2&) const
{
    return nullptr;
}

stage::FiniteTimeAction* KestraModal::getHideAction(const stage::Vector2&, const stage::Vector2&) const
{
    return nullptr;
}

void KestraModal::onBeforeShow(bool) {}

// An override must call this one; while m_hiding stays set, further animated hides are ignored
// until the next show or immediate hide.
void KestraModal::onAfterHide() { m_hiding = false; }

void KestraModal::onDeviceBackClicked() { hideModal(false); }

void KestraModal::showModal(ModalContext* context, bool reshow)
{
    m_context = context;
    // Lets a finishing hide notice a new show. If it read 1 before its report and finds 2 after
    // it, the modal is on show again and must not be detached.
    ++m_shows;
    stopAllActions();
    // The stopped sequence may have been a hide, whose last step would have cleared this.
    m_hiding = false;
    // Held across the detach, which may drop the parent's reference.
    stage::Handle<stage::Node> self(this);
    if (getParent() != nullptr)
        removeFromParent();
    // A context of another type, or one without a root, leaves the modal without a parent.
    auto* kestraContext = dynamic_cast<KestraModalContext*>(context);
    stage::Node* root = kestraContext != nullptr ? kestraContext->getModalRoot() : nullptr;
    if (root != nullptr)
        root->addChild(this);
    // Runs after attaching but before the positions are asked for, so an override can still affect
    // them.
    onBeforeShow(reshow);

    std::vector<stage::FiniteTimeAction*> steps;
    steps.push_back(stage::Call::create([this] { ModalQueue::getInstance()->onModalShowStarted(this); }));
    const stage::Vector2 off = getModalOffscreenPosition();
    const stage::Vector2 on = getModalOnscreenPosition();
    if (stage::FiniteTimeAction* slide = getShowAction(off, on))
    {
        setPosition(off);
        steps.push_back(slide);
    }
    else
        setPosition(on);
    steps.push_back(stage::Call::create([this] { ModalQueue::getInstance()->onModalShowFinished(this); }));
    runAction(stage::Sequence::create(steps));
}

void KestraModal::hideModal(bool immediate)
{
    if (immediate)
    {
        stage::Handle<stage::Node> self(this);
        stopAllActions();
        m_hiding = false;
        m_hidePending = false;
        if (getParent() != nullptr)
            removeFromParent();
        return;
    }
    if (m_hiding)
        return;
    // A pending hide stays pending until setHidePending(false) or an immediate hide; asking again
    // in the meantime starts nothing.
    if (getParent() == nullptr || m_hidePending)
    {
        m_hidePending = true;
        return;
    }
    stopAllActions();
    // Without a context the modal is detached at once, with no report to the queue and no
    // onAfterHide.
    if (m_context == nullptr)
    {
        stage::Handle<stage::Node> self(this);
        removeFromParent();
        return;
    }
    std::vector<stage::FiniteTimeAction*> steps;
    steps.push_back(stage::Call::create([this] { ModalQueue::getInstance()->onModalHideStarted(this); }));
    const stage::Vector2 off = getModalOffscreenPosition();
    const stage::Vector2 on = getModalOnscreenPosition();
    if (stage::FiniteTimeAction* slide = getHideAction(on, off))
    {
        // A hide that interrupts the show slide jumps to the onscreen position first.
        setPosition(on);
        steps.push_back(slide);
    }
    steps.push_back(stage::Call::create([this] {
        // The queue may dispose the modal (the stage keeps it alive until this call returns) or
        // show it again at once; a modal shown again from the report stays where it now is.
        const unsigned shows = m_shows;
        ModalQueue::getInstance()->onModalHideFinished(this);
        if (m_shows != shows)
            return;
        removeFromParent();
        onAfterHide();
    }));
    m_hiding = true;
    runAction(stage::Sequence::create(steps));
}

void KestraModal::onDispose()
{
    if (!m_ownReference)
        return;
    // Cleared before the release, which may destroy the modal; nothing may touch it afterwards.
    m_ownReference = false;
    release();
}

} // namespace korvane::userinterface
