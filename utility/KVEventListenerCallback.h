// One registered listener of the event bus. Its function is a reusable guarded handle, so once its
// owner's listener list is cleared the listener stays registered only until the bus drops it, and it
// is never called again.
#pragma once

#include "utility/KVCallbackFunction.h"

#include <string>

namespace korvane::data {
class Value;
}

namespace korvane::utility {

class EventListenerCallback
{
public:
    using Callback = CallbackFunction<void(const std::string&, const data::Value&)>;

    explicit EventListenerCallback(Callback callback);
    virtual ~EventListenerCallback();

    EventListenerCallback(const EventListenerCallback&) = delete;
    EventListenerCallback& operator=(const EventListenerCallback&) = delete;

    void operator()(const std::string& name, const data::Value& payload) const { m_callback(name, payload); }

private:
    Callback m_callback;
};

} // namespace korvane::utility
