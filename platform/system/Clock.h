// The one clock of the program: "now" in microseconds since 1970 UTC. Tests replace it with a virtual clock.
#pragma once

#include <cstdint>

namespace platform::clock {

// Microseconds since 1970-01-01 00:00 UTC: the system clock, or the virtual clock when one is set.
int64_t nowMicros();

// Switches to a virtual clock that stands at the given time until it is set or advanced again.
void setVirtual(int64_t micros);
// Moves the virtual clock forward (or back, with a negative amount). Switches to it if needed,
// starting from the current real time.
void advance(int64_t micros);
// Returns to the system clock.
void useSystem();
bool isVirtual();

} // namespace platform::clock
