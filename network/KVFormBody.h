// The form text of game-server requests: name=value pairs with the names written as they are
// (brackets included) and the values percent-encoded.
#pragma once

#include <string>

namespace korvane::network
{

// Every byte outside A-Z, a-z, 0-9, "-", ".", "_" and "~" becomes "%" and two upper-case hex digits.
std::string percentEncode(const std::string& text);

class FormBody
{
public:
    // Appends name, "=" and the encoded value; a separating "&" goes before every pair but the first.
    FormBody& add(const std::string& name, const std::string& value);
    // Appends a text that is already form text, as it stands.
    FormBody& addRaw(const std::string& formText);
    // Appends one "&".
    FormBody& separator();

    const std::string& text() const { return m_text; }

private:
    std::string m_text;
    bool m_open = false;
};

} // namespace korvane::network
