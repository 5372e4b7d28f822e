/*
 * Keeps the registered listeners and the touches in progress, and delivers injected touches and
 * keys to them. Each touch start or key event asks ordered() for a fresh list of handles, so
 * callbacks may add or remove listeners while that list is being walked. A touch start records the
 * listeners that claim it under the touch id; moves and the finish go to those claimers without
 * sorting again. The registered flag ties the two sides together: removal clears it, and the
 * delivery loops skip listeners without it.
 */
#include "platform/stage/Input.h"

#include "platform/stage/Director.h"
#include "platform/stage/Log.h"
#include "platform/stage/Node.h"
#include "platform/stage/Scene.h"

#include <algorithm>
#include <unordered_map>

namespace stage {

// The node is kept as a bare pointer, not a handle, so it must be unregistered before it dies; the
// Node destructor does this through removeListenersOf.
void InputDispatcher::addListener(Listener* listener, Node* node)
{
    if (listener == nullptr || node == nullptr || listener->registered_)
    {
        logWarning("addListener: listener refused (null, or registered already)");
        return;
    }
    listener->registered_ = true;
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    // The counter rises with each registration and settles ties between listeners on one node or
    // with one fixed priority.
    listener->order_ = ++nextOrder_;
    listeners_.emplace_back(listener);
}

// Priority 0 is refused because node-bound listeners carry that value; here a null node_ marks the
// fixed kind.
void InputDispatcher::addListener(Listener* listener, int fixedPriority)
{
    if (listener == nullptr || fixedPriority == 0 || listener->registered_)
    {
        logWarning("addListener: listener refused (null, priority 0, or registered already)");
        return;
    }
    listener->registered_ = true;
    listener->node_ = nullptr;
    listener->fixedPriority_ = fixedPriority;
    listener->order_ = ++nextOrder_;
    listeners_.emplace_back(listener);
}

void InputDispatcher::removeListener(Listener* listener)
{
    if (listener == nullptr || !listener->registered_)
        return;
    // Held: the listener may be the one whose callback is running.
    Handle<Listener> hold(listener);
    // Clearing the flag makes a delivery loop that still holds this listener skip it, and lets the
    // listener be registered again later.
    listener->registered_ = false;
    listener->node_ = nullptr;
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [listener](const Handle<Listener>& l) { return l.get() == listener; }),
                     listeners_.end());
}

// The matches are collected first because removeListener erases from listeners_, which would
// invalidate the running loop. The node must not be null, since fixed-priority listeners have a
// null node_ and would match.
void InputDispatcher::removeListenersOf(Node* node)
{
    std::vector<Listener*> doomed;
    for (auto& l : listeners_)
        if (l->node_ == node)
            doomed.push_back(l.get());
    for (Listener* l : doomed)
        removeListener(l);
}

// The list is emptied by the swap before any handle is let go, so code run by a listener's
// destruction finds the dispatcher already empty. Open touches are dropped without a cancelled
// callback.
void InputDispatcher::removeAll()
{
    std::vector<Handle<Listener>> all;
    all.swap(listeners_);
    for (auto& l : all)
    {
        l->registered_ = false;
        l->node_ = nullptr;
    }
    touches_.clear();
}

// Builds the delivery list for one listener type by numbering the running scene's nodes in drawing
// order and sorting on band, key and registration order. Without a running scene the map stays
// empty, so node-bound listeners drop out and fixed ones remain. Visibility is not tested here.
template <class L>
std::vector<Handle<L>> InputDispatcher::ordered() const
{
    // Drawing order of the running scene: later drawn is further in front.
    std::unordered_map<Node*, long> depth;
    if (Scene* scene = Director::getInstance().getRunningScene())
    {
        long n = 0;
        scene->visitInDrawOrder([&](Node* node) { depth[node] = n++; });
    }
    struct Item
    {
        Handle<L> listener;
        int band;  // 0 negative fixed, 1 scene graph, 2 positive fixed
        long key;
        unsigned long long order;
    };
    std::vector<Item> items;
    for (auto& l : listeners_)
    {
        auto* typed = dynamic_cast<L*>(l.get());
        if (typed == nullptr || !typed->isEnabled())
            continue;
        if (typed->node_ != nullptr)
        {
            auto it = depth.find(typed->node_);
            if (it == depth.end() || !typed->node_->isRunning())
                continue;
            // The draw number is negated so that an ascending sort puts the front first: of nodes
            // numbered 2 and 7, the keys are -2 and -7, and 7 is served first.
            items.push_back({Handle<L>(typed), 1, -it->second, typed->order_});
        }
        else
        {
            // Fixed priorities -10, -5 and 3 end up as -10, -5, then the node-bound listeners,
            // then 3.
            items.push_back({Handle<L>(typed), typed->fixedPriority_ < 0 ? 0 : 2, typed->fixedPriority_, typed->order_});
        }
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.band != b.band)
            return a.band < b.band;
        if (a.key != b.key)
            return a.key < b.key;
        return a.order < b.order;
    });
    std::vector<Handle<L>> out;
    for (auto& item : items)
        out.push_back(item.listener);
    return out;
}

