/*
 * Each listener wraps a reusable handle from the callback list and is also remembered here, so
 * that clear can take it off the bus and disarm it.
 */
#include "utility/KVEventListenerList.h"

#include "utility/KVEventDispatcher.h"

#include <utility>

namespace korvane::utility {

EventListenerList::EventListenerList() = default;

EventListenerList::~EventListenerList()
{
    clear();
}

std::shared_ptr<EventListenerCallback> EventListenerList::create(Function function)
{
    auto listener = std::make_shared<EventListenerCallback>(
        m_callbacks.createReusable<void(const std::string&, const data::Value&)>(std::move(function)));
    m_listeners.push_back(listener);
    return listener;
}

void EventListenerList::clear()
{
    std::vector<std::shared_ptr<EventListenerCallback>> listeners;
    listeners.swap(m_listeners);
    if (!listeners.empty())
    {
        EventDispatcher* dispatcher = EventDispatcher::getInstance();
        for (const auto& listener : listeners)
            dispatcher->removeListener(listener);
    }
    // During a dispatch the removals above are only queued; disarming the handles here is what
    // stops further calls at once.
    m_callbacks.clear();
}

} // namespace korvane::utility
