/*
 * Formats stage messages and hands them to the platform log under one tag. The printf-style
 * functions differ only in priority and share writeLine().
 */
#include "platform/stage/Log.h"

#include "platform/system/AndroidLog.h"

#include <cstdarg>
#include <cstdio>

namespace stage {

namespace {

void writeLine(int priority, const char* format, va_list args)
{
    // Longer messages are cut to 1023 characters plus the terminator.
    char buffer[1024];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    platform::log::write(priority, "stage", buffer);
}

} // namespace

void logWarning(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    writeLine(platform::log::kWarn, format, args);
    va_end(args);
}

void log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    writeLine(platform::log::kInfo, format, args);
    va_end(args);
}

void logError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    writeLine(platform::log::kError, format, args);
    va_end(args);
}

// Returns normally, so the code after a failed assertion still runs. A null message is printed as
// empty text, but condition and file must be valid strings.
void assertFailed(const char* condition, const char* message, const char* file, int line)
{
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, "Assert failed: %s (%s) at %s:%d", message ? message : "", condition,
                  file, line);
    platform::log::write(platform::log::kError, "stage", buffer);
}

} // namespace stage
