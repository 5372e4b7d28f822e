/*
 * Turns a map Value into query text in one pass: keys and values go through the same
 * percent-encoder, so an '=' or '&' inside the data can't be mistaken for the separators written
 * between them. Parsing ignores its input and returns a default Value.
 */
#include "data/KVUrlParamStringValueFormatter.h"

#include "utility/KVAssertHandler.h"

namespace korvane::data {

namespace {

// Bytes from 0x80 up match no range, so UTF-8 text is escaped byte by byte.
bool isUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '~';
}

void appendPercentEncoded(std::string& out, const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    for (char ch : text)
    {
        // Where char is signed, 0xC3 is negative and its shift would index before kHex; unsigned,
        // it gives 12 and 3, hence %C3.
        unsigned char c = static_cast<unsigned char>(ch);
        if (isUnreserved(c))
        {
            out += ch;
        }
        else
        {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
}

} // namespace

Value UrlParamStringValueFormatter::parseString(const std::string&) const
{
    return Value();
}

std::string UrlParamStringValueFormatter::serializeToString(const Value& value) const
{
    std::string out;
    if (value.getType() != Value::kMap)
    {
        KV_ASSERT(false, "Not a map!");
        return out;
    }
    for (auto member = value.mapConstBegin(); member != value.mapConstEnd(); ++member)
    {
        appendPercentEncoded(out, member->first);
        out += '=';
        Value::Type type = member->second.getType();
        // A vector or map member has no text form: its value part stays empty.
        if (type != Value::kVector && type != Value::kMap)
            appendPercentEncoded(out, member->second.asString());
        // Follows the last pair too: key a with text "x y" gives a=x%20y&.
        out += '&';
    }
    return out;
}

Value UrlParamStringValueFormatter::parseCharVector(const std::vector<char>&) const
{
    return Value();
}

Value UrlParamStringValueFormatter::parseCharVector(const std::vector<unsigned char>&) const
{
    return Value();
}

} // namespace korvane::data
