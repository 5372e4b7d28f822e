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
    entry->fresh = ticking_;
    auto live = liveByTarget_.find(entry->target);
    if (live != liveByTarget_.end())
        for (auto& existing : entries_)
        {
            if (existing->alive && existing->target == entry->target && existing->isUpdate == entry->isUpdate &&
                (entry->isUpdate || existing->key == entry->key))
            {
                // Keep the place in the order; a running callback keeps its old entry alive by its own copy.
                existing->alive = false;
                existing = std::move(entry);
                return;
            }
        }
    ++liveByTarget_[entry->target];
    entries_.push_back(std::move(entry));
}

void Scheduler::retire(Entry& e)
{
    if (!e.alive)
        return;
    e.alive = false;
    ++deadEntries_;
    auto live = liveByTarget_.find(e.target);
    if (live != liveByTarget_.end() && --live->second == 0)
        liveByTarget_.erase(live);
}

void Scheduler::unschedule(const std::string& key, void* target)
{
    if (liveByTarget_.count(target) == 0)
        return;
    for (auto& e : entries_)
        if (e->alive && !e->isUpdate && e->target == target && e->key == key)
            retire(*e);
    purge();
}

bool Scheduler::isScheduled(const std::string& key, void* target) const
{
    if (liveByTarget_.count(target) == 0)
        return false;
    return std::any_of(entries_.begin(), entries_.end(), [&](const EntryPtr& e) {
        return e->alive && !e->isUpdate && e->target == target && e->key == key;
    });
}

void Scheduler::unscheduleUpdate(void* target)
{
    if (liveByTarget_.count(target) == 0)
        return;
    for (auto& e : entries_)
        if (e->alive && e->isUpdate && e->target == target)
            retire(*e);
    purge();
}

void Scheduler::unscheduleAllFor(void* target)
{
    pausedTargets_.erase(target);
    if (liveByTarget_.count(target) == 0)
        return;
    for (auto& e : entries_)
        if (e->target == target)
            retire(*e);
    purge();
}

void Scheduler::unscheduleAll()
{
    for (auto& e : entries_)
        retire(*e);
    pausedTargets_.clear();
    purge();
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

void Scheduler::purge()
{
    if (ticking_ || deadEntries_ == 0)
        return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const EntryPtr& e) { return !e->alive; }),
                   entries_.end());
    deadEntries_ = 0;
}

bool Scheduler::fire(Entry& e, double dt)
{
    e.elapsed += dt;
    if (e.waitingForDelay)
    {
        if (e.elapsed + kDueSlack < e.delay)
            return false;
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
    if (e.elapsed < 0.0)
        e.elapsed = 0.0;
    return true;
}

void Scheduler::tick(float dt)
{
    ticking_ = true;
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count && i < entries_.size(); ++i)
    {
        EntryPtr e = entries_[i];
        if (!e->alive || e->fresh || pausedTargets_.count(e->target) != 0)
            continue;
        if (!e->isUpdate && !fire(*e, dt))
            continue;
        Handle<Counted> hold(e->guard);
        ++e->runs;
        if (!e->isUpdate && e->repeat != kRepeatForever && e->runs > e->repeat)
            retire(*e);
        e->fn(dt);
    }
    ticking_ = false;
    for (auto& e : entries_)
        e->fresh = false;
    purge();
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
        batch.swap(queue_);
    }
    for (auto& fn : batch)
        if (fn)
            fn();
}

bool Scheduler::waitForMainThreadWork(int64_t maxMicros)
{
    std::unique_lock<std::mutex> lock(queueMutex_);
    queueSignal_.wait_for(lock, std::chrono::microseconds(maxMicros), [this] { return !queue_.empty(); });
    return !queue_.empty();
}

void Scheduler::clearMainThreadQueue()
{
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        dropped.swap(queue_);
    }
}

} // namespace stage
