// Clock-like countdown texts, "MM:SS" below one hour and "H:MM:SS" from one hour on.
#pragma once

#include "garden/KVTimeFormatter.h"

namespace korvane::garden {

class DigitalTimeFormatter : public TimeFormatter
{
public:
    std::string toString(Duration duration) override;
    // Reads what toString writes. The text often comes from saved state, so anything that is not
    // "MM:SS" or "H:MM:SS" made of digits reads as 0.
    Duration toDuration(const std::string& text) override;
};

} // namespace korvane::garden
