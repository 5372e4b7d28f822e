// Diagnostics of the stage layer go to the platform log under one tag.
#pragma once

namespace stage {

// printf-style; a warning line under the tag "stage".
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
// printf-style; the engine's own log: an info line under the tag "stage".
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// printf-style; an error line under the tag "stage".
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The engine's assertion: a failed condition is logged as an error line and execution goes on, so
// callers still handle the failing case themselves.
void assertFailed(const char* condition, const char* message, const char* file, int line);

} // namespace stage

#define STAGE_ASSERT(condition, message)                                              \
    do                                                                                \
    {                                                                                 \
        if (!(condition))                                                             \
            ::stage::assertFailed(#condition, (message), __FILE__, __LINE__);         \
    } while (false)
