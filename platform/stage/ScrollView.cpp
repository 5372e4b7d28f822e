/*
 * Lines up children in a layout, moves a container behind a clipped view and stacks list items
 * inside that container. The container's position normally runs from minX and minY, which are zero
 * or negative, up to 0; as y grows upwards, minY shows the top of the content and 0 its bottom.
 * Drags, jumps to a percentage and timed scrolls all end in moveContainer, which compares the old
 * and new positions to send the events. A list keeps its own ordered handles beside the
 * container's children and prunes them before relying on an index.
 */
#include "platform/stage/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace stage {

namespace {

constexpr const char* kAutoScrollKey = "stage.scrollview.autoscroll";
constexpr float kEdgeTolerance = 0.01f;

Size scaledSize(const Node* node)
{
    const Size& s = node->getContentSize();
    // A negative scale mirrors a node, yet its box still takes up positive room.
    return Size(s.width * std::fabs(node->getScaleX()), s.height * std::fabs(node->getScaleY()));
}

// Places a node so that its scaled box has its bottom-left corner at the point.
void placeCorner(Node* node, float x, float y)
{
    if (node->isIgnoreAnchorForPosition())
    {
        node->setPosition(x, y);
        return;
    }
    const Size s = scaledSize(node);
    // A box 100 wide with an anchor of 0.5 and its corner wanted at x 20 gets position 70.
    node->setPosition(x + node->getAnchorPoint().x * s.width, y + node->getAnchorPoint().y * s.height);
}

} // namespace

// --- Layout ---

void Layout::setLayoutType(Type type)
{
    type_ = type;
    doLayout();
}

void Layout::addChild(Node* child, int localZOrder)
{
    Widget::addChild(child, localZOrder);
    if (type_ != Type::Absolute)
        doLayout();
}

void Layout::doLayout()
{
    if (type_ == Type::Absolute)
        return;
    const Size size = getContentSize();
    // The cursor is the edge where the next child begins: it runs down from the top in a vertical
    // layout and rightwards from 0 otherwise.
    float cursor = type_ == Type::Vertical ? size.height : 0.0f;
    for (Node* child : getChildren())
    {
        // Children that aren't widgets keep these default margins and gravity.
        LinearLayoutParameter parameter;
        if (auto* widget = dynamic_cast<Widget*>(child))
            parameter = widget->getLayoutParameter();
        const Margin& m = parameter.getMargin();
        const Size s = scaledSize(child);
        using G = LinearLayoutParameter::Gravity;
        if (type_ == Type::Vertical)
        {
            // Left is the fallback for gravities not handled below. A centred child shifts by the
            // difference of its side margins: 100 wide in 200, with 20 on the left and 0 on the
            // right, it lands at x 70.
            float x = m.left;
            if (parameter.getGravity() == G::Right)
                x = size.width - m.right - s.width;
            else if (parameter.getGravity() == G::CenterHorizontal)
                x = (size.width - s.width) / 2 + m.left - m.right;
            // In a layout 300 high, a child 50 high with margins of 10 gets its bottom at 240 and
            // leaves the cursor at 230.
            const float bottom = cursor - m.top - s.height;
            placeCorner(child, x, bottom);
            cursor = bottom - m.bottom;
        }
        else
        {
            // The top is the fallback, also for gravities meant for vertical layouts.
            float y = size.height - m.top - s.height;
            if (parameter.getGravity() == G::Bottom)
                y = m.bottom;
            else if (parameter.getGravity() == G::CenterVertical)
                y = (size.height - s.height) / 2 + m.bottom - m.top;
            const float left = cursor + m.left;
            placeCorner(child, left, y);
            cursor = left + s.width + m.right;
        }
    }
}

void Layout::setBackgroundColor(const Rgb& colour)
{
    backgroundColor_ = colour;
    backgroundType_ = BackgroundType::Solid;
}

// --- ScrollView ---

