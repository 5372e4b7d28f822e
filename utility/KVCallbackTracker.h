// The owner side of a guarded callback: the tracker is the only strong owner of the function object,
// and it lives in its owner's CallbackList.
#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace korvane::utility {

template <class Signature>
class CallbackFunction;

class CallbackList;

// Lets a list own and destroy trackers of every signature.
class CallbackTrackerBase
{
public:
    virtual ~CallbackTrackerBase() = default;
};

template <class Signature>
class CallbackTracker;

// Callbacks never return anything, so only signatures of the form void(Args...) exist.
template <class... Args>
class CallbackTracker<void(Args...)> : public CallbackTrackerBase
{
public:
    using Function = std::function<void(Args...)>;

    explicit CallbackTracker(Function function) : m_function(std::make_shared<Function>(std::move(function))) {}

    CallbackTracker(const CallbackTracker&) = delete;
    CallbackTracker& operator=(const CallbackTracker&) = delete;

    // The handle refers to the function object only weakly: destroying this tracker disarms it.
    CallbackFunction<void(Args...)> getCallback(std::function<void()> hook) const
    {
        return CallbackFunction<void(Args...)>(m_function, std::move(hook));
    }

private:
    friend class CallbackList;

    // Identifies the function object without touching it; a one-shot hook uses this to tell its own
    // tracker from a newer one that the allocator placed at the same address.
    const Function* functionAddress() const { return m_function.get(); }

    std::shared_ptr<Function> m_function;
};

} // namespace korvane::utility

#include "utility/KVCallbackFunction.h"
