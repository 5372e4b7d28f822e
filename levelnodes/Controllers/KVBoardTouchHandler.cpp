/*
 * Binds a touch listener to a stage node and forwards its callbacks to the subclass's touchBegan,
 * touchMoved and touchEnded, from setListenerOnNode until the handler is destroyed.
 */
#include "levelnodes/Controllers/KVBoardTouchHandler.h"

#include "levelnodes/Controllers/KVBoardTouchHandlerDelegate.h"
#include "platform/stage/Director.h"

namespace korvane::levelnodes {

BoardTouchHandler::BoardTouchHandler(BoardTouchHandlerDelegate* delegate, std::vector<collapse::Point> selection,
                                     bool touchesEnabled)
    : m_delegate(delegate), m_selectedCellLocations(std::move(selection)), m_touchesEnabled(touchesEnabled)
{
}

BoardTouchHandler::~BoardTouchHandler()
{
    // The callbacks hold a bare this, and the counted listener can outlive the handler if
    // something else keeps a handle, so they are emptied before it is removed.
    if (m_listener)
    {
        m_listener->onBegan = nullptr;
        m_listener->onMoved = nullptr;
        m_listener->onEnded = nullptr;
        stage::Director::getInstance().getInputDispatcher().removeListener(m_listener.get());
    }
}

void BoardTouchHandler::setListenerOnNode(stage::Node* node)
{
    if (node == nullptr)
        return;
    // Binding again drops the former listener first; otherwise one touch could reach this handler
    // twice. A null node has already returned and leaves the binding as it was.
    if (m_listener)
        stage::Director::getInstance().getInputDispatcher().removeListener(m_listener.get());
    m_listener = stage::TouchListener::create();
    if (!m_listener)
        return;
    m_listener->setSwallowTouches(true);
    m_listener->onBegan = [this](stage::Touch* touch, stage::TouchEvent* event) { return touchBegan(touch, event); };
    m_listener->onMoved = [this](stage::Touch* touch, stage::TouchEvent* event) { touchMoved(touch, event); };
    m_listener->onEnded = [this](stage::Touch* touch, stage::TouchEvent* event) { touchEnded(touch, event); };
    stage::Director::getInstance().getInputDispatcher().addListener(m_listener.get(), node);
}

} // namespace korvane::levelnodes
