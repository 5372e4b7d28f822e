// A dialog as the modal queue sees it: its priority, the contexts it may appear in, what becomes of
// it when contexts change or after it hid, and its show and hide, which report back to the queue.
#pragma once

#include <string>

namespace korvane::userinterface {

class ModalContext;

class Modal
{
public:
    virtual ~Modal();

    virtual int getPriority() const { return 0; }
    // The kinds of context the modal may appear in; -1 allows every one.
    virtual int getModalBitmask() const { return -1; }
    // 0 show now in the context, 1 keep waiting, any other value leave the pending list.
    virtual int wantPromote(ModalContext* context) const;
    // 0 move to the new context and show again there, 1 stay (disabled) in the old one, 2 hide at
    // once and wait again, 3 hide at once and dispose, any other value drop from the old context.
    virtual int wantReparent(ModalContext* context) const;
    // Asked after a hide: true disposes the modal, false puts it back into the pending list.
    virtual bool wantReuse() const { return true; }
    virtual std::string getContextName() const { return "BaseModal"; }
    virtual void onApplicationSizeChanged() {}
    // Without an engine node a show and a hide are over at once; both report to the queue.
    virtual void showModal(ModalContext* context, bool reshow);
    // An immediate hide is the queue's own and reports nothing.
    virtual void hideModal(bool immediate);
    virtual void onEnabledChanged() {}
    virtual void onBackButtonClicked() { hideModal(false); }
    virtual void onDispose() {}

    // Enabled only while both the owner and the queue have it enabled.
    bool isEnabled() const { return m_enabled && m_enabledByQueue; }
    void setEnabled(bool enabled);
    void setEnabledByModalQueue(bool enabled);

private:
    void store(bool& flag, bool value);

    bool m_enabledByQueue = false;
    bool m_enabled = true;
};

} // namespace korvane::userinterface
