// JNI passes text as "modified UTF-8": characters beyond the 16-bit range as two encoded surrogates and
// the zero character as two bytes. Native text is standard UTF-8 (emoji in player names included), so
// it is converted at the boundary both ways; bytes that are not UTF-8 become U+FFFD.
#pragma once

#include <string>

namespace korvane::native
{

std::string toModifiedUtf8(const std::string& text);
std::string fromModifiedUtf8(const std::string& text);

} // namespace korvane::native
