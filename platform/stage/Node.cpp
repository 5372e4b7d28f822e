/*
 * Implements the scene tree: parents own their children, and life-cycle hooks, transforms, opacity
 * and drawing order are worked out along the parent and child links. children_ stays sorted by
 * z-order and then arrival, which lookup and drawing rely on. Actions, timers and input listeners
 * live in the Director's managers, keyed by node; entering resumes the node's actions and timers
 * and exiting pauses them. Hooks may change the tree while it is being walked, so those walks use
 * a snapshot of handles and check each child again.
 */
#include "platform/stage/Node.h"

#include "platform/stage/Action.h"
#include "platform/stage/Director.h"
#include "platform/stage/Log.h"

#include <algorithm>

namespace stage {

namespace {
uint64_t nextArrival()
{
    static uint64_t counter = 0;
    return ++counter;
}

// The children as handles, so hooks that change the tree cannot free a child under our feet.
std::vector<Handle<Node>> snapshot(const std::vector<Node*>& children)
{
    return std::vector<Handle<Node>>(children.begin(), children.end());
}
} // namespace

Node::~Node()
{
    Director& director = Director::getInstance();
    director.getScheduler().unscheduleAllFor(this);
    director.getActionManager().removeAllActionsFromTarget(this);
    director.getInputDispatcher().removeListenersOf(this);
    for (Node* child : children_)
    {
        // A child may outlive this node through other references, so its parent link is cleared
        // before the release.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    for (Component* component : components_)
    {
        component->owner_ = nullptr;
        component->release();
    }
    if (programState_ != nullptr)
        programState_->release();
}

void Node::addChild(Node* child)
{
    addChild(child, child != nullptr ? child->localZOrder_ : 0);
}

// Takes a reference to the child and, when this node is running, brings the child on stage at
// once. A child that already has a parent is refused, not moved; it must be removed there first.
void Node::addChild(Node* child, int localZOrder)
{
    if (child == nullptr)
    {
        logWarning("addChild: a null child is ignored (parent \"%s\")", name_.c_str());
        return;
    }
    if (child->parent_ != nullptr || child == this)
    {
        logWarning("addChild: \"%s\" already has a parent and is not added", child->name_.c_str());
        return;
    }
    child->retain();
    child->parent_ = this;
    insertChild(child, localZOrder);
    if (running_)
    {
        // The child's enter hook may remove it again, so it is held until the calls are done.
        Handle<Node> hold(child);
        child->onEnter();
        // During a transition the child waits: this node's own onEnterTransitionEnded passes the
        // call on to it.
        if (transitionFinished_)
            child->onEnterTransitionEnded();
    }
}

void Node::addChild(Node* child, int localZOrder, const std::string& name)
{
    // A child that will be refused because it has a parent keeps its present name.
    if (child != nullptr && child->parent_ == nullptr)
        child->setName(name);
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag)
{
    if (child != nullptr && child->parent_ == nullptr)
        child->setTag(tag);
    addChild(child, localZOrder);
}

// Every insertion goes through here to keep the sort order. Adding z 0 to children with z -1, 0,
// 0, 2 puts the new one at index 3, before the 2.
void Node::insertChild(Node* child, int z)
{
    child->localZOrder_ = z;
    child->orderOfArrival_ = nextArrival();
    // After every child of the same or a lower z-order: equal z-orders keep their arrival order.
    auto at = std::upper_bound(children_.begin(), children_.end(), z,
                               [](int value, const Node* n) { return value < n->localZOrder_; });
    children_.insert(at, child);
}

// Searches direct children only. If names repeat, the one with the lowest z-order wins, then the
// earliest arrival.
Node* Node::getChildByName(const std::string& name) const
{
    for (Node* child : children_)
        if (child->name_ == name)
            return child;
    return nullptr;
}

Node* Node::getChildByTag(int tag) const
{
    for (Node* child : children_)
        if (child->tag_ == tag)
            return child;
    return nullptr;
}

void Node::removeFromParent(bool cleanup)
{
    if (parent_ != nullptr)
        parent_->removeChild(this, cleanup);
}

// A node that is not a child here, null included, is ignored without a warning.
void Node::removeChild(Node* child, bool cleanup)
{
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end())
        return;
    detachChild(static_cast<std::size_t>(it - children_.begin()), cleanup);
}

// Runs the exit hooks and the cleanup while the child is still linked, then unlinks it and gives
// up the parent's reference. Without cleanup, the child keeps its actions and timers, and entering
// a running tree again resumes them.
void Node::detachChild(std::size_t index, bool cleanup)
{
    Node* child = children_[index];
    // Held until the end: its exit hooks may drop other references to it.
    Handle<Node> hold(child);
    if (running_ && child->running_)
    {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup)
        child->cleanup();
    // The hooks may have changed the children; find it again.
    auto it = std::find(children_.begin(), children_.end(), child);
    // If a hook has already removed the child, the parent's reference is gone too, and a second
    // release would be one too many.
    if (it != children_.end())
    {
        children_.erase(it);
        child->parent_ = nullptr;
        child->release();
    }
}

void Node::removeChildByName(const std::string& name, bool cleanup)
{
    if (Node* child = getChildByName(name))
        removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup)
{
    // Exit hooks may remove siblings; removeChild ignores the ones that are no longer here.
    for (auto& child : snapshot(children_))
        removeChild(child.get(), cleanup);
}

// Reinserting gives a new arrival number, so even an unchanged z moves the node behind its equals
// in the list: with A, B and C all at 0, setting A to 0 again gives B, C, A. The parent's
// reference stays as it is.
void Node::setLocalZOrder(int z)
{
    if (parent_ == nullptr)
    {
        localZOrder_ = z;
        return;
    }
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parent_->insertChild(this, z);
}

// Maps this node's coordinates to its parent's; the steps apply from last to first: anchor to
// origin, scale, rotate, move. With size 100 x 50, anchor (0.5, 0.5) and position (200, 100),
// unscaled and unrotated, the local origin lands at (150, 75).
Transform2D Node::parentTransform() const
{
    Vector2 anchorInPoints(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
    Vector2 pos = position_;
    // Cancels the anchor shift for the position, so in that example the local origin lands at
    // (200, 100) itself; rotation and scaling still turn about the anchor.
    if (ignoreAnchor_)
        pos += anchorInPoints;
    return Transform2D::translation(pos.x, pos.y)
        .concat(Transform2D::rotationClockwise(rotation_))
        .concat(Transform2D::scaling(scaleX_, scaleY_))
        .concat(Transform2D::translation(-anchorInPoints.x, -anchorInPoints.y));
}

Transform2D Node::worldTransform() const
{
    Transform2D t = parentTransform();
    // Each ancestor's transform goes on the outside, so a point passes through the nearest parent
    // first and the root last.
    for (const Node* p = parent_; p != nullptr; p = p->parent_)
        t = p->parentTransform().concat(t);
    return t;
}

Vector2 Node::convertToWorld(const Vector2& local) const
{
    return worldTransform().apply(local);
}

Vector2 Node::convertToNode(const Vector2& world) const
{
    return worldTransform().inverse().apply(world);
}

Rectangle Node::boundingBox() const
{
    return parentTransform().apply(Rectangle(Vector2(), contentSize_));
}

// Collects the box of this node and its visible descendants in the parent's coordinates. It
// returns false and leaves out untouched when nothing has a size. This node's own visibility is
// not checked, only that of the nodes below.
bool Node::cascadeBox(Rectangle& out) const
{
    Transform2D toParent = parentTransform();
    bool any = false;
    // A node without a size adds nothing; otherwise its origin would stretch the union.
    if (contentSize_.width != 0.0f || contentSize_.height != 0.0f)
    {
        out = boundingBox();
        any = true;
    }
    for (const Node* child : children_)
    {
        Rectangle r;
        if (!child->visible_ || !child->cascadeBox(r))
            continue;
        // The child's box comes back in this node's coordinates and needs one more step up to
        // match out.
        r = toParent.apply(r);
        out = any ? out.unionWith(r) : r;
        any = true;
    }
    return any;
}

Rectangle Node::cascadeBoundingBox() const
{
    Rectangle box;
    // With nothing to enclose, the result is an empty box at the place of this node's origin.
    if (!cascadeBox(box))
        return Rectangle(parentTransform().apply(Vector2()), Size());
    return box;
}

// Multiplies opacities up the tree for as long as each parent cascades, rounding down at each
// step: 128 under a parent displayed at 128 gives 16384 / 255 = 64.
uint8_t Node::getDisplayedOpacity() const
{
    unsigned value = opacity_;
    if (parent_ != nullptr && parent_->cascadeOpacity_)
        value = value * parent_->getDisplayedOpacity() / 255u;
    return static_cast<uint8_t>(value);
}

void Node::onEnter()
{
    // Set before the children enter, so a child added by one of their hooks is entered by
    // addChild.
    running_ = true;
    for (auto& child : snapshot(children_))
        if (child->parent_ == this && !child->running_)
            child->onEnter();
    // The node's own actions and timers resume after its children have entered.
    resume();
}

void Node::onEnterTransitionEnded()
{
    // Set before the loop, so a child added by a hook, which is not in the snapshot, gets this
    // call from addChild.
    transitionFinished_ = true;
    for (auto& child : snapshot(children_))
        if (child->parent_ == this)
            child->onEnterTransitionEnded();
}

void Node::onExit()
{
    pause();
    // Cleared before the children exit, so a child added by one of their hooks is not brought on
    // stage.
    running_ = false;
    for (auto& child : snapshot(children_))
        if (child->parent_ == this && child->running_)
            child->onExit();
}

void Node::onExitTransitionDidStart()
{
    transitionFinished_ = false;
    for (auto& child : snapshot(children_))
        if (child->parent_ == this)
            child->onExitTransitionDidStart();
}

// Drops actions and timers for the whole subtree; input listeners and the child links stay.
void Node::cleanup()
{
    stopAllActions();
    unscheduleAll();
    for (auto& child : snapshot(children_))
        child->cleanup();
}

void Node::update(float) {}

Action* Node::runAction(Action* action)
{
    if (action == nullptr)
    {
        logWarning("runAction: a null action is ignored (node \"%s\")", name_.c_str());
        return nullptr;
    }
    // On a node that is off stage the action is added paused and waits for the resume in onEnter.
    Director::getInstance().getActionManager().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions()
{
    Director::getInstance().getActionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action)
{
    // Keeps a node from stopping an action that runs on another one.
    if (action != nullptr && action->getTarget() == this)
        Director::getInstance().getActionManager().removeAction(action);
}

void Node::stopActionByTag(int tag)
{
    Director::getInstance().getActionManager().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const
{
    return Director::getInstance().getActionManager().getActionByTag(tag, const_cast<Node*>(this));
}

std::size_t Node::getNumberOfRunningActions() const
{
    return Director::getInstance().getActionManager().numberOfRunningActions(const_cast<Node*>(this));
}

void Node::schedule(Callback fn, float interval, const std::string& key)
{
    schedule(std::move(fn), interval, Scheduler::kRepeatForever, 0.0f, key);
}

// The node is the timer's target, which lets pause, resume and unscheduleAll reach it. Scheduled
// off stage, the timer starts paused.
void Node::schedule(Callback fn, float interval, unsigned repeat, float delay, const std::string& key)
{
    Director::getInstance().getScheduler().schedule(std::move(fn), this, interval, repeat, delay, !running_, key,
                                                    this);
}

void Node::scheduleOnce(Callback fn, float delay, const std::string& key)
{
    // A repeat count of 0 means one call, made after the delay.
    schedule(std::move(fn), 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key)
{
    Director::getInstance().getScheduler().unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const
{
    return Director::getInstance().getScheduler().isScheduled(key, const_cast<Node*>(this));
}

void Node::unscheduleAll()
{
    Director::getInstance().getScheduler().unscheduleAllFor(this);
}

void Node::enableUpdate()
{
    // The callback holds a bare this, so the entry must not outlive the node.
    Director::getInstance().getScheduler().scheduleUpdate([this](float dt) { update(dt); }, this, !running_, this);
}

void Node::disableUpdate()
{
    Director::getInstance().getScheduler().unscheduleUpdate(this);
}

void Node::pause()
{
    Director& director = Director::getInstance();
    director.getScheduler().pauseTarget(this);
    director.getActionManager().pauseTarget(this);
}

void Node::resume()
{
    Director& director = Director::getInstance();
    director.getScheduler().resumeTarget(this);
    director.getActionManager().resumeTarget(this);
}

bool Node::addComponent(Component* component)
{
    // Refusing a name that is already taken keeps names unique on a node, so lookup and removal by
    // name are unambiguous.
    if (component == nullptr || component->owner_ != nullptr || getComponent(component->getName()) != nullptr)
    {
        logWarning("addComponent: component refused on node \"%s\"", name_.c_str());
        return false;
    }
    component->retain();
    component->owner_ = this;
    components_.push_back(component);
    return true;
}

Component* Node::getComponent(const std::string& name) const
{
    for (Component* component : components_)
        if (component->getName() == name)
            return component;
    return nullptr;
}

bool Node::removeComponent(const std::string& name)
{
    for (auto it = components_.begin(); it != components_.end(); ++it)
    {
        if ((*it)->getName() == name)
        {
            Component* component = *it;
            // Erasing invalidates the iterator, so the component is copied out first and the loop
            // ends with the return.
            components_.erase(it);
            component->owner_ = nullptr;
            component->release();
            return true;
        }
    }
    return false;
}

// Relies on the sorted children: those with a negative z come before the node, the rest after it.
// Children at -1, 0 and 3 give the order -1, node, 0, 3, each with its own subtree. Input delivery
// numbers nodes with this same walk, so touches follow what is drawn in front.
void Node::visitInDrawOrder(const std::function<void(Node*)>& fn)
{
    std::size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
        children_[i]->visitInDrawOrder(fn);
    fn(this);
    for (; i < children_.size(); ++i)
        children_[i]->visitInDrawOrder(fn);
}

} // namespace stage
