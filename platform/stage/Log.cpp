#include "platform/stage/Log.h"

#include "platform/system/AndroidLog.h"

#include <cstdarg>
#include <cstdio>

namespace stage {

void logWarning(const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    platform::log::write(platform::log::kWarn, "stage", buffer);
}

} // namespace stage
