// Text labels. Headless there is no font rasteriser, so a label's content size follows a fixed,
// deterministic measure: every character (UTF-8 code point) is 0.5 x font size wide and every line
// 1.25 x font size high; an outline adds its width on each side. With a maximum width, lines wrap
// after as many characters as fit (at least one).
#pragma once

#include "platform/stage/Node.h"

#include <string>

namespace stage {

// What any kind of text label offers.
class LabelProtocol
{
public:
    virtual ~LabelProtocol() = default;
    virtual void setString(const std::string& text) = 0;
    virtual std::string getString() const = 0;
};

enum class TextAlignment { Left, Center, Right };
enum class VerticalTextAlignment { Top, Center, Bottom };

class Label : public Node, public LabelProtocol
{
public:
    // A system font by name.
    static Label* withSystemFont(const std::string& text, const std::string& fontName, float fontSize);
    // A TrueType font file; a file that is not found is logged and the label still shows its text.
    static Label* withFontFile(const std::string& text, const std::string& fontFile, float fontSize);
    static Label* create() { return stage::create<Label>(); }

    Label() = default;
    bool init() override { return true; }

    void setString(const std::string& text) override;
    std::string getString() const override { return text_; }
    const std::string& getFontName() const { return fontName_; }
    void setFontName(const std::string& name) { fontName_ = name; }
    const std::string& getFontFile() const { return fontFile_; }
    bool isSystemFont() const { return fontFile_.empty(); }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setTextColor(const Rgba& colour) { textColor_ = colour; }
    const Rgba& getTextColor() const { return textColor_; }
    // Width in points; 0 or less removes it.
    void setOutline(const Rgba& colour, int width);
    bool hasOutline() const { return outlineWidth_ > 0; }
    const Rgba& getOutlineColor() const { return outlineColor_; }
    int getOutlineWidth() const { return outlineWidth_; }
    void setShadow(const Rgba& colour, const Size& offset, int blurRadius);
    void removeShadow() { shadow_ = false; }
    bool hasShadow() const { return shadow_; }
    const Rgba& getShadowColor() const { return shadowColor_; }
    const Size& getShadowOffset() const { return shadowOffset_; }
    int getShadowBlurRadius() const { return shadowBlur_; }
    void setAlignment(TextAlignment horizontal) { horizontal_ = horizontal; }
    void setAlignment(TextAlignment horizontal, VerticalTextAlignment vertical);
    TextAlignment getHorizontalAlignment() const { return horizontal_; }
    VerticalTextAlignment getVerticalAlignment() const { return vertical_; }
    // 0 for no limit.
    void setMaxWidth(float width);
    float getMaxWidth() const { return maxWidth_; }
    // The number of lines the text takes.
    int getLineCount() const { return lines_; }

    const char* className() const override { return "Label"; }
    std::string describeContent() const override { return text_; }

    // The measure above, for any text.
    static Size measure(const std::string& text, float fontSize, float maxWidth, int outlineWidth, int* lines = nullptr);

private:
    void remeasure();

    std::string text_;
    std::string fontName_;
    std::string fontFile_;
    float fontSize_ = 12.0f;
    Rgba textColor_;
    Rgba outlineColor_;
    int outlineWidth_ = 0;
    bool shadow_ = false;
    Rgba shadowColor_;
    Size shadowOffset_;
    int shadowBlur_ = 0;
    TextAlignment horizontal_ = TextAlignment::Left;
    VerticalTextAlignment vertical_ = VerticalTextAlignment::Top;
    float maxWidth_ = 0.0f;
    int lines_ = 1;
};

} // namespace stage
