/*
 * Splits a duration into whole hours, minutes and seconds and keeps them as texts, which are empty
 * until parseTime runs.
 */
#include "garden/KVSplitTimeFormatter.h"

#include <sstream>

namespace korvane::garden {

void SplitTimeFormatter::parseTime(Duration duration)
{
    const Duration hours = duration / kMicrosPerHour;
    const Duration minutes = (duration % kMicrosPerHour) / kMicrosPerMinute;
    const Duration seconds = (duration % kMicrosPerMinute) / kMicrosPerSecond;
    setValue(m_hours, static_cast<float>(hours));
    setValue(m_minutes, static_cast<float>(minutes));
    setValue(m_seconds, static_cast<float>(seconds));
}

void SplitTimeFormatter::setValue(std::string& text, float value)
{
    std::ostringstream stream;
    stream << value;
    text = stream.str();
    // Pads to two digits but never cuts: 5 becomes "05", while 100 hours stay "100".
    if (text.size() < 2)
        text.insert(0, 2 - text.size(), '0');
}

} // namespace korvane::garden
