/*
 * Gives actions their life cycle and steps those of each unpaused node once a frame. The manager
 * keeps one live element per node, found through a map; update steps the actions in it, while
 * finish only marks and stops one. Taking actions and elements out is left to purge, which does
 * nothing while update runs, so the lists do not shrink under its loops. Whatever purge has to
 * look at must be touched first.
 */
#include "platform/stage/Action.h"

#include "platform/stage/Node.h"

#include <algorithm>

namespace stage {

namespace {
// Frame deltas add up in floating point; an action within this much of its end has ended.
constexpr double kEndSlack = 1e-6;
} // namespace

void Action::startWithTarget(Node* target)
{
    target_ = target;
    stopped_ = false;
}

void Action::stop()
{
    stopped_ = true;
    target_ = nullptr;
}

void FiniteTimeAction::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    done_ = false;
}

bool ActionInterval::initWithDuration(float duration)
{
    // A negative or NaN length fails the comparison and becomes 0, so no duration set here is
    // below 0.
    duration_ = duration > 0.0f ? duration : 0.0f;
    return true;
}

void ActionInterval::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0.0;
}

double ActionInterval::advance(double dt)
{
    if (done_ || stopped_)
        return dt;
    double need = duration_ - elapsed_;
    // With 0.125 s left and a dt of 0.25 the action ends and hands back 0.125; a rest within the
    // slack counts as used up. For any dt from 0 up, a duration of 0 ends here and never reaches
    // the division below.
    if (dt + kEndSlack >= need)
    {
        elapsed_ = duration_;
        done_ = true;
        update(1.0f);
        return std::max(0.0, dt - std::max(0.0, need));
    }
    elapsed_ += dt;
    update(static_cast<float>(elapsed_ / duration_));
    return 0.0;
}

double ActionInstant::advance(double dt)
{
    if (done_ || stopped_)
        return dt;
    done_ = true;
    update(1.0f);
    // An instant uses no time, so the whole step is left for what follows it.
    return dt;
}

