// Hours, minutes and seconds of a duration as three two-digit texts, for layouts with one label each.
#pragma once

#include "garden/KVTimePoint.h"

#include <string>

namespace korvane::garden {

class SplitTimeFormatter
{
public:
    virtual ~SplitTimeFormatter() = default;

    void parseTime(Duration duration);

    const std::string& getHours() const { return m_hours; }
    const std::string& getMinutes() const { return m_minutes; }
    const std::string& getSeconds() const { return m_seconds; }

private:
    static void setValue(std::string& text, float value);

    std::string m_hours;
    std::string m_minutes;
    std::string m_seconds;
};

} // namespace korvane::garden
