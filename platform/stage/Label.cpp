/*
 * Creates text labels and keeps their content size in step with their text and style. The setters
 * that affect the size store their value and call remeasure(), which passes the current fields to
 * the static measure() and stores the resulting size and line count. Shadow and alignment do not
 * enter the measure, so their setters only store values.
 */
#include "platform/stage/Label.h"

#include "platform/stage/FileUtilities.h"
#include "platform/stage/Log.h"

#include <algorithm>
#include <cmath>

namespace stage {

namespace {

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte character
// counts once.
std::size_t codePoints(const std::string& text, std::size_t begin, std::size_t end)
{
    std::size_t count = 0;
    for (std::size_t i = begin; i < end; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            ++count;
    return count;
}

} // namespace

Label* Label::withSystemFont(const std::string& text, const std::string& fontName, float fontSize)
{
    Label* label = create();
    if (label == nullptr)
        return nullptr;
    label->fontName_ = fontName;
    label->fontSize_ = fontSize;
    // Set last, so that the text is measured with the font size already in place.
    label->setString(text);
    return label;
}

Label* Label::withFontFile(const std::string& text, const std::string& fontFile, float fontSize)
{
    if (!FileUtilities::getInstance().isFileExist(fontFile))
        logWarning("font file not found: %s", fontFile.c_str());
    Label* label = withSystemFont(text, fontFile, fontSize);
    // A non-empty fontFile_ is what makes isSystemFont() false; it is set even when the file was
    // not found.
    if (label != nullptr)
        label->fontFile_ = fontFile;
    return label;
}

// Adds up the rows of each newline-separated part. With font size 20, maximum width 45 and outline
// 2, a character is 10 wide and 4 fit in a row, so 10 characters take 3 rows and the size is 44 x
// 79.
Size Label::measure(const std::string& text, float fontSize, float maxWidth, int outlineWidth, int* linesOut)
{
    const float charWidth = fontSize * 0.5f;
    const float lineHeight = fontSize * 1.25f;
    std::size_t perRow = 0;
    if (maxWidth > 0.0f && charWidth > 0.0f)
    {
        // Beyond any text's length a limit no longer wraps; clamping keeps the conversion defined.
        const double fit = std::min(1e9, std::floor(static_cast<double>(maxWidth) / charWidth));
        // At least one character per row, which also keeps the division below from dividing by
        // zero.
        perRow = std::max<std::size_t>(1, static_cast<std::size_t>(fit));
    }
    std::size_t widest = 0;
    int lines = 0;
    std::size_t begin = 0;
    for (;;)
    {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            end = text.size();
        const std::size_t count = codePoints(text, begin, end);
        if (perRow == 0 || count <= perRow)
        {
            widest = std::max(widest, count);
            ++lines;
        }
        else
        {
            // A wrapped part fills a whole row, and no part can be wider than perRow, so no
            // maximum is needed.
            widest = perRow;
            lines += static_cast<int>((count + perRow - 1) / perRow);
        }
        // A trailing newline leads to one more pass over an empty part, so "a\n" counts two lines.
        if (end == text.size())
            break;
        begin = end + 1;
    }
    if (linesOut != nullptr)
        *linesOut = lines;
    const float pad = outlineWidth > 0 ? 2.0f * outlineWidth : 0.0f;
    // Empty text has no size, not even the outline's, yet its line count has been reported as 1.
    if (text.empty())
        return Size(0.0f, 0.0f);
    return Size(widest * charWidth + pad, lines * lineHeight + pad);
}

void Label::remeasure() { setContentSize(measure(text_, fontSize_, maxWidth_, outlineWidth_, &lines_)); }

void Label::setString(const std::string& text)
{
    text_ = text;
    remeasure();
}

void Label::setFontSize(float size)
{
    fontSize_ = size;
    remeasure();
}

void Label::setOutline(const Rgba& colour, int width)
{
    outlineColor_ = colour;
    outlineWidth_ = std::max(0, width);
    remeasure();
}

void Label::setShadow(const Rgba& colour, const Size& offset, int blurRadius)
{
    shadow_ = true;
    shadowColor_ = colour;
    shadowOffset_ = offset;
    shadowBlur_ = blurRadius;
}

void Label::setAlignment(TextAlignment horizontal, VerticalTextAlignment vertical)
{
    horizontal_ = horizontal;
    vertical_ = vertical;
}

void Label::setMaxWidth(float width)
{
    maxWidth_ = std::max(0.0f, width);
    remeasure();
}

} // namespace stage