bool ScrollView::init()
{
    container_ = Layout::create();
    if (container_ == nullptr)
        return false;
    container_->setName("innerContainer");
    // This goes past the addChild overrides of this class and Layout, so attaching the container
    // runs no layout pass.
    Node::addChild(container_, 0);
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

void ScrollView::addChild(Node* child, int localZOrder)
{
    // The container itself, or a child added before init has made one, goes on the view; other
    // children become content and scroll.
    if (container_ == nullptr || child == container_)
        Layout::addChild(child, localZOrder);
    else
        container_->addChild(child, localZOrder);
}

float ScrollView::minX() const
{
    // The lowest x, where the content's right edge meets the view's: a view 300 wide over 500 of
    // content gives -200. Content that fits gives 0, so clamping to this range pins it in place.
    return std::min(0.0f, getContentSize().width - container_->getContentSize().width);
}

float ScrollView::minY() const
{
    return std::min(0.0f, getContentSize().height - container_->getContentSize().height);
}

void ScrollView::setInnerContainerSize(const Size& size)
{
    const Size view = getContentSize();
    const Size old = container_->getContentSize();
    // The container is never made smaller than the view, which keeps short content at the top
    // instead of the bottom.
    const Size fitted(std::max(size.width, view.width), std::max(size.height, view.height));
    // With a view 300 high, content at its top (y -200) that grows from 500 to 700 moves to -400,
    // the new minY, so the top stays in sight.
    Vector2 position = container_->getPosition();
    // Keep the content's distance from the view's top.
    position.y += old.height - fitted.height;
    container_->setContentSize(fitted);
    container_->doLayout();
    // minX and minY read the container's size, so the clamps have to follow setContentSize.
    position.x = std::clamp(position.x, minX(), 0.0f);
    position.y = std::clamp(position.y, minY(), 0.0f);
    if (position != container_->getPosition())
        moveContainer(position, false);
}

Size ScrollView::getInnerContainerSize() const { return container_->getContentSize(); }

// Unlike a drag, this neither clamps the position nor sends Scrolling.
void ScrollView::setInnerContainerPosition(const Vector2& position) { moveContainer(position, false); }

Vector2 ScrollView::getInnerContainerPosition() const { return container_->getPosition(); }

void ScrollView::send(EventType type)
{
    if (listener_)
    {
        // The copy keeps the function alive if the listener replaces itself while it runs.
        auto listener = listener_;
        listener(this, type);
    }
}

void ScrollView::moveContainer(const Vector2& position, bool scrolling)
{
    const Vector2 before = container_->getPosition();
    // An unchanged position sends no events at all.
    if (position == before)
        return;
    // A listener may drop the last reference to the view, and further events and member reads
    // follow.
    Handle<ScrollView> keep(this);
    container_->setPosition(position);
    if (scrolling)
        send(EventType::Scrolling);
    send(EventType::ContainerMoved);
    // An edge counts as reached only on the move that comes within the tolerance, so moves that
    // stay there don't report it again.
    auto arrived = [](float now, float was, float edge) {
        return std::fabs(now - edge) < kEdgeTolerance && std::fabs(was - edge) >= kEdgeTolerance;
    };
    // When the content fits the view both edges are 0, and one arrival sends both events.
    if (direction_ != Direction::Horizontal)
    {
        if (arrived(position.y, before.y, minY()))
            send(EventType::ScrolledToTop);
        if (arrived(position.y, before.y, 0.0f))
            send(EventType::ScrolledToBottom);
    }
    if (direction_ != Direction::Vertical)
    {
        if (arrived(position.x, before.x, 0.0f))
            send(EventType::ScrolledToLeft);
        if (arrived(position.x, before.x, minX()))
            send(EventType::ScrolledToRight);
    }
}

float ScrollView::getScrolledPercent() const
{
    const Vector2 p = container_->getPosition();
    // Both values are negative, so the quotient is positive: x -50 with minX -200 is 25 percent.
    if (direction_ == Direction::Horizontal)
        return minX() < 0.0f ? p.x / minX() * 100.0f : 0.0f;
    // The vertical share counts from the top: with minY -200, y -200 is 0 percent and y -50 is 75.
    return minY() < 0.0f ? (1.0f - p.y / minY()) * 100.0f : 0.0f;
}

void ScrollView::scrollToPercent(float percent, float seconds, bool attenuated)
{
    percent = percent >= 0.0f ? std::min(percent, 100.0f) : 0.0f; // NaN counts as 0
    Vector2 target = container_->getPosition();
    if (direction_ == Direction::Horizontal)
        target.x = minX() * percent / 100.0f;
    else
        target.y = minY() * (1.0f - percent / 100.0f);
    // A timed scroll cut short here sends no AutoscrollEnded; that event comes from autoScrollStep
    // on reaching its target.
    stopScroll();
    if (seconds <= 0.0f)
    {
        moveContainer(target, true);
        return;
    }
    autoScrolling_ = true;
    attenuated_ = attenuated;
    autoElapsed_ = 0.0;
    autoDuration_ = seconds;
    autoStart_ = container_->getPosition();
    autoTarget_ = target;
    schedule([this](float dt) { autoScrollStep(dt); }, 0.0f, kAutoScrollKey);
}

void ScrollView::stopScroll()
{
    if (!autoScrolling_)
        return;
    autoScrolling_ = false;
    unschedule(kAutoScrollKey);
}

void ScrollView::autoScrollStep(float dt)
{
    Handle<ScrollView> keep(this);
    autoElapsed_ += dt;
    const bool done = autoElapsed_ >= autoDuration_ - 1e-6;
    const double t = done ? 1.0 : autoElapsed_ / autoDuration_;
    // An attenuated scroll starts fast and slows down: at half the time (t 0.5) it has covered
    // 0.875 of the way.
    const double f = attenuated_ ? 1.0 - std::pow(1.0 - t, 3.0) : t;
    // The last step takes the target itself, so rounding can't leave the content beside it.
    const Vector2 position = done ? autoTarget_ : autoStart_ + (autoTarget_ - autoStart_) * static_cast<float>(f);
    if (done)
    {
        // The flag and timer are cleared before the events go out, so a scroll that a listener
        // starts in answer isn't stopped by this one.
        autoScrolling_ = false;
        unschedule(kAutoScrollKey);
    }
    moveContainer(position, true);
    if (done)
        send(EventType::AutoscrollEnded);
}

void ScrollView::handlePressLogic(Touch*)
{
    // Without this the timer would go on moving the content against the finger.
    stopScroll();
    dragging_ = true;
    dragMoved_ = false;
}

void ScrollView::handleMoveLogic(Touch* touch)
{
    if (!dragging_)
        return;
    // Travel is measured from the start of the touch, so slow movement in small steps still adds
    // up to the threshold. Movement across a one-way view's direction doesn't count.
    const Vector2 travel = touch->getLocation() - touch->getStartLocation();
    const float along = direction_ == Direction::Horizontal ? std::fabs(travel.x)
                        : direction_ == Direction::Vertical ? std::fabs(travel.y)
                                                            : travel.length();
    if (!dragMoved_)
    {
        if (along <= kDragThreshold)
            return;
        dragMoved_ = true;
        send(EventType::ScrollingBegan);
    }
    // The container follows the delta of this event alone; travel used up before the threshold is
    // not caught up.
    Vector2 position = container_->getPosition();
    const Vector2 delta = touch->getDelta();
    if (direction_ != Direction::Vertical)
        position.x = std::clamp(position.x + delta.x, minX(), 0.0f);
    if (direction_ != Direction::Horizontal)
        position.y = std::clamp(position.y + delta.y, minY(), 0.0f);
    moveContainer(position, true);
}

void ScrollView::handleReleaseLogic(Touch*)
{
    // Remembered because the flags are reset before the listener runs. A press that stayed within
    // the threshold sent no ScrollingBegan and so sends no ScrollingEnded.
    const bool moved = dragMoved_;
    dragging_ = false;
    dragMoved_ = false;
    if (moved)
        send(EventType::ScrollingEnded);
}

bool ScrollView::onTouchBegan(Touch* touch, TouchEvent* event)
{
    // The drag starts only when Layout claims the touch.
    const bool claimed = Layout::onTouchBegan(touch, event);
    if (claimed)
        handlePressLogic(touch);
    return claimed;
}

void ScrollView::onTouchMoved(Touch* touch, TouchEvent* event)
{
    Layout::onTouchMoved(touch, event);
    handleMoveLogic(touch);
}

void ScrollView::onTouchEnded(Touch* touch, TouchEvent* event)
{
    // The handle holds the view between the two calls, since handleReleaseLogic uses its members
    // after Layout's handler returns.
    Handle<ScrollView> keep(this);
    Layout::onTouchEnded(touch, event);
    handleReleaseLogic(touch);
}

void ScrollView::onTouchCancelled(Touch* touch, TouchEvent* event)
{
    Handle<ScrollView> keep(this);
    Layout::onTouchCancelled(touch, event);
    handleReleaseLogic(touch);
}

// Feeds touches reported by a widget into the same drag logic as the view's own, then passes them
// on to Layout. sender may be null.
void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch)
{
    Handle<ScrollView> keep(this);
    switch (type)
    {
    case TouchEventType::Began:
        handlePressLogic(touch);
        break;
    case TouchEventType::Moved:
        handleMoveLogic(touch);
        // Once the content follows the finger, the touch no longer presses the widget below.
        if (dragMoved_ && sender != nullptr)
            sender->cancelPress();
        break;
    case TouchEventType::Ended:
    case TouchEventType::Canceled:
        handleReleaseLogic(touch);
        break;
    }
    Layout::interceptTouchEvent(type, sender, touch);
}

