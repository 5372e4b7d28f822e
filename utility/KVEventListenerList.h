// An owner's listeners on the event bus. Clearing or destroying the list silences them at once and
// unregisters them (after the running dispatch, when there is one).
#pragma once

#include "utility/KVCallbackList.h"
#include "utility/KVEventListenerCallback.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korvane::utility {

class EventListenerList
{
public:
    using Function = std::function<void(const std::string&, const data::Value&)>;

    EventListenerList();
    virtual ~EventListenerList();

    EventListenerList(const EventListenerList&) = delete;
    EventListenerList& operator=(const EventListenerList&) = delete;

    // Makes the listener but does not register it: the caller passes it to
    // EventDispatcher::addListener under the name it wants.
    std::shared_ptr<EventListenerCallback> create(Function function);

    void clear();

private:
    CallbackList m_callbacks;
    std::vector<std::shared_ptr<EventListenerCallback>> m_listeners;
};

} // namespace korvane::utility
