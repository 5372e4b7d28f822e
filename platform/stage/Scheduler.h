// Keyed schedules on any target pointer, per-frame updates, paused targets and the queue of
// functions that other threads hand to the main thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace stage {

class Counted;

class Scheduler
{
public:
    using Callback = std::function<void(float)>;
    // The repeat count of a schedule that runs until it is unscheduled.
    static constexpr unsigned kRepeatForever = 0xFFFFFFFFu;

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs fn 1 + repeat times: the first run once `delay` has passed, or, with a delay of 0, once
    // one interval has passed (with an interval of 0 too: at the next frame); later runs once per
    // interval, at most one run per frame. A target and key already scheduled get the new settings
    // in the old place of the order. `guard`, when given, is retained around each call so a
    // callback may drop the last reference to its own object. `paused` pauses the whole target.
    void schedule(Callback fn, void* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key, Counted* guard = nullptr);
    void schedule(Callback fn, void* target, float interval, bool paused, const std::string& key,
                  Counted* guard = nullptr);
    void scheduleOnce(Callback fn, void* target, float delay, const std::string& key, Counted* guard = nullptr);
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, void* target) const;
    // A per-frame update (one per target), run with the frame's delta in the order scheduled.
    void scheduleUpdate(Callback fn, void* target, bool paused, Counted* guard = nullptr);
    void unscheduleUpdate(void* target);
    // Removes every schedule and the update of the target.
    void unscheduleAllFor(void* target);
    void unscheduleAll();

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Thread-safe: fn runs on the main thread at the start of the next frame, in posting order.
    void runOnMainThread(std::function<void()> fn);
    // Runs the functions posted before this call; those posted meanwhile wait for the next frame.
    void runMainThreadQueue();
    // Waits (real time) until something is posted or the time runs out; true when the queue holds work.
    bool waitForMainThreadWork(int64_t maxMicros);
    void clearMainThreadQueue();

    // One frame of updates and timers in the order they were scheduled. Schedules made during the
    // frame first run in a later frame.
    void tick(float dt);

private:
    struct Entry
    {
        void* target = nullptr;
        std::string key;
        bool isUpdate = false;
        Callback fn;
        double interval = 0.0;
        double delay = 0.0;
        unsigned repeat = 0;
        unsigned runs = 0;
        double elapsed = 0.0;
        bool waitingForDelay = false;
        bool alive = true;
        bool fresh = false;
        Counted* guard = nullptr;
        // Its index in entries_ (kept up to date by purge).
        std::size_t slot = 0;
    };
    using EntryPtr = std::shared_ptr<Entry>;

    void place(EntryPtr entry);
    // Marks a live entry dead; its slot goes at a later purge. Outside a frame's timers its callback
    // is handed to `freed`, which the caller lets go once it is done with its own loops (a closure
    // may hold the last reference to a node); during them it goes with its slot after the frame's
    // timers.
    void retire(Entry& e, std::vector<Callback>& freed);
    // Retires the target's live entries that `which` picks, then purges when it is due.
    void retireFor(void* target, const std::function<bool(const Entry&)>& which);
    // Drops the dead slots: at the end of a frame's timers, and between frames once they are half
    // of all.
    void purge(bool always);
    static bool fire(Entry& e, double dt);

    std::vector<EntryPtr> entries_;
    // The live entries by target: unscheduling a target, or finding the entry a schedule replaces,
    // looks at that target's own few entries, and a node that schedules nothing (most of them) is
    // passed over at once when it is cleaned up.
    std::unordered_map<void*, std::vector<Entry*>> liveByTarget_;
    std::size_t deadEntries_ = 0;
    bool purging_ = false;
    std::unordered_set<void*> pausedTargets_;
    bool ticking_ = false;

    mutable std::mutex queueMutex_;
    std::condition_variable queueSignal_;
    std::vector<std::function<void()>> queue_;
};

} // namespace stage
