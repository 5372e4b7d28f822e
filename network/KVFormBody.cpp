/*
 * Builds form text by appending to one string. m_open records whether the last piece came from
 * add(), so only a following add() writes the "&" itself; after addRaw() the caller puts
 * separator() before the next pair.
 */
#include "network/KVFormBody.h"

namespace korvane::network
{

std::string percentEncode(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Unsigned, so a byte above 0x7F can't give a negative index: 0xE9 becomes "%E9".
    for (unsigned char c : text)
    {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~';
        if (plain)
        {
            out.push_back(static_cast<char>(c));
            continue;
        }
        out.push_back('%');
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0x0F]);
    }
    return out;
}

FormBody& FormBody::add(const std::string& name, const std::string& value)
{
    if (m_open)
        m_text.push_back('&');
    m_text += name;
    m_text.push_back('=');
    m_text += percentEncode(value);
    m_open = true;
    return *this;
}

FormBody& FormBody::addRaw(const std::string& formText)
{
    m_text += formText;
    m_open = false;
    return *this;
}

FormBody& FormBody::separator()
{
    m_text.push_back('&');
    // Cleared so the next add() doesn't write a second "&".
    m_open = false;
    return *this;
}

} // namespace korvane::network
