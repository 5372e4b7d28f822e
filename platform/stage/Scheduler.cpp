/*
 * Runs timers and per-frame callbacks in one fixed order and passes functions from other threads
 * to the main one. An entry sits in an ordered list and, while live, in an index by target; place
 * and retire keep the two in step. Removal marks an entry dead instead of erasing it, so a
 * callback may unschedule itself or others while tick walks the list, and purge drops the dead
 * slots later. The mutex guards the posted functions alone, so timer calls belong on the thread
 * that runs tick.
 */
#include "platform/stage/Scheduler.h"

#include "platform/stage/Counted.h"

#include <algorithm>
#include <chrono>

namespace stage {

namespace {
// Frame deltas add up in floating point; a timer due within this much counts as due.
constexpr double kDueSlack = 1e-6;
} // namespace

void Scheduler::schedule(Callback fn, void* target, float interval, unsigned repeat, float delay, bool paused,
                         const std::string& key, Counted* guard)
{
    auto entry = std::make_shared<Entry>();
    entry->target = target;
    entry->key = key;
    entry->fn = std::move(fn);
    entry->interval = std::max(0.0f, interval);
    entry->delay = std::max(0.0f, delay);
    entry->repeat = repeat;
    entry->waitingForDelay = entry->delay > 0.0;
    entry->guard = guard;
    // Passing false does not resume a target that was paused earlier.
    if (paused)
        pausedTargets_.insert(target);
    place(std::move(entry));
}

void Scheduler::schedule(Callback fn, void* target, float interval, bool paused, const std::string& key,
                         Counted* guard)
{
    schedule(std::move(fn), target, interval, kRepeatForever, 0.0f, paused, key, guard);
}

void Scheduler::scheduleOnce(Callback fn, void* target, float delay, const std::string& key, Counted* guard)
{
    schedule(std::move(fn), target, 0.0f, 0, delay, false, key, guard);
}

void Scheduler::scheduleUpdate(Callback fn, void* target, bool paused, Counted* guard)
{
    auto entry = std::make_shared<Entry>();
    entry->target = target;
    entry->isUpdate = true;
    entry->fn = std::move(fn);
    entry->repeat = kRepeatForever;
    entry->guard = guard;
    if (paused)
        pausedTargets_.insert(target);
    place(std::move(entry));
}

void Scheduler::place(EntryPtr entry)
{
    // The mark holds back an entry placed during a frame even when it takes over a slot that the
    // loop has yet to reach.
    entry->fresh = ticking_;
    std::vector<Entry*>& live = liveByTarget_[entry->target];
    for (Entry*& existing : live)
    {
        // An update replaces the target's update whatever the key; a timer replaces only a timer
        // with the same key.
        if (existing->isUpdate == entry->isUpdate && (entry->isUpdate || existing->key == entry->key))
        {
            // Keep the place in the order; a running callback keeps its old entry alive by its own copy.
            existing->alive = false;
            // The overwrite below removes the old entry from the list at once, so deadEntries_ is
            // not raised as it is in retire.
            entry->slot = existing->slot;
            existing = entry.get();
            entries_[entry->slot] = std::move(entry);
            return;
        }
    }
    entry->slot = entries_.size();
    live.push_back(entry.get());
    entries_.push_back(std::move(entry));
}

void Scheduler::retire(Entry& e, std::vector<Callback>& freed)
{
    // Returning here keeps deadEntries_ from counting an entry twice.
    if (!e.alive)
        return;
    e.alive = false;
    ++deadEntries_;
    auto live = liveByTarget_.find(e.target);
    if (live != liveByTarget_.end())
    {
        auto& list = live->second;
        list.erase(std::remove(list.begin(), list.end(), &e), list.end());
        if (list.empty())
            liveByTarget_.erase(live);
    }
    if (!ticking_)
        freed.push_back(std::move(e.fn));
}

void Scheduler::retireFor(void* target, const std::function<bool(const Entry&)>& which)
{
    auto live = liveByTarget_.find(target);
    if (live == liveByTarget_.end())
        return;
    std::vector<Callback> freed;
    // A copy: retiring takes the entry out of the target's live list.
    const std::vector<Entry*> entries = live->second;
    for (Entry* e : entries)
        if (which(*e))
            retire(*e, freed);
    purge(false);
}

void Scheduler::unschedule(const std::string& key, void* target)
{
    retireFor(target, [&](const Entry& e) { return !e.isUpdate && e.key == key; });
}

bool Scheduler::isScheduled(const std::string& key, void* target) const
{
    auto live = liveByTarget_.find(target);
    if (live == liveByTarget_.end())
        return false;
    return std::any_of(live->second.begin(), live->second.end(),
                       [&](const Entry* e) { return !e->isUpdate && e->key == key; });
}

void Scheduler::unscheduleUpdate(void* target)
{
    retireFor(target, [](const Entry& e) { return e.isUpdate; });
}

void Scheduler::unscheduleAllFor(void* target)
{
    // The pause is forgotten too, so later schedules on the same address don't start out paused.
    pausedTargets_.erase(target);
    retireFor(target, [](const Entry&) { return true; });
}

void Scheduler::unscheduleAll()
{
    std::vector<Callback> freed;
    for (std::size_t i = 0; i < entries_.size(); ++i)
    {
        EntryPtr e = entries_[i];
        retire(*e, freed);
    }
    pausedTargets_.clear();
    purge(false);
}

void Scheduler::pauseTarget(void* target)
{
    pausedTargets_.insert(target);
}

void Scheduler::resumeTarget(void* target)
{
    pausedTargets_.erase(target);
}

bool Scheduler::isTargetPaused(void* target) const
{
    return pausedTargets_.count(target) != 0;
}

void Scheduler::purge(bool always)
{
    // Between frames, 4 dead slots of 10 are left alone (8 < 10) and the fifth sets off a purge.
    if (ticking_ || purging_ || deadEntries_ == 0 || (!always && deadEntries_ * 2 < entries_.size()))
        return;
    purging_ = true;
    // The dead entries are let go after the list is in order: a closure may hold the last
    // reference to a node, whose clean-up comes back here.
    std::vector<EntryPtr> kept;
    std::vector<EntryPtr> dead;
    // The min keeps the unsigned subtraction from wrapping round.
    kept.reserve(entries_.size() - std::min(deadEntries_, entries_.size()));
    for (auto& e : entries_)
        (e->alive ? kept : dead).push_back(std::move(e));
    entries_.swap(kept);
    // place writes through slot, so a stale index would overwrite another entry.
    for (std::size_t i = 0; i < entries_.size(); ++i)
        entries_[i]->slot = i;
    deadEntries_ = 0;
    purging_ = false;
    dead.clear();
}

// Adds the frame's time and tells whether the timer is due. With an interval of 0.5 and frames of
// 0.3, elapsed reaches 0.3, then 0.6, which fires and leaves about 0.1 towards the next run.
bool Scheduler::fire(Entry& e, double dt)
{
    e.elapsed += dt;
    if (e.waitingForDelay)
    {
        if (e.elapsed + kDueSlack < e.delay)
            return false;
        // The end of the delay is itself the first run; time beyond it counts towards the next
        // interval.
        e.elapsed -= e.delay;
        e.waitingForDelay = false;
    }
    else
    {
        if (e.elapsed + kDueSlack < e.interval)
            return false;
        e.elapsed -= e.interval;
    }
    // At most one run a frame: a long frame does not queue up runs.
    if (e.elapsed > e.interval)
        e.elapsed = e.interval > 0.0 ? e.interval : 0.0;
    // Firing within the slack can leave a remainder just below zero.
    if (e.elapsed < 0.0)
        e.elapsed = 0.0;
    return true;
}

void Scheduler::tick(float dt)
{
    // Retired while ticking, callbacks stay with their slots until the purge below.
    std::vector<Callback> unused;
    ticking_ = true;
    // Entries appended by callbacks lie beyond this count and wait for a later frame.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count && i < entries_.size(); ++i)
    {
        // The copy keeps the running closure alive when its callback schedules the same key again
        // and place overwrites the slot.
        EntryPtr e = entries_[i];
        // A paused target is passed over before fire, so its timers gain no time meanwhile.
        if (!e->alive || e->fresh || pausedTargets_.count(e->target) != 0)
            continue;
        if (!e->isUpdate && !fire(*e, dt))
            continue;
        Handle<Counted> hold(e->guard);
        ++e->runs;
        // The entry is retired before its last call, so the callback can schedule its own key
        // anew. With a repeat of 2, runs reaches 3 on the third call and the entry goes.
        if (!e->isUpdate && e->repeat != kRepeatForever && e->runs > e->repeat)
            retire(*e, unused);
        e->fn(dt);
    }
    // This must come before purge, which returns at once while ticking_ is set.
    ticking_ = false;
    for (auto& e : entries_)
        e->fresh = false;
    purge(true);
}

void Scheduler::runOnMainThread(std::function<void()> fn)
{
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queue_.push_back(std::move(fn));
    }
    queueSignal_.notify_all();
}

void Scheduler::runMainThreadQueue()
{
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        // The functions run after the lock is gone, so one that posts again doesn't block on the
        // mutex, and its post waits for the next call.
        batch.swap(queue_);
    }
    for (auto& fn : batch)
        if (fn)
            fn();
}

bool Scheduler::waitForMainThreadWork(int64_t maxMicros)
{
    std::unique_lock<std::mutex> lock(queueMutex_);
    // The predicate covers spurious wake-ups and work posted before the wait began.
    queueSignal_.wait_for(lock, std::chrono::microseconds(maxMicros), [this] { return !queue_.empty(); });
    return !queue_.empty();
}

void Scheduler::clearMainThreadQueue()
{
    // Declared outside the locked block, so closures are destroyed once the mutex is free and a
    // destructor among them may post again.
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        dropped.swap(queue_);
    }
}

} // namespace stage
