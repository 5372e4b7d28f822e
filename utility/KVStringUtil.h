// Text operations on byte strings; none of them knows about multi-byte characters.
#pragma once

#include <string>
#include <vector>

namespace korvane::utility {

class StringUtil
{
public:
    // Only the bytes "a" to "z" change.
    static std::string toUpper(const std::string& text);

    // Remove every leading (trailing) byte that occurs in characters.
    static std::string ltrim(const std::string& text, const std::string& characters);
    static std::string rtrim(const std::string& text, const std::string& characters);
    static std::string trim(const std::string& text, const std::string& characters);

    // Replaces every occurrence of from; inserted text is never searched again. An empty from changes
    // nothing.
    static std::string replaceCharacters(const std::string& from, const std::string& to,
                                         const std::string& text);

    // The pieces between delimiters: consecutive delimiters give empty pieces, an empty text gives one
    // empty piece. An empty delimiter gives the whole text as its only piece.
    static std::vector<std::string> split(const std::string& text, const std::string& delimiter);
};

} // namespace korvane::utility
