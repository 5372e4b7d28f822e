// A place in which dialogs appear. The queue tells it when its dialogs start and finish showing and
// hiding; a context that goes away takes its entry out of the queue.
#pragma once

namespace stage {
class Node;
}

namespace korvane::userinterface {

class Modal;

class ModalContext
{
public:
    virtual ~ModalContext();

    // The context's kind: 1 for every ordinary screen, 2 for the level screen.
    virtual int getModalBitmask() const = 0;
    virtual void onAnyModalShowStarted() {}
    virtual void onAllModalsHideFinished() {}
    virtual void onModalShowStarted(Modal*) {}
    virtual void onModalShowFinished(Modal*) {}
    virtual void onModalHideStarted(Modal*) {}
    virtual void onModalHideFinished(Modal*) {}

    bool isAnyModalVisible() const { return m_anyModalVisible; }
    // Notifies only on a change.
    void setAnyModalVisible(bool visible);

private:
    bool m_anyModalVisible = false;
};

// A context whose modals are engine nodes, added under its modal root.
class KestraModalContext : public ModalContext
{
public:
    virtual stage::Node* getModalRoot() const = 0;
};

} // namespace korvane::userinterface
