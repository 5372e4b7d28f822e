/*
 * Takes over the guarded handle by move; destruction needs no extra step.
 */
#include "utility/KVEventListenerCallback.h"

#include <utility>

namespace korvane::utility {

EventListenerCallback::EventListenerCallback(Callback callback) : m_callback(std::move(callback)) {}

EventListenerCallback::~EventListenerCallback() = default;

} // namespace korvane::utility
