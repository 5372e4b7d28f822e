/*
 * Answers the current time from the system clock or from a stored value, as one atomic flag
 * decides.
 */
#include "platform/system/Clock.h"

#include <atomic>
#include <chrono>

namespace platform::clock {

namespace {
std::atomic<bool> g_virtual{false};
std::atomic<int64_t> g_virtualNow{0};

int64_t systemNow()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}
} // namespace

int64_t nowMicros()
{
    return g_virtual.load() ? g_virtualNow.load() : systemNow();
}

void setVirtual(int64_t micros)
{
    // Stored before the flag is raised, so a reader that sees the flag turn on cannot get the
    // initial 0.
    g_virtualNow.store(micros);
    g_virtual.store(true);
}

void advance(int64_t micros)
{
    if (!g_virtual.load())
        setVirtual(systemNow());
    g_virtualNow.fetch_add(micros);
}

void useSystem()
{
    g_virtual.store(false);
}

bool isVirtual()
{
    return g_virtual.load();
}

} // namespace platform::clock
