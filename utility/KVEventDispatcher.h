// The program-wide event bus: an event is a name and a Value payload, delivered at once, on the
// calling thread, to every live listener of that name and to the catch-all listeners of "".
#pragma once

#include "data/KVValue.h"
#include "utility/KVEventListenerCallback.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace korvane::test {
struct EventDispatcherInspector;
}

namespace korvane::utility {

// Main thread only; the bus takes no lock.
class EventDispatcher
{
public:
    using Listener = std::shared_ptr<EventListenerCallback>;

    // Created on first use and never destroyed.
    static EventDispatcher* getInstance();

    virtual ~EventDispatcher();

    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Registering a listener twice under one name keeps one entry. During a dispatch the registration
    // waits until the outermost dispatch has finished.
    void addListener(const Listener& listener, const std::string& name);
    // Under the catch-all name "".
    void addListener(const Listener& listener);
    // From every name. During a dispatch the removal waits like an addition, and is applied first.
    void removeListener(const Listener& listener);

    void notify(std::string name, data::Value payload);
    // With a null payload.
    void notify(std::string name);

private:
    friend struct ::korvane::test::EventDispatcherInspector;

    using ListenerSet = std::unordered_set<Listener>;
    using ListenerTable = std::unordered_map<std::string, ListenerSet>;

    EventDispatcher();

    void applyPending();

    // Counts nested dispatches: the table may change only when no walk of it is running.
    int m_dispatching = 0;
    ListenerTable m_listeners;
    ListenerTable m_pendingAdditions;
    std::vector<Listener> m_pendingRemovals;
};

} // namespace korvane::utility
