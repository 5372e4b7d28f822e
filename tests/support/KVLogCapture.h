// Captures the lines written through the log while it lives.
#pragma once

#include "platform/system/AndroidLog.h"

#include <mutex>
#include <string>
#include <vector>

namespace korvane::test {

struct LogLine
{
    int priority;
    std::string tag;
    std::string text;
};

class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> lines() const;
    // True when some captured line contains the text.
    bool contains(const std::string& text) const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<LogLine> m_lines;
};

} // namespace korvane::test
