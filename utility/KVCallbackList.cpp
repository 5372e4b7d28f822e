#include "utility/KVCallbackList.h"

namespace korvane::utility {

CallbackList::CallbackList() : m_trackers(std::make_shared<Trackers>()) {}

CallbackList::~CallbackList()
{
    // Destroying a tracker may destroy what its function captured, and that code may hand the list a
    // new handle; none may outlive the list.
    while (!m_trackers->empty())
        clear();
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
