// An owner's set of callback trackers. Every asynchronous answer is requested through a handle made
// here; clearing or destroying the list disarms all of them at once.
#pragma once

#include "utility/KVCallbackFunction.h"
#include "utility/KVCallbackTracker.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_set>
#include <utility>

namespace korvane::utility {

class CallbackList
{
public:
    CallbackList();
    ~CallbackList();

    // Lists alive now: an owner that is never destroyed keeps its list, which shows here.
    static std::size_t liveCount();

    CallbackList(const CallbackList&) = delete;
    CallbackList& operator=(const CallbackList&) = delete;

    // A handle that runs its function at most once, for all its copies together.
    template <class Signature>
    CallbackFunction<Signature> create(std::function<Signature> function);

    // A handle that runs its function on every call until the list is cleared or destroyed.
    template <class Signature>
    CallbackFunction<Signature> createReusable(std::function<Signature> function);

    // Safe to call from inside one of the list's own functions.
    void clear();

private:
    using Trackers = std::unordered_set<CallbackTrackerBase*>;

    // Held through a shared pointer so that one-shot hooks can find out, through a weak reference,
    // whether the list still exists when their function returns.
    std::shared_ptr<Trackers> m_trackers;
};

template <class Signature>
CallbackFunction<Signature> CallbackList::create(std::function<Signature> function)
{
    auto* tracker = new CallbackTracker<Signature>(std::move(function));
    m_trackers->insert(tracker);
    std::weak_ptr<Trackers> weakTrackers = m_trackers;
    const void* functionAddress = tracker->functionAddress();
    CallbackTrackerBase* key = tracker;
    return tracker->getCallback([weakTrackers, key, functionAddress]() {
        // The function may have cleared or destroyed this list while it ran, and may even have made a
        // new handle whose tracker reuses the address of ours: only our own tracker is removed.
        std::shared_ptr<Trackers> trackers = weakTrackers.lock();
        if (!trackers)
            return;
        auto found = trackers->find(key);
        if (found == trackers->end())
            return;
        auto* own = dynamic_cast<CallbackTracker<Signature>*>(*found);
        if (!own || own->functionAddress() != functionAddress)
            return;
        trackers->erase(found);
        delete own;
    });
}

template <class Signature>
CallbackFunction<Signature> CallbackList::createReusable(std::function<Signature> function)
{
    auto* tracker = new CallbackTracker<Signature>(std::move(function));
    m_trackers->insert(tracker);
    return tracker->getCallback({});
}

} // namespace korvane::utility
