/*
 * Converts text between standard UTF-8 and the modified form by decoding one code point at a time
 * and encoding it again. Both directions share decode, whose flag decides whether surrogates and
 * the two-byte zero are accepted. Invalid input does not stop a conversion: decode yields U+FFFD
 * and moves on by one byte.
 */
#include "native/Platform/android/KVModifiedUtf8.h"

#include <cstdint>

namespace korvane::native
{

namespace
{

constexpr uint32_t kReplacement = 0xFFFD;

// Takes codes below 0x10000, surrogates included. U+20AC, for example, becomes E2 82 AC: 0xE0 | 2,
// 0x80 | 2 and 0x80 | 0x2C.
void appendThreeOrLess(std::string& out, uint32_t code)
{
    if (code < 0x80)
    {
        out.push_back(static_cast<char>(code));
    }
    else if (code < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

void appendStandard(std::string& out, uint32_t code)
{
    if (code < 0x10000)
    {
        appendThreeOrLess(out, code);
        return;
    }
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
}

// Decodes one character of UTF-8 at position i (advancing it); surrogates are accepted only when
// asked (modified UTF-8 carries them), overlong forms never except the two-byte zero.
uint32_t decode(const std::string& text, size_t& i, bool allowSurrogates)
{
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char first = byte(i);
    if (first < 0x80)
    {
        ++i;
        return first;
    }
    int length = 0;
    uint32_t code = 0;
    // The smallest code that needs this length; a smaller result means an overlong form. C1 81
    // decodes to 0x41, below 0x80, so it is refused.
    uint32_t minimum = 0;
    if ((first & 0xE0) == 0xC0)
    {
        length = 2;
        code = first & 0x1F;
        minimum = 0x80;
    }
    else if ((first & 0xF0) == 0xE0)
    {
        length = 3;
        code = first & 0x0F;
        minimum = 0x800;
    }
    else if ((first & 0xF8) == 0xF0)
    {
        length = 4;
        code = first & 0x07;
        minimum = 0x10000;
    }
    else
    {
        ++i;
        return kReplacement;
    }
    // A sequence cut off by the end of the text costs one byte, which keeps the reads below in
    // range.
    if (i + length > text.size())
    {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k < length; ++k)
    {
        unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80)
        {
            // Skipping just the lead byte lets the byte that broke the sequence start a character
            // of its own.
            ++i;
            return kReplacement;
        }
        code = (code << 6) | (next & 0x3F);
    }
    // C0 80 is how modified UTF-8 writes zero, so it is let through the overlong check in that
    // mode.
    bool zeroPair = allowSurrogates && length == 2 && code == 0;
    if ((code < minimum && !zeroPair) || code > 0x10FFFF ||
        (!allowSurrogates && code >= 0xD800 && code <= 0xDFFF))
    {
        ++i;
        return kReplacement;
    }
    i += length;
    return code;
}

} // namespace

std::string toModifiedUtf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
    {
        uint32_t code = decode(text, i, false);
        if (code == 0)
        {
            // Zero as two bytes keeps the result free of zero bytes, so a C string made from it
            // does not end early.
            out.push_back(static_cast<char>(0xC0));
            out.push_back(static_cast<char>(0x80));
        }
        else if (code >= 0x10000)
        {
            // U+1F600 leaves 0xF600, whose upper bits give D83D and whose lower ten give DE00;
            // each half is then written as three bytes.
            code -= 0x10000;
            appendThreeOrLess(out, 0xD800 + (code >> 10));
            appendThreeOrLess(out, 0xDC00 + (code & 0x3FF));
        }
        else
        {
            appendThreeOrLess(out, code);
        }
    }
    return out;
}

std::string fromModifiedUtf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
    {
        uint32_t code = decode(text, i, true);
        if (code >= 0xD800 && code <= 0xDBFF)
        {
            // Looks ahead with a separate index, so a character that is not a low surrogate is
            // decoded again in the next round instead of being lost.
            size_t next = i;
            uint32_t low = next < text.size() ? decode(text, next, true) : 0;
            if (low >= 0xDC00 && low <= 0xDFFF)
            {
                i = next;
                // D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600, written as four bytes.
                appendStandard(out, 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
            }
            else
            {
                appendStandard(out, kReplacement);
            }
        }
        else if (code >= 0xDC00 && code <= 0xDFFF)
        {
            // A low surrogate reached here has no high one before it.
            appendStandard(out, kReplacement);
        }
        else
        {
            appendStandard(out, code);
        }
    }
    return out;
}

} // namespace korvane::native