void InputDispatcher::touchBegan(int id, const Vector2& p)
{
    if (!enabled_)
        return;
    // An id that starts again while still open has its old touch cancelled first, so the earlier
    // claimers get a closing callback.
    if (touches_.count(id) != 0)
        finishTouch(id, nullptr, TouchEvent::Phase::Cancelled);
    Active& active = touches_.emplace(id, Active{Touch(id, p), {}}).first->second;
    TouchEvent event;
    event.phase = TouchEvent::Phase::Began;
    std::vector<Handle<TouchListener>> claimers;
    for (auto& listener : ordered<TouchListener>())
    {
        // Checked again although ordered() filtered already, because an earlier callback in this
        // loop may have removed or disabled the listener.
        if (!listener->isRegistered() || !listener->isEnabled() || !listener->onBegan)
            continue;
        Handle<Node> holdNode(listener->getNode());
        // The callback runs from a copy, so it may replace or clear onBegan without destroying the
        // function being executed.
        auto began = listener->onBegan;
        if (!began(&active.touch, &event))
            continue;
        claimers.push_back(listener);
        // Swallowing counts only after a claim; a listener that returned false has already been
        // passed over.
        if (listener->isSwallowTouches())
            break;
    }
    auto it = touches_.find(id);
    if (it == touches_.end())
        return;
    // An unclaimed touch leaves no entry, so later moves and ends with its id are ignored.
    if (claimers.empty())
        touches_.erase(it);
    else
        it->second.claimers = std::move(claimers);
}

// Moves with an unknown id are ignored. While the dispatcher is disabled the position is not
// recorded either, so the next delivered move has a delta that spans the gap.
void InputDispatcher::touchMoved(int id, const Vector2& p)
{
    auto it = touches_.find(id);
    if (!enabled_ || it == touches_.end())
        return;
    it->second.touch.moveTo(p);
    TouchEvent event;
    event.phase = TouchEvent::Phase::Moved;
    // The loop works on copies of the touch and its claimers, so a callback may end this touch and
    // erase the map entry.
    Touch touch = it->second.touch;
    std::vector<Handle<TouchListener>> claimers = it->second.claimers;
    for (auto& listener : claimers)
    {
        // Only registration is checked: a claimer disabled in mid-touch still gets its moves and
        // its end.
        if (!listener->isRegistered() || !listener->onMoved)
            continue;
        Handle<Node> holdNode(listener->getNode());
        auto moved = listener->onMoved;
        moved(&touch, &event);
    }
}

void InputDispatcher::touchEnded(int id, const Vector2& p)
{
    finishTouch(id, &p, TouchEvent::Phase::Ended);
}

void InputDispatcher::touchCancelled(int id)
{
    finishTouch(id, nullptr, TouchEvent::Phase::Cancelled);
}

// Shared end of a touch for release and cancellation. A null p means no new position, so a
// cancelled touch stays at its last location.
void InputDispatcher::finishTouch(int id, const Vector2* p, TouchEvent::Phase phase)
{
    auto it = touches_.find(id);
    if (it == touches_.end())
        return;
    // The entry leaves the map before callbacks run, so one of them may start a new touch with the
    // same id. It also goes while the dispatcher is disabled, in which case the claimers are told
    // nothing.
    Active active = std::move(it->second);
    touches_.erase(it);
    if (!enabled_)
        return;
    if (p != nullptr)
        active.touch.moveTo(*p);
    TouchEvent event;
    event.phase = phase;
    for (auto& listener : active.claimers)
    {
        if (!listener->isRegistered())
            continue;
        auto fn = phase == TouchEvent::Phase::Ended ? listener->onEnded : listener->onCancelled;
        if (!fn)
            continue;
        Handle<Node> holdNode(listener->getNode());
        fn(&active.touch, &event);
    }
}

// Keys have no claiming or swallowing: each listener in the list with a callback gets the key. A
// listener added by a callback first sees the next key event.
void InputDispatcher::keyPressed(int keyCode)
{
    if (!enabled_)
        return;
    for (auto& listener : ordered<KeyListener>())
    {
        if (!listener->isRegistered() || !listener->isEnabled() || !listener->onKeyPressed)
            continue;
        Handle<Node> holdNode(listener->getNode());
        auto fn = listener->onKeyPressed;
        fn(keyCode);
    }
}

// A release is not matched to an earlier press, so a listener registered in between gets the
// release alone.
void InputDispatcher::keyReleased(int keyCode)
{
    if (!enabled_)
        return;
    for (auto& listener : ordered<KeyListener>())
    {
        if (!listener->isRegistered() || !listener->isEnabled() || !listener->onKeyReleased)
            continue;
        Handle<Node> holdNode(listener->getNode());
        auto fn = listener->onKeyReleased;
        fn(keyCode);
    }
}

} // namespace stage
