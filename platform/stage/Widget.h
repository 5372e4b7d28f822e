// The base of the UI widgets: enabled and bright states, highlight while pressed, touches through
// a swallowing touch listener on the widget itself, click and touch-event listeners, and a linear
// layout parameter used by vertical and horizontal layouts.
//
// Press states: disabled while not enabled or not bright, else pressed while highlighted, else
// normal; each change calls one of the onPressStateChangedTo... hooks (once per change).
// A touch: began inside a visible, enabled, touch-enabled widget claims it (highlight on,
// pushDownEvent); moves follow whether the finger is still inside (highlight); the end calls
// releaseUpEvent when the finger is inside (touch event Ended, then the click) and cancelUpEvent
// otherwise. Each phase is also handed to the nearest widget above (interceptTouchEvent), so a
// scroll view can scroll by a drag that starts on a button in it.
#pragma once

#include "platform/stage/Input.h"
#include "platform/stage/Node.h"

#include <functional>

namespace stage {

class Widget;

struct Margin
{
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};

class LinearLayoutParameter
{
public:
    enum class Gravity { None, Left, Top, Right, Bottom, CenterVertical, CenterHorizontal };
    void setGravity(Gravity g) { gravity_ = g; }
    Gravity getGravity() const { return gravity_; }
    void setMargin(const Margin& m) { margin_ = m; }
    const Margin& getMargin() const { return margin_; }

private:
    Gravity gravity_ = Gravity::None;
    Margin margin_;
};

class Widget : public Node
{
public:
    enum class TouchEventType { Began, Moved, Ended, Canceled };
    enum class PressState { Normal, Pressed, Disabled };
    using ClickListener = std::function<void(Widget* sender)>;
    using TouchEventListener = std::function<void(Widget* sender, TouchEventType type)>;

    static Widget* create() { return stage::create<Widget>(); }
    Widget() = default;
    ~Widget() override;
    bool init() override { return true; }

    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setBright(bool bright);
    bool isBright() const { return bright_; }
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }
    PressState getPressState() const { return pressState_; }
    // For a container that takes over the current touch (a scroll view being dragged): the
    // highlight goes and stays off until the touch ends, which then cancels instead of clicking.
    void cancelPress();
    // Registers (or removes) the widget's touch listener.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // On by default.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallow_; }
    // Whether touch phases are handed to the widget above (on by default).
    void setPropagateTouchEvents(bool on) { propagate_ = on; }
    bool isPropagateTouchEvents() const { return propagate_; }

    void setClickListener(ClickListener listener) { click_ = std::move(listener); }
    void setTouchEventListener(TouchEventListener listener) { touchEvent_ = std::move(listener); }

    void setLayoutParameter(const LinearLayoutParameter& parameter) { layoutParameter_ = parameter; }
    const LinearLayoutParameter& getLayoutParameter() const { return layoutParameter_; }

    // Whether a world point lies in the widget's content rectangle.
    virtual bool hitTest(const Vector2& worldPoint) const;
    // The touch listener's callbacks.
    virtual bool onTouchBegan(Touch* touch, TouchEvent* event);
    virtual void onTouchMoved(Touch* touch, TouchEvent* event);
    virtual void onTouchEnded(Touch* touch, TouchEvent* event);
    virtual void onTouchCancelled(Touch* touch, TouchEvent* event);
    // A touch phase of a widget below this one (the sender, which holds the touch); the base hands
    // it further up.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);

    // Touch events: each tells the touch-event listener; releaseUpEvent then fires the click.
    virtual void pushDownEvent();
    virtual void moveEvent();
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();

    // Press-state hooks (the base does nothing).
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}

    const char* className() const override { return "Widget"; }

protected:
    // The nearest widget among the ancestors.
    Widget* parentWidget() const;
    // Whether the widget and every ancestor are visible.
    bool isShownOnStage() const;

private:
    void refreshPressState();
    // Hands the phase to the widget above; `sender` is the widget the touch belongs to.
    void propagate(TouchEventType type, Touch* touch, Widget* sender = nullptr);

    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    bool pressCancelled_ = false;
    bool touchEnabled_ = false;
    bool swallow_ = true;
    bool propagate_ = true;
    PressState pressState_ = PressState::Normal;
    TouchListener* listener_ = nullptr;
    ClickListener click_;
    TouchEventListener touchEvent_;
    LinearLayoutParameter layoutParameter_;
};

} // namespace stage
