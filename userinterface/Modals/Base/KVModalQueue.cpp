#include "userinterface/Modals/Base/KVModalQueue.h"

#include "userinterface/Modals/Base/KVModal.h"
#include "userinterface/Modals/Base/KVModalContext.h"
#include "platform/system/FrameNotes.h"
#include "utility/KVAssertHandler.h"

#include <algorithm>

namespace korvane::userinterface {

ModalQueue* ModalQueue::getInstance()
{
    static ModalQueue* instance = new ModalQueue();
    return instance;
}

ModalQueue::ModalQueue() { m_shown.max_load_factor(1.0f); }

void ModalQueue::reset()
{
    m_enabled = true;
    m_paused = false;
    m_activeContext = nullptr;
    // A dialog keeps a reference on itself until it is disposed, and the queue is often the last
    // to know of it: every one still listed is disposed once, or it would live on unseen. A dialog
    // that went away meanwhile has left the lists already (forgetModal), so none named here is
    // gone; one that a disposal takes along with it leaves the list still to go.
    std::vector<Modal*> listed;
    for (auto& entry : m_shown)
        listed.insert(listed.end(), entry.second.begin(), entry.second.end());
    listed.insert(listed.end(), m_pending.begin(), m_pending.end());
    m_shown.clear();
    m_pending.clear();
    for (Modal* modal : listed)
        if (std::find(m_disposing.begin(), m_disposing.end(), modal) == m_disposing.end())
            m_disposing.push_back(modal);
    while (!m_disposing.empty())
    {
        Modal* modal = m_disposing.front();
        m_disposing.erase(m_disposing.begin());
        modal->onDispose();
    }
    // Whatever the disposals enqueued or showed belongs to no screen any more.
    m_activeContext = nullptr;
    m_shown.clear();
    m_pending.clear();
    noteShown();
}

void ModalQueue::forgetModal(Modal* modal)
{
    m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), modal), m_pending.end());
    for (auto& entry : m_shown)
        entry.second.erase(std::remove(entry.second.begin(), entry.second.end(), modal), entry.second.end());
    m_disposing.erase(std::remove(m_disposing.begin(), m_disposing.end(), modal), m_disposing.end());
}

void ModalQueue::noteShown() const
{
    if (!platform::frames::listening())
        return;
    std::string names;
    if (m_activeContext != nullptr)
    {
        auto it = m_shown.find(m_activeContext);
        if (it != m_shown.end())
            for (const Modal* modal : it->second)
                names += (names.empty() ? "" : ", ") + platform::frames::shortTypeName(typeid(*modal));
    }
    platform::frames::setState("dialogs", names);
}

std::vector<Modal*>& ModalQueue::shownOf(ModalContext* context) { return m_shown[context]; }

std::vector<Modal*> ModalQueue::getShownModals(ModalContext* context) const
{
    auto it = m_shown.find(context);
    return it == m_shown.end() ? std::vector<Modal*>() : it->second;
}

void ModalQueue::enableTop(ModalContext* context)
{
    std::vector<Modal*>& shown = shownOf(context);
    if (m_enabled && !shown.empty())
        shown.back()->setEnabledByModalQueue(true);
}

void ModalQueue::addPending(Modal* modal)
{
    // The list is sorted by priority, highest first, and stays so: the new modal goes behind every
    // one of the same or a higher priority, which is what a stable sort after appending gives. A
    // pending modal whose priority changed meanwhile leaves the list unsorted; then it is sorted
    // whole.
    auto higherFirst = [](const Modal* a, const Modal* b) { return a->getPriority() > b->getPriority(); };
    if (std::is_sorted(m_pending.begin(), m_pending.end(), higherFirst))
    {
        const int priority = modal->getPriority();
        auto place = std::upper_bound(m_pending.begin(), m_pending.end(), priority,
                                      [](int p, const Modal* m) { return p > m->getPriority(); });
        m_pending.insert(place, modal);
        return;
    }
    m_pending.push_back(modal);
    std::stable_sort(m_pending.begin(), m_pending.end(), higherFirst);
}

void ModalQueue::enqueueModal(Modal* modal)
{
    if (modal == nullptr)
        return;
    addPending(modal);
    update();
}

void ModalQueue::update()
{
    if (m_paused || m_activeContext == nullptr || !shownOf(m_activeContext).empty())
        return;
    ModalContext* context = m_activeContext;
    Modal* chosen = nullptr;
    std::vector<Modal*> stayed;
    // The answers may enqueue more; they wait behind the walked list.
    std::vector<Modal*> walked;
    walked.swap(m_pending);
    for (Modal* modal : walked)
    {
        const int answer = modal->wantPromote(context);
        if (answer == 0 && chosen == nullptr)
            chosen = modal;
        else if (answer == 0 || answer == 1)
            stayed.push_back(modal);
    }
    stayed.insert(stayed.end(), m_pending.begin(), m_pending.end());
    m_pending.swap(stayed);
    if (chosen != nullptr)
        pushModal(chosen, false);
}