// --- ListView ---

bool ListView::init()
{
    if (!ScrollView::init())
        return false;
    setDirection(Direction::Vertical);
    return true;
}

void ListView::setGravity(Gravity gravity)
{
    gravity_ = gravity;
    refreshView();
}

void ListView::setItemsMargin(float margin)
{
    margin_ = margin;
    refreshView();
}

// An item can leave the container without going through removeItem, so entries with another
// parent, or none, are dropped here.
void ListView::prune()
{
    Node* container = getInnerContainer();
    items_.erase(std::remove_if(items_.begin(), items_.end(),
                                [container](const Handle<Node>& item) { return item->getParent() != container; }),
                 items_.end());
}

void ListView::addItem(Node* item) { insertItem(item, items_.size()); }

void ListView::insertItem(Node* item, std::size_t index)
{
    if (item == nullptr || item->getParent() != nullptr)
    {
        getInnerContainer()->addChild(item); // logs the refusal
        return;
    }
    prune();
    // prune may have shortened the list since addItem read its size; a position past the end
    // becomes an append.
    index = std::min(index, items_.size());
    // The item has to join the container before refreshView, whose prune would otherwise drop it
    // from the list.
    getInnerContainer()->addChild(item);
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), Handle<Node>(item));
    refreshView();
}

