/*
 * Registers itself as the log's sink and gathers the lines in a vector, with one mutex guarding
 * both the sink's writes and the readers.
 */
#include "tests/support/KVLogCapture.h"

namespace korvane::test {

LogCapture::LogCapture()
{
    platform::log::setSink([this](int priority, const std::string& tag, const std::string& text) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back({priority, tag, text});
    });
}

LogCapture::~LogCapture()
{
    // The sink holds this object's address, so it must go before the members do. No earlier sink
    // is put back.
    platform::log::setSink(nullptr);
}

std::vector<LogLine> LogCapture::lines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The copy is made under the lock, so callers can walk it while logging goes on.
    return m_lines;
}

bool LogCapture::contains(const std::string& text) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& line : m_lines)
        if (line.text.find(text) != std::string::npos)
            return true;
    return false;
}

void LogCapture::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.clear();
}

} // namespace korvane::test
