// The one place that decides which dialog is on screen: modals wait in a pending list ordered by
// priority, show one at a time per context (or at once on top when pushed), and follow the active
// context as screens change. Only the top modal of the active context is ever enabled.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace korvane::userinterface {

class Modal;
class ModalContext;

class ModalQueue
{
public:
    // Created on first use and kept for the whole process, so contexts that die late can still
    // leave it.
    static ModalQueue* getInstance();

    ModalQueue(const ModalQueue&) = delete;
    ModalQueue& operator=(const ModalQueue&) = delete;

    // Behind every pending modal of the same or a higher priority; null is ignored.
    void enqueueModal(Modal* modal);
    // On top of what the active context shows, at once. Without an active context the check
    // fails and the modal is refused: not shown, not kept, and disposed. Flows that may run while
    // screens change enqueue instead.
    void pushModal(Modal* modal, bool reshow);
    void pushModal(Modal* modal) { pushModal(modal, false); }
    // Shows the first pending modal that may show now, when the active context shows nothing.
    void update();

    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    void activateContext(ModalContext* context);
    // Hides (at once, without reports) and disposes every modal the context shows.
    void removeContext(ModalContext* context);
    ModalContext* getActiveContext() const { return m_activeContext; }
    // The name of the bottom shown modal of the active context; empty when none shows.
    std::string getActiveContextName() const;

    // The top modal of the active context answers; false when nothing is shown.
    bool onBackButtonClicked();
    void onApplicationSizeChanged();

    // Reports of the modals; ignored while no context is active.
    void onModalShowStarted(Modal* modal);
    void onModalShowFinished(Modal* modal);
    void onModalHideStarted(Modal* modal);
    void onModalHideFinished(Modal* modal);

    const std::vector<Modal*>& getPendingModals() const { return m_pending; }
    // The modals the context shows, bottom first.
    std::vector<Modal*> getShownModals(ModalContext* context) const;

    // Back to the state of a new queue (nothing pending, shown or active): a fresh program state
    // between tests. Every modal still pending or shown is disposed once, without a hide.
    void reset();
    // A modal that goes away leaves every list, so that nothing names it any more.
    void forgetModal(Modal* modal);

private:
    ModalQueue();
    // Tells a frame recorder which dialogs the active context shows.
    void noteShown() const;
    std::vector<Modal*>& shownOf(ModalContext* context);
    void addPending(Modal* modal);
    void enableTop(ModalContext* context);

    bool m_enabled = true;
    bool m_paused = false;
    ModalContext* m_activeContext = nullptr;
    std::unordered_map<ModalContext*, std::vector<Modal*>> m_shown;
    std::vector<Modal*> m_pending;
    // The modals a reset has still to dispose.
    std::vector<Modal*> m_disposing;
};

} // namespace korvane::userinterface
