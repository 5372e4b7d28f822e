/*
 * Sends each message to one of two places: the installed sink, or standard error when the sink is
 * empty. Writing and replacing the sink share one mutex, so lines from several threads do not mix.
 */
#include "platform/system/AndroidLog.h"

#include <cstdio>
#include <cstring>
#include <mutex>

namespace platform::log {

namespace {
std::mutex& sinkMutex()
{
    static std::mutex m;
    return m;
}
Sink& sink()
{
    static Sink s;
    return s;
}
char priorityLetter(int priority)
{
    switch (priority)
    {
    case kDebug: return 'D';
    case kInfo: return 'I';
    case kWarn: return 'W';
    case kError: return 'E';
    default: return '?';
    }
}
} // namespace

int write(int priority, const char* tag, const char* text)
{
    if (text == nullptr)
        text = "";
    if (tag == nullptr)
        tag = "";
    std::lock_guard<std::mutex> lock(sinkMutex());
    if (sink())
    {
        // The mutex is still held here, so a sink must not call write or setSink on this thread.
        sink()(priority, tag, text);
        return static_cast<int>(std::strlen(text));
    }
    // The text normally ends in a newline already; the line form is "P/tag: text".
    std::fprintf(stderr, "%c/%s: %s", priorityLetter(priority), tag, text);
    size_t n = std::strlen(text);
    if (n == 0 || text[n - 1] != '\n')
        std::fputc('\n', stderr);
    // The newline added above is not counted.
    return static_cast<int>(n);
}

void setSink(Sink s)
{
    std::lock_guard<std::mutex> lock(sinkMutex());
    sink() = std::move(s);
}

} // namespace platform::log