void ListView::removeItem(std::size_t index)
{
    prune();
    if (index >= items_.size())
        return;
    // The handle keeps the item alive once the list has let go of it, until it is detached.
    Handle<Node> item = items_[index];
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    item->removeFromParent();
    refreshView();
}

void ListView::removeAllItems()
{
    prune();
    std::vector<Handle<Node>> items;
    // The list is emptied first, so code that runs while items are detached finds none of them in
    // it.
    items.swap(items_);
    for (auto& item : items)
        item->removeFromParent();
    refreshView();
}

std::vector<Node*> ListView::getItems() const
{
    std::vector<Node*> out;
    // A const method can't prune, so it filters by the same test; indexes seen here match those
    // removeItem uses.
    for (const auto& item : items_)
        if (item->getParent() == getInnerContainer())
            out.push_back(item.get());
    return out;
}

Node* ListView::getItem(std::size_t index) const
{
    std::vector<Node*> items = getItems();
    return index < items.size() ? items[index] : nullptr;
}

void ListView::refreshView()
{
    prune();
    const bool vertical = getDirection() != Direction::Horizontal;
    const Size view = getContentSize();
    float total = 0.0f;
    for (std::size_t i = 0; i < items_.size(); ++i)
    {
        const Size s = scaledSize(items_[i].get());
        // The margin counts between items only: three items 40 high with a margin of 10 give 140.
        total += (vertical ? s.height : s.width) + (i > 0 ? margin_ : 0.0f);
    }
    setInnerContainerSize(vertical ? Size(view.width, total) : Size(total, view.height));
    // Read back because the size may have been raised to the view's; a short list then starts at
    // the view's top.
    const Size inner = getInnerContainerSize();
    float cursor = vertical ? inner.height : 0.0f;
    for (auto& item : items_)
    {
        const Size s = scaledSize(item.get());
        if (vertical)
        {
            float x = (inner.width - s.width) / 2;
            if (gravity_ == Gravity::Left)
                x = 0.0f;
            else if (gravity_ == Gravity::Right)
                x = inner.width - s.width;
            // With the 140 from that example and no taller view, the items land at 100, 50 and 0.
            placeCorner(item.get(), x, cursor - s.height);
            cursor -= s.height + margin_;
        }
        else
        {
            float y = (inner.height - s.height) / 2;
            if (gravity_ == Gravity::Bottom)
                y = 0.0f;
            else if (gravity_ == Gravity::Top)
                y = inner.height - s.height;
            placeCorner(item.get(), cursor, y);
            cursor += s.width + margin_;
        }
    }
}

} // namespace stage
