// Stand-in for the Android log: one line per message on standard error, or into a test's sink.
#pragma once

#include <functional>
#include <string>

namespace platform::log {

// Android log priorities used by the system.
enum Priority
{
    kDebug = 3,
    kInfo = 4,
    kWarn = 5,
    kError = 6,
};

// Writes one message under a tag; returns the number of bytes written, as the Android call does.
int write(int priority, const char* tag, const char* text);

// A sink receives every message instead of standard error. An empty function restores standard error.
using Sink = std::function<void(int priority, const std::string& tag, const std::string& text)>;
void setSink(Sink sink);

} // namespace platform::log
