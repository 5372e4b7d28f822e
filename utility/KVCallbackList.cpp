#include "utility/KVCallbackList.h"

#include <atomic>

namespace korvane::utility {

namespace {

std::atomic<std::size_t> s_liveLists{0};

} // namespace

CallbackList::CallbackList() : m_trackers(std::make_shared<Trackers>()) { s_liveLists.fetch_add(1, std::memory_order_relaxed); }

std::size_t CallbackList::liveCount() { return s_liveLists.load(std::memory_order_relaxed); }

CallbackList::~CallbackList()
{
    // Destroying a tracker may destroy what its function captured, and that code may hand the list a
    // new handle; none may outlive the list.
    while (!m_trackers->empty())
        clear();
    s_liveLists.fetch_sub(1, std::memory_order_relaxed);
}

void CallbackList::clear()
{
    // The set is emptied before any tracker dies: a destructor run from here may clear this list again
    // or destroy it outright, and must then find nothing left to delete.
    Trackers doomed;
    doomed.swap(*m_trackers);
    for (CallbackTrackerBase* tracker : doomed)
        delete tracker;
}

} // namespace korvane::utility