void ModalQueue::pushModal(Modal* modal, bool reshow)
{
    KV_ASSERT(m_activeContext != nullptr && modal != nullptr,
              "this modal is pushed on an invalid time, consider switching to enqueue");
    if (modal == nullptr)
        return;
    if (m_activeContext == nullptr)
    {
        // Refused: neither shown nor kept. The modal gives up the reference it holds on itself, so
        // one that nobody else holds does not live on unseen.
        modal->onDispose();
        return;
    }
    ModalContext* context = m_activeContext;
    shownOf(context).push_back(modal);
    if (platform::frames::listening())
        platform::frames::note((reshow ? "dialog reshown " : "dialog ") + platform::frames::shortTypeName(typeid(*modal)));
    modal->showModal(context, reshow);
    noteShown();
}

void ModalQueue::onModalShowStarted(Modal* modal)
{
    if (m_activeContext == nullptr || modal == nullptr)
        return;
    ModalContext* context = m_activeContext;
    for (Modal* shown : std::vector<Modal*>(shownOf(context)))
        shown->setEnabledByModalQueue(false);
    modal->setEnabledByModalQueue(false);
    context->onModalShowStarted(modal);
    context->setAnyModalVisible(true);
}

void ModalQueue::onModalShowFinished(Modal* modal)
{
    if (m_activeContext == nullptr || modal == nullptr)
        return;
    ModalContext* context = m_activeContext;
    std::vector<Modal*>& shown = shownOf(context);
    if (m_enabled && !shown.empty() && shown.back() == modal)
        modal->setEnabledByModalQueue(true);
    context->onModalShowFinished(modal);
}

void ModalQueue::onModalHideStarted(Modal* modal)
{
    if (m_activeContext == nullptr || modal == nullptr)
        return;
    modal->setEnabledByModalQueue(false);
    m_activeContext->onModalHideStarted(modal);
}

void ModalQueue::onModalHideFinished(Modal* modal)
{
    if (m_activeContext == nullptr || modal == nullptr)
        return;
    ModalContext* context = m_activeContext;
    {
        std::vector<Modal*>& shown = shownOf(context);
        shown.erase(std::remove(shown.begin(), shown.end(), modal), shown.end());
    }
    context->onModalHideFinished(modal);
    // The notification may have switched or removed the context; the modal is settled either way.
    const bool stillActive = m_activeContext == context;
    if (stillActive && shownOf(context).empty())
        context->setAnyModalVisible(false);
    if (modal->wantReuse())
        modal->onDispose();
    else
        enqueueModal(modal);
    if (stillActive && m_activeContext == context)
        enableTop(context);
    update();
    noteShown();
}

void ModalQueue::activateContext(ModalContext* context)
{
    if (context == nullptr)
        return;
    std::vector<Modal*> moved;
    if (m_activeContext != nullptr)
    {
        ModalContext* old = m_activeContext;
        std::vector<Modal*> walked = shownOf(old);
        std::vector<Modal*> stayed;
        for (Modal* modal : walked)
        {
            // Before the answer is acted on: a disposed modal may be gone right after.
            modal->setEnabledByModalQueue(false);
            switch (modal->wantReparent(context))
            {
            case 0:
                moved.push_back(modal);
                break;
            case 1:
                stayed.push_back(modal);
                break;
            case 2:
                modal->hideModal(true);
                enqueueModal(modal);
                break;
            case 3:
                modal->hideModal(true);
                modal->onDispose();
                break;
            default:
                break;
            }
        }
        // The old context's entry may have gone meanwhile; only a live one keeps its stayers.
        auto it = m_shown.find(old);
        if (it != m_shown.end())
            it->second = stayed;
    }
    m_activeContext = context;
    if (!moved.empty())
    {
        for (Modal* modal : moved)
            pushModal(modal, true);
        return;
    }
    if (shownOf(context).empty())
        update();
    else
        enableTop(context);
    noteShown();
}

void ModalQueue::removeContext(ModalContext* context)
{
    if (context == nullptr)
        return;
    auto it = m_shown.find(context);
    std::vector<Modal*> shown;
    if (it != m_shown.end())
    {
        shown.swap(it->second);
        m_shown.erase(it);
    }
    if (m_activeContext == context)
        m_activeContext = nullptr;
    for (Modal* modal : shown)
    {
        modal->hideModal(true);
        modal->onDispose();
    }
    noteShown();
}

void ModalQueue::setPaused(bool paused)
{
    if (m_paused == paused)
        return;
    m_paused = paused;
    update();
}

void ModalQueue::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (m_activeContext == nullptr)
        return;
    if (enabled)
        enableTop(m_activeContext);
    else
        for (Modal* modal : std::vector<Modal*>(shownOf(m_activeContext)))
            modal->setEnabledByModalQueue(false);
}

std::string ModalQueue::getActiveContextName() const
{
    if (m_activeContext == nullptr || !m_activeContext->isAnyModalVisible())
        return {};
    auto it = m_shown.find(m_activeContext);
    if (it == m_shown.end() || it->second.empty())
        return {};
    return it->second.front()->getContextName();
}

bool ModalQueue::onBackButtonClicked()
{
    if (m_activeContext == nullptr)
        return false;
    std::vector<Modal*>& shown = shownOf(m_activeContext);
    if (shown.empty())
        return false;
    shown.back()->onBackButtonClicked();
    return true;
}

void ModalQueue::onApplicationSizeChanged()
{
    if (m_activeContext == nullptr)
        return;
    for (Modal* modal : std::vector<Modal*>(shownOf(m_activeContext)))
        modal->onApplicationSizeChanged();
}

} // namespace korvane::userinterface
