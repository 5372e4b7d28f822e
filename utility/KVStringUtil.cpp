/*
 * Builds a new string or list for each operation and leaves the arguments untouched. The work is
 * done by byte searches from the standard library, so results do not depend on the locale.
 */
#include "utility/KVStringUtil.h"

namespace korvane::utility {

std::string StringUtil::toUpper(const std::string& text)
{
    std::string result(text);
    for (char& c : result)
    {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
}

std::string StringUtil::ltrim(const std::string& text, const std::string& characters)
{
    size_t first = text.find_first_not_of(characters);
    // No byte outside the set means the whole text is trimmed away. An empty set removes nothing.
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::string StringUtil::rtrim(const std::string& text, const std::string& characters)
{
    size_t last = text.find_last_not_of(characters);
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

std::string StringUtil::trim(const std::string& text, const std::string& characters)
{
    // A text made up entirely of trimmed bytes is already empty after ltrim, and rtrim keeps it
    // empty.
    return rtrim(ltrim(text, characters), characters);
}

std::string StringUtil::replaceCharacters(const std::string& from, const std::string& to,
                                          const std::string& text)
{
    std::string result(text);
    if (from.empty())
        return result;
    size_t position = 0;
    while ((position = result.find(from, position)) != std::string::npos)
    {
        result.replace(position, from.size(), to);
        // Stepping over the inserted text ends the loop even when to contains from: replacing a
        // with aa in "aba" gives "aabaa".
        position += to.size();
    }
    return result;
}

std::vector<std::string> StringUtil::split(const std::string& text, const std::string& delimiter)
{
    std::vector<std::string> pieces;
    if (delimiter.empty())
    {
        pieces.push_back(text);
        return pieces;
    }
    size_t position = 0;
    // position never passes the end of the text, so the unsigned difference cannot wrap.
    while (text.size() - position >= delimiter.size())
    {
        size_t found = text.find(delimiter, position);
        if (found == std::string::npos)
            break;
        pieces.push_back(text.substr(position, found - position));
        // A longer delimiter is skipped whole, like a one-character one.
        position = found + delimiter.size();
    }
    // The rest is added even when empty: "a," split at "," gives "a" and an empty piece.
    pieces.push_back(text.substr(position));
    return pieces;
}

} // namespace korvane::utility
