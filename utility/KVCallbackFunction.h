// A callable handle around a function owned by someone else's CallbackList. Calling it after the owner
// cleared or destroyed its list does nothing: late asynchronous answers simply fall through.
#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace korvane::utility {

template <class Signature>
class CallbackTracker;

template <class Signature>
class CallbackFunction;

// Handles are copied freely, also by worker threads that carry them with a request: copying or
// destroying one only moves reference counts. Calling one belongs to the main thread, like its list.
template <class... Args>
class CallbackFunction<void(Args...)>
{
public:
    using Function = std::function<void(Args...)>;

    // Refers to nothing; calling it does nothing.
    CallbackFunction() = default;

    void operator()(Args... args) const
    {
        // The strong reference keeps the function object (and what it captured) alive through the
        // hook, which may destroy the tracker, until the call has returned.
        std::shared_ptr<Function> function = m_function.lock();
        if (!function)
            return;
        if (!m_hook)
        {
            (*function)(std::forward<Args>(args)...);
            return;
        }
        // The function may destroy the very object that holds this handle, so the hook is kept
        // alive locally instead of being read from *this after the call.
        std::shared_ptr<const std::function<void()>> hook = m_hook;
        (*function)(std::forward<Args>(args)...);
        (*hook)();
    }

private:
    template <class Signature>
    friend class CallbackTracker;

    CallbackFunction(const std::shared_ptr<Function>& function, std::function<void()> hook)
        : m_function(function),
          m_hook(hook ? std::make_shared<const std::function<void()>>(std::move(hook)) : nullptr)
    {
    }

    std::weak_ptr<Function> m_function;
    // Shared between copies so that copying a handle never allocates and a running call can keep it.
    std::shared_ptr<const std::function<void()>> m_hook;
};

} // namespace korvane::utility
