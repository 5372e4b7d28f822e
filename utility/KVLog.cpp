/*
 * Formats a printf-style message into a stack buffer, ends it with a newline and passes it to the
 * platform log. The four public functions differ only in priority, and each returns the result of
 * the platform write.
 */
#include "utility/KVLog.h"

#include "platform/system/AndroidLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace korvane::utility {

namespace {
// The buffer holds at most 16,380 characters of text, then the newline and the terminator.
constexpr size_t kBufferSize = 16384;
constexpr size_t kFormatLimit = 16381;

int writeLine(int priority, const char* format, va_list args)
{
    char buffer[kBufferSize];
    int n = std::vsnprintf(buffer, kFormatLimit, format, args);
    // vsnprintf() returns the length the whole text needed, not what was stored: a message of
    // 20,000 characters returns 20000 while the buffer holds 16,380. Measuring the buffer keeps
    // the two writes below inside it. A formatting error logs an empty line.
    size_t length = n < 0 ? 0 : std::strlen(buffer);
    buffer[length] = '\n';
    buffer[length + 1] = '\0';
    return platform::log::write(priority, kLogTag, buffer);
}
} // namespace

// Variable arguments can be handed on only as a va_list, so each function opens and closes its own
// around writeLine().
#define KV_LOG_FUNCTION(name, priority)                                                                  \
    int name(const char* format, ...)                                                                    \
    {                                                                                                    \
        va_list args;                                                                                    \
        va_start(args, format);                                                                          \
        int result = writeLine(priority, format, args);                                                  \
        va_end(args);                                                                                    \
        return result;                                                                                   \
    }

KV_LOG_FUNCTION(kvdebug, platform::log::kDebug)
KV_LOG_FUNCTION(kvlog, platform::log::kInfo)
KV_LOG_FUNCTION(kvwarn, platform::log::kWarn)
KV_LOG_FUNCTION(kverror, platform::log::kError)

#undef KV_LOG_FUNCTION

} // namespace korvane::utility
