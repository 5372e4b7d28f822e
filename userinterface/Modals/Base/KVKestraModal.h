// A modal that is an engine node: showing adds it under the context's modal root and runs one
// sequence that reports the show start, slides it in and reports the show end; hiding runs the
// mirror sequence and detaches it. It keeps itself alive from construction until onDispose.
#pragma once

#include "platform/stage/Node.h"
#include "userinterface/Modals/Base/KVModal.h"

namespace stage {
class FiniteTimeAction;
}

namespace korvane::userinterface {

class KestraModal : public Modal, public stage::Node
{
public:
    KestraModal();
    ~KestraModal() override;

    // Adds the back-key listener.
    bool init() override;
    virtual stage::FiniteTimeAction* getShowAction(const stage::Vector2& from, const stage::Vector2& to) const;
    virtual stage::FiniteTimeAction* getHideAction(const stage::Vector2& from, const stage::Vector2& to) const;
    virtual void onBeforeShow(bool reshow);
    virtual void onAfterHide();
    virtual stage::Vector2 getModalOffscreenPosition() const = 0;
    virtual stage::Vector2 getModalOnscreenPosition() const = 0;
    virtual void onDeviceBackClicked();

    void showModal(ModalContext* context, bool reshow) override;
    // A hide asked while the node is off every parent waits until it enters the stage. An immediate
    // hide (the queue's) always stops what runs and detaches, reporting nothing, also during an
    // animated hide, so the queue never hears of a modal it has already settled.
    void hideModal(bool immediate) override;
    // Gives up the modal's own reference, once.
    void onDispose() override;

    ModalContext* getContext() const { return m_context; }
    bool isHidePending() const { return m_hidePending; }
    bool isHiding() const { return m_hiding; }

    const char* className() const override { return "KestraModal"; }

protected:
    void setHidePending(bool pending) { m_hidePending = pending; }

private:
    ModalContext* m_context = nullptr;
    bool m_hidePending = false;
    bool m_hiding = false;
    bool m_ownReference = true;
    unsigned m_shows = 0;
};

} // namespace korvane::userinterface