ActionManager::Element* ActionManager::find(Node* target) const
{
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (action == nullptr || target == nullptr)
        return;
    Element* e = find(target);
    if (e == nullptr)
    {
        elements_.push_back(std::make_unique<Element>());
        e = elements_.back().get();
        e->target = target;
        // Counts only for a node without an element; an existing element keeps its own paused
        // state.
        e->paused = paused;
        index_[target] = e;
    }
    // The running loop may reach a list that has just grown, so an action added during update is
    // marked fresh and passed over. Touching the element lets the purge after the frame clear the
    // mark.
    action->fresh_ = updating_;
    if (updating_)
        touch(e);
    action->finished_ = false;
    e->actions.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::touch(Element* e)
{
    if (e->touched)
        return;
    e->touched = true;
    touched_.push_back(e);
}

void ActionManager::finish(Element* e, Action* action)
{
    if (action->finished_)
        return;
    // Set before stop, so a stop that leads back here for the same action returns at the check
    // above.
    action->finished_ = true;
    touch(e);
    action->stop();
}

void ActionManager::removeAction(Action* action)
{
    if (action == nullptr)
        return;
    Element* e = find(action->getTarget());
    if (e == nullptr)
        return;
    for (auto& a : e->actions)
        if (a.get() == action)
            finish(e, action);
    purge();
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    Element* e = find(target);
    if (e == nullptr)
        return;
    for (auto& a : e->actions)
    {
        // Finished actions stay listed until the purge and are passed over; only the oldest match
        // is removed.
        if (!a->finished_ && a->getTag() == tag)
        {
            finish(e, a.get());
            break;
        }
    }
    purge();
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    Element* e = find(target);
    if (e == nullptr)
        return;
    // Hold the actions: stopping one may run code that frees others.
    std::vector<Handle<Action>> held = e->actions;
    for (auto& a : held)
        finish(e, a.get());
    // During an update the element stays until the frame ends. With its map entry gone, an action
    // added to the node meanwhile gets a new element instead of joining one about to be dropped.
    e->removed = true;
    touch(e);
    index_.erase(target);
    purge();
}

void ActionManager::removeAll()
{
    // Copied first, since each removal may purge elements_ and would break a loop over it.
    std::vector<Node*> targets;
    for (auto& e : elements_)
        if (!e->removed)
            targets.push_back(e->target);
    for (Node* t : targets)
        removeAllActionsFromTarget(t);
}

Action* ActionManager::getActionByTag(int tag, Node* target) const
{
    Element* e = find(target);
    if (e == nullptr)
        return nullptr;
    for (auto& a : e->actions)
        if (!a->finished_ && a->getTag() == tag)
            return a.get();
    return nullptr;
}

std::size_t ActionManager::numberOfRunningActions(Node* target) const
{
    Element* e = find(target);
    if (e == nullptr)
        return 0;
    return static_cast<std::size_t>(
        std::count_if(e->actions.begin(), e->actions.end(), [](const Handle<Action>& a) { return !a->finished_; }));
}

std::vector<Action*> ActionManager::actionsOf(Node* target) const
{
    std::vector<Action*> out;
    if (Element* e = find(target))
        for (auto& a : e->actions)
            if (!a->finished_)
                out.push_back(a.get());
    return out;
}

void ActionManager::pauseTarget(Node* target)
{
    if (Element* e = find(target))
        e->paused = true;
}

void ActionManager::resumeTarget(Node* target)
{
    if (Element* e = find(target))
        e->paused = false;
}

void ActionManager::update(float dt)
{
    updating_ = true;
    // Elements appended during the frame lie beyond this count. They are held by pointer, so e
    // stays valid when the vector grows.
    const std::size_t count = elements_.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        Element* e = elements_[i].get();
        if (e->removed || e->paused)
            continue;
        // The node lives until its actions of this frame are through, even if one removes it.
        Handle<Node> hold(e->target);
        for (std::size_t j = 0; j < e->actions.size(); ++j)
        {
            if (e->removed || e->paused)
                break;
            // A copy of the handle, because a step may append to the list and move its storage.
            Handle<Action> action = e->actions[j];
            if (action->fresh_ || action->finished_)
                continue;
            action->step(dt);
            if (!action->finished_ && action->isDone())
                finish(e, action.get());
        }
    }
    updating_ = false;
    purge();
}

void ActionManager::purge()
{
    if (updating_ || touched_.empty())
        return;
    // Swapped out, so a purge entered again from below finds only what was touched since.
    std::vector<Element*> touched;
    touched.swap(touched_);
    // Finished actions are let go once the lists are in order: letting one go may free a node,
    // whose clean-up comes back here.
    std::vector<Handle<Action>> finished;
    bool drop = false;
    for (Element* e : touched)
    {
        e->touched = false;
        auto& list = e->actions;
        auto kept = std::stable_partition(list.begin(), list.end(), [](const Handle<Action>& a) { return !a->finished_; });
        for (auto it = kept; it != list.end(); ++it)
            finished.push_back(std::move(*it));
        list.erase(kept, list.end());
        for (auto& a : list)
            a->fresh_ = false;
        // Removed targets and targets without actions that are not paused go (a paused one keeps
        // its flag for the actions it will run before it enters).
        drop = drop || e->removed || (list.empty() && !e->paused);
    }
    if (drop)
        elements_.erase(std::remove_if(elements_.begin(), elements_.end(),
                                       [this](const std::unique_ptr<Element>& e) {
                                           // Its map entry went with the removal and may now
                                           // belong to a newer element of the same node, so the
                                           // map is left alone.
                                           if (e->removed)
                                               return true;
                                           if (!e->actions.empty() || e->paused)
                                               return false;
                                           // An untouched one gets here only if it was emptied the same way.
                                           index_.erase(e->target);
                                           return true;
                                       }),
                        elements_.end());
}

} // namespace stage
