#include "utility/KVEventDispatcher.h"

#include <utility>

namespace korvane::utility {

EventDispatcher* EventDispatcher::getInstance()
{
    static EventDispatcher* instance = new EventDispatcher();
    return instance;
}

EventDispatcher::EventDispatcher()
{
    m_listeners.max_load_factor(1.0f);
    m_pendingAdditions.max_load_factor(1.0f);
}

EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::addListener(const Listener& listener, const std::string& name)
{
    // A null listener could only crash a later dispatch.
    if (!listener)
        return;
    if (m_dispatching > 0)
    {
        m_pendingAdditions[name].insert(listener);
        return;
    }
    m_listeners[name].insert(listener);
}

void EventDispatcher::addListener(const Listener& listener)
{
    addListener(listener, std::string());
}

void EventDispatcher::removeListener(const Listener& listener)
{
    if (m_dispatching > 0)
    {
        m_pendingRemovals.push_back(listener);
        // Removals are applied before additions, so an addition made earlier in this dispatch would
        // otherwise bring back a listener that its owner has already let go.
        for (auto entry = m_pendingAdditions.begin(); entry != m_pendingAdditions.end();)
        {
            entry->second.erase(listener);
            entry = entry->second.empty() ? m_pendingAdditions.erase(entry) : std::next(entry);
        }
        return;
    }
    for (auto entry = m_listeners.begin(); entry != m_listeners.end();)
    {
        entry->second.erase(listener);
        entry = entry->second.empty() ? m_listeners.erase(entry) : std::next(entry);
    }
}

void EventDispatcher::notify(std::string name, data::Value payload)
{
    ++m_dispatching;
    try
    {
        for (const auto& entry : m_listeners)
        {
            if (!entry.first.empty() && entry.first != name)
                continue;
            // The set is walked as it was when the walk reached it; a listener that is cleared
            // meanwhile has a dead handle and is skipped by the call itself.
            const ListenerSet listeners = entry.second;
            for (const Listener& listener : listeners)
            {
                const std::string nameCopy = name;
                const data::Value payloadCopy = payload;
                (*listener)(nameCopy, payloadCopy);
            }
        }
    }
    catch (...)
    {
        if (--m_dispatching == 0)
            applyPending();
        throw;
    }
    if (--m_dispatching == 0)
        applyPending();
}

void EventDispatcher::notify(std::string name)
{
    notify(std::move(name), data::Value());
}

void EventDispatcher::applyPending()
{
    if (!m_pendingRemovals.empty())
    {
        std::vector<Listener> removals;
        removals.swap(m_pendingRemovals);
        for (const Listener& listener : removals)
            removeListener(listener);
    }
    if (!m_pendingAdditions.empty())
    {
        ListenerTable additions;
        additions.swap(m_pendingAdditions);
        m_pendingAdditions.max_load_factor(1.0f);
        for (const auto& entry : additions)
        {
            for (const Listener& listener : entry.second)
                addListener(listener, entry.first);
        }
    }
}

} // namespace korvane::utility
