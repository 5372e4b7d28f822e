/*
 * Turns the touches of a widget's listener into press states, touch events and clicks. The four
 * touch handlers hand their phase to the widgets above, adjust the highlight and then call the
 * overridable event methods. In the move, end and cancel phases the widgets above hear first, so a
 * container can call cancelPress before this widget acts on the phase. The enabled, bright and
 * highlighted flags meet in refreshPressState, which every setter of them calls.
 */
#include "platform/stage/Widget.h"

#include "platform/stage/Director.h"

namespace stage {

Widget::~Widget()
{
    // setTouchEnabled retained the listener, so it is taken off the dispatcher first, as its
    // callbacks capture this widget, and then released.
    if (listener_ != nullptr)
    {
        Director::getInstance().getInputDispatcher().removeListener(listener_);
        listener_->release();
    }
}

void Widget::refreshPressState()
{
    PressState state = PressState::Normal;
    if (!enabled_ || !bright_)
        state = PressState::Disabled;
    else if (highlighted_)
        state = PressState::Pressed;
    if (state == pressState_)
        return;
    // Stored before the hook runs, so a hook that calls one of the setters is compared with the
    // new state and does not fire again for the same one.
    pressState_ = state;
    switch (state)
    {
    case PressState::Normal: onPressStateChangedToNormal(); break;
    case PressState::Pressed: onPressStateChangedToPressed(); break;
    case PressState::Disabled: onPressStateChangedToDisabled(); break;
    }
}

void Widget::setEnabled(bool enabled)
{
    enabled_ = enabled;
    // Without this, a widget disabled during a press would come back as Pressed when enabled
    // again.
    if (!enabled)
        highlighted_ = false;
    refreshPressState();
}

void Widget::setBright(bool bright)
{
    bright_ = bright;
    refreshPressState();
}

void Widget::setHighlighted(bool highlighted)
{
    highlighted_ = highlighted;
    refreshPressState();
}

void Widget::cancelPress()
{
    // The flag keeps later moves inside the widget from turning the highlight back on; the next
    // began, ended or cancelled phase clears it.
    pressCancelled_ = true;
    setHighlighted(false);
}

void Widget::setTouchEnabled(bool enabled)
{
    // A repeated call must not create a second listener, since only one pointer is kept for
    // removal.
    if (enabled == touchEnabled_)
        return;
    touchEnabled_ = enabled;
    InputDispatcher& input = Director::getInstance().getInputDispatcher();
    if (!enabled)
    {
        if (listener_ != nullptr)
        {
            input.removeListener(listener_);
            listener_->release();
            listener_ = nullptr;
        }
        return;
    }
    listener_ = TouchListener::create();
    if (listener_ == nullptr)
        return;
    listener_->retain();
    listener_->setSwallowTouches(swallow_);
    // The listener goes with the widget (its destructor removes it), so `this` stays valid in it.
    listener_->onBegan = [this](Touch* t, TouchEvent* e) { return onTouchBegan(t, e); };
    listener_->onMoved = [this](Touch* t, TouchEvent* e) { onTouchMoved(t, e); };
    listener_->onEnded = [this](Touch* t, TouchEvent* e) { onTouchEnded(t, e); };
    listener_->onCancelled = [this](Touch* t, TouchEvent* e) { onTouchCancelled(t, e); };
    input.addListener(listener_, this);
}

void Widget::setSwallowTouches(bool swallow)
{
    // Remembered even without a listener, because setTouchEnabled applies it to the one it
    // creates.
    swallow_ = swallow;
    if (listener_ != nullptr)
        listener_->setSwallowTouches(swallow);
}

bool Widget::hitTest(const Vector2& worldPoint) const
{
    const Vector2 local = convertToNode(worldPoint);
    const Size& size = getContentSize();
    return Rectangle(0.0f, 0.0f, size.width, size.height).containsPoint(local);
}

bool Widget::isShownOnStage() const
{
    for (const Node* node = this; node != nullptr; node = node->getParent())
        if (!node->isVisible())
            return false;
    return true;
}

Widget* Widget::parentWidget() const
{
    for (Node* node = getParent(); node != nullptr; node = node->getParent())
        if (auto* widget = dynamic_cast<Widget*>(node))
            return widget;
    return nullptr;
}

// A null sender means the touch is this widget's own. Passed on through interceptTouchEvent, the
// sender stays the same: for a button in a panel in a scroll view, the scroll view is still told
// of the button. A widget with propagation off ends the chain.
void Widget::propagate(TouchEventType type, Touch* touch, Widget* sender)
{
    if (!propagate_)
        return;
    if (Widget* above = parentWidget())
        above->interceptTouchEvent(type, sender != nullptr ? sender : this, touch);
}

bool Widget::onTouchBegan(Touch* touch, TouchEvent*)
{
    if (!enabled_ || !touchEnabled_ || !isShownOnStage() || !hitTest(touch->getLocation()))
        return false;
    pressCancelled_ = false;
    setHighlighted(true);
    propagate(TouchEventType::Began, touch);
    pushDownEvent();
    return true;
}

void Widget::onTouchMoved(Touch* touch, TouchEvent*)
{
    Handle<Widget> keep(this);
    propagate(TouchEventType::Moved, touch);
    // Tested after propagate, which may have led a container to cancel the press.
    if (!pressCancelled_)
        setHighlighted(hitTest(touch->getLocation()));
    moveEvent();
}

void Widget::onTouchEnded(Touch* touch, TouchEvent*)
{
    Handle<Widget> keep(this);
    propagate(TouchEventType::Ended, touch);
    // Whether the finger is inside comes from the highlight left by the last phase, not from a new
    // hit test, so it must be read before the highlight is cleared below.
    const bool inside = highlighted_ && !pressCancelled_;
    pressCancelled_ = false;
    setHighlighted(false);
    if (inside)
        releaseUpEvent();
    else
        cancelUpEvent();
}

void Widget::onTouchCancelled(Touch* touch, TouchEvent*)
{
    Handle<Widget> keep(this);
    propagate(TouchEventType::Canceled, touch);
    pressCancelled_ = false;
    setHighlighted(false);
    cancelUpEvent();
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) { propagate(type, touch, sender); }

void Widget::pushDownEvent()
{
    if (touchEvent_)
        touchEvent_(this, TouchEventType::Began);
}

void Widget::moveEvent()
{
    if (touchEvent_)
        touchEvent_(this, TouchEventType::Moved);
}

void Widget::releaseUpEvent()
{
    // A listener may drop the last other reference to the widget, and click_ is still read after
    // the first one returns.
    Handle<Widget> keep(this);
    if (touchEvent_)
    {
        // The copy keeps the running function alive if the listener replaces itself.
        auto listener = touchEvent_;
        listener(this, TouchEventType::Ended);
    }
    if (click_)
    {
        auto listener = click_;
        listener(this);
    }
}

void Widget::cancelUpEvent()
{
    if (touchEvent_)
    {
        auto listener = touchEvent_;
        listener(this, TouchEventType::Canceled);
    }
}

} // namespace stage
