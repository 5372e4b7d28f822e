// Containers: a layout (absolute, vertical or horizontal placement, a background colour,
// clipping), a scroll view over an inner container, and a list view of items.
#pragma once

#include "platform/stage/Widget.h"

#include <functional>
#include <vector>

namespace stage {

class Layout : public Widget
{
public:
    enum class Type { Absolute, Vertical, Horizontal };
    enum class BackgroundType { None, Solid };

    static Layout* create() { return stage::create<Layout>(); }
    Layout() = default;
    bool init() override { return true; }

    // Vertical: children top to bottom in child order, each by its layout parameter's gravity
    // (left, right or centred horizontally) and margins; horizontal likewise left to right.
    // Placement runs when a child is added and on doLayout().
    void setLayoutType(Type type);
    Type getLayoutType() const { return type_; }
    void doLayout();
    using Node::addChild;
    void addChild(Node* child, int localZOrder) override;

    // A solid colour also switches the background type to solid.
    void setBackgroundColor(const Rgb& colour);
    const Rgb& getBackgroundColor() const { return backgroundColor_; }
    void setBackgroundColorType(BackgroundType type) { backgroundType_ = type; }
    BackgroundType getBackgroundColorType() const { return backgroundType_; }
    void setBackgroundOpacity(uint8_t opacity) { backgroundOpacity_ = opacity; }
    uint8_t getBackgroundOpacity() const { return backgroundOpacity_; }
    void setClippingEnabled(bool on) { clipping_ = on; }
    bool isClippingEnabled() const { return clipping_; }

    const char* className() const override { return "Layout"; }

private:
    Type type_ = Type::Absolute;
    BackgroundType backgroundType_ = BackgroundType::None;
    Rgb backgroundColor_;
    uint8_t backgroundOpacity_ = 255;
    bool clipping_ = false;
};

// The view is the scroll view's content size; the inner container (bottom-left at its position)
// holds the content and is at least as large as the view. Percentages run from the top (0) to the
// bottom (100) vertically and from the left (0) to the right (100) horizontally.
//
// Events (this layer's numbering): 0 scrolled to the top, 1 to the bottom, 2 to the left, 3 to
// the right (each when a move ends at that edge), 4 scrolling (every move by a drag or a timed
// scroll), 9 container moved (every change of the container's position, also a direct one),
// 10 scrolling began (the first move of a drag), 11 scrolling ended (release after a drag),
// 12 timed scroll ended. 5 to 8 (bounces) are not sent headless.
class ScrollView : public Layout
{
public:
    enum class Direction { None = 0, Vertical = 1, Horizontal = 2, Both = 3 };
    enum class EventType
    {
        ScrolledToTop = 0,
        ScrolledToBottom = 1,
        ScrolledToLeft = 2,
        ScrolledToRight = 3,
        Scrolling = 4,
        BounceTop = 5,
        BounceBottom = 6,
        BounceLeft = 7,
        BounceRight = 8,
        ContainerMoved = 9,
        ScrollingBegan = 10,
        ScrollingEnded = 11,
        AutoscrollEnded = 12,
    };
    using EventListener = std::function<void(ScrollView* sender, EventType type)>;
    // A drag moves the content once the finger has gone this far from where it started.
    static constexpr float kDragThreshold = 5.0f;

    static ScrollView* create() { return stage::create<ScrollView>(); }
    ScrollView() = default;
    bool init() override;

    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    Layout* getInnerContainer() const { return container_; }
    // Set the view's content size first: the container is made at least as large as the view.
    // Vertically the content keeps its distance from the view's top.
    void setInnerContainerSize(const Size& size);
    Size getInnerContainerSize() const;
    void setInnerContainerPosition(const Vector2& position);
    Vector2 getInnerContainerPosition() const;
    // Children added to the scroll view go into the inner container.
    using Layout::addChild;
    void addChild(Node* child, int localZOrder) override;

    void setBounceEnabled(bool on) { bounce_ = on; }
    bool isBounceEnabled() const { return bounce_; }
    void setInertiaScrollEnabled(bool on) { inertia_ = on; }
    bool isInertiaScrollEnabled() const { return inertia_; }
    void setScrollBarEnabled(bool on) { scrollBar_ = on; }
    bool isScrollBarEnabled() const { return scrollBar_; }

    // Scrolls along the direction to the percentage (clamped to 0..100) over the seconds (at once
    // for 0 or less); attenuated, it slows down towards the end. Steps run in later frames.
    void scrollToPercent(float percent, float seconds, bool attenuated);
    void jumpToPercent(float percent) { scrollToPercent(percent, 0.0f, false); }
    void stopScroll();
    float getScrolledPercent() const;
    bool isAutoScrolling() const { return autoScrolling_; }
    bool isDragging() const { return dragging_; }

    void setEventListener(EventListener listener) { listener_ = std::move(listener); }

    bool onTouchBegan(Touch* touch, TouchEvent* event) override;
    void onTouchMoved(Touch* touch, TouchEvent* event) override;
    void onTouchEnded(Touch* touch, TouchEvent* event) override;
    void onTouchCancelled(Touch* touch, TouchEvent* event) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

    // Touch steps of scrolling (press, move, release).
    virtual void handlePressLogic(Touch* touch);
    virtual void handleMoveLogic(Touch* touch);
    virtual void handleReleaseLogic(Touch* touch);

    const char* className() const override { return "ScrollView"; }

protected:
    // The container's lowest position along each axis (0 or less).
    float minX() const;
    float minY() const;
    void moveContainer(const Vector2& position, bool scrolling);
    void send(EventType type);

private:
    void autoScrollStep(float dt);

    Layout* container_ = nullptr;
    Direction direction_ = Direction::Vertical;
    bool bounce_ = false;
    bool inertia_ = true;
    bool scrollBar_ = true;
    bool dragging_ = false;
    bool dragMoved_ = false;
    bool autoScrolling_ = false;
    bool attenuated_ = false;
    double autoElapsed_ = 0.0;
    double autoDuration_ = 0.0;
    Vector2 autoStart_;
    Vector2 autoTarget_;
    EventListener listener_;
};

class ListView : public ScrollView
{
public:
    enum class Gravity { Left, Right, CenterHorizontal, Top, Bottom, CenterVertical };

    static ListView* create() { return stage::create<ListView>(); }
    ListView() = default;
    bool init() override;

    // Items are laid out in order (top down, or left to right), the margin between them, across by
    // the gravity; the container grows to hold them.
    void setGravity(Gravity gravity);
    Gravity getGravity() const { return gravity_; }
    void setItemsMargin(float margin);
    float getItemsMargin() const { return margin_; }
    void addItem(Node* item);
    void insertItem(Node* item, std::size_t index);
    void removeItem(std::size_t index);
    void removeAllItems();
    // The items still in the list, in order.
    std::vector<Node*> getItems() const;
    Node* getItem(std::size_t index) const;
    std::size_t getItemCount() const { return getItems().size(); }
    // Lays the items out again (after an item changed its size, say).
    void refreshView();

    const char* className() const override { return "ListView"; }

private:
    void prune();
    std::vector<Handle<Node>> items_;
    Gravity gravity_ = Gravity::CenterHorizontal;
    float margin_ = 0.0f;
};

} // namespace stage
