// The smaller UI widgets: text, bitmap-font text, image view, loading bar, check box, text field.
#pragma once

#include "platform/stage/Button.h"
#include "platform/stage/Label.h"
#include "platform/stage/Widget.h"

#include <functional>
#include <string>

namespace stage {

// A text widget; measured like a Label.
class Text : public Widget, public LabelProtocol
{
public:
    static Text* create() { return stage::create<Text>(); }
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    Text() = default;
    bool init() override;

    void setString(const std::string& text) override;
    std::string getString() const override { return label_->getString(); }
    void setFontSize(float size);
    float getFontSize() const { return label_->getFontSize(); }
    void setFontName(const std::string& name) { label_->setFontName(name); }
    const std::string& getFontName() const { return label_->getFontName(); }
    void setTextColor(const Rgba& colour) { label_->setTextColor(colour); }
    const Rgba& getTextColor() const { return label_->getTextColor(); }
    void setOutline(const Rgba& colour, int width);
    void setShadow(const Rgba& colour, const Size& offset, int blurRadius) { label_->setShadow(colour, offset, blurRadius); }
    void setAlignment(TextAlignment horizontal, VerticalTextAlignment vertical) { label_->setAlignment(horizontal, vertical); }
    void setMaxWidth(float width);
    // The label that holds the text and its look (not a child).
    Label* getLabel() const { return label_.get(); }

    const char* className() const override { return "Text"; }
    std::string describeContent() const override { return label_->getString(); }

private:
    void fit() { setContentSize(label_->getContentSize()); }
    Handle<Label> label_;
};

// Text drawn with a bitmap font file; measured like a Label of 32 points.
class TextBMFont : public Widget, public LabelProtocol
{
public:
    static constexpr float kMeasureSize = 32.0f;
    static TextBMFont* create() { return stage::create<TextBMFont>(); }
    static TextBMFont* create(const std::string& text, const std::string& fontFile);
    TextBMFont() = default;
    bool init() override { return true; }
    void setString(const std::string& text) override;
    std::string getString() const override { return text_; }
    void setFontFile(const std::string& file) { fontFile_ = file; }
    const std::string& getFontFile() const { return fontFile_; }
    const char* className() const override { return "TextBMFont"; }
    std::string describeContent() const override { return text_; }

private:
    std::string text_;
    std::string fontFile_;
};

class ImageView : public Widget
{
public:
    static ImageView* create() { return stage::create<ImageView>(); }
    // Null when the image is missing.
    static ImageView* create(const std::string& image, ImageSource source = ImageSource::File);
    ImageView() = default;
    bool init() override { return true; }
    // The content size follows the image; false (nothing changed) when it is missing.
    bool setImage(const std::string& image, ImageSource source = ImageSource::File);
    const std::string& getImage() const { return image_; }
    ImageSource getImageSource() const { return source_; }
    const char* className() const override { return "ImageView"; }
    std::string describeContent() const override { return image_; }

private:
    std::string image_;
    ImageSource source_ = ImageSource::File;
};

class LoadingBar : public Widget
{
public:
    enum class Direction { Left, Right };
    static LoadingBar* create() { return stage::create<LoadingBar>(); }
    static LoadingBar* create(const std::string& image, float percent = 0.0f,
                              ImageSource source = ImageSource::File);
    LoadingBar() = default;
    bool init() override { return true; }
    // Kept in 0..100.
    void setPercent(float percent);
    float getPercent() const { return percent_; }
    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    bool setImage(const std::string& image, ImageSource source = ImageSource::File);
    const std::string& getImage() const { return image_; }
    const char* className() const override { return "LoadingBar"; }

private:
    float percent_ = 0.0f;
    Direction direction_ = Direction::Left;
    std::string image_;
};

// Toggles on every click (a release inside); the listener hears the new state.
class CheckBox : public Widget
{
public:
    enum class EventType { Selected, Unselected };
    using EventListener = std::function<void(CheckBox* sender, EventType type)>;
    static CheckBox* create() { return stage::create<CheckBox>(); }
    static CheckBox* create(const std::string& background, const std::string& cross,
                            ImageSource source = ImageSource::File);
    CheckBox() = default;
    bool init() override;
    // Does not call the listener.
    void setSelected(bool selected) { selected_ = selected; }
    bool isSelected() const { return selected_; }
    void setEventListener(EventListener listener) { listener_ = std::move(listener); }
    void releaseUpEvent() override;
    const std::string& getBackgroundImage() const { return background_; }
    const std::string& getCrossImage() const { return cross_; }
    const char* className() const override { return "CheckBox"; }

private:
    bool selected_ = false;
    std::string background_;
    std::string cross_;
    EventListener listener_;
};

// An editable text line. A click focuses it (attach); typing goes through insertText and
// deleteBackward while it has the focus.
class TextField : public Widget, public LabelProtocol
{
public:
    enum class EventType { Attach, Detach, InsertText, DeleteBackward };
    using EventListener = std::function<void(TextField* sender, EventType type)>;
    static TextField* create() { return stage::create<TextField>(); }
    static TextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);
    TextField() = default;
    bool init() override;

    void setString(const std::string& text) override;
    std::string getString() const override { return text_; }
    void setPlaceholder(const std::string& text) { placeholder_ = text; }
    const std::string& getPlaceholder() const { return placeholder_; }
    void setFontSize(float size) { fontSize_ = size; }
    float getFontSize() const { return fontSize_; }
    void setFontName(const std::string& name) { fontName_ = name; }
    const std::string& getFontName() const { return fontName_; }
    // 0 for no limit (characters, UTF-8 code points).
    void setMaxLength(std::size_t length) { maxLength_ = length; }
    std::size_t getMaxLength() const { return maxLength_; }
    void setPasswordEnabled(bool on) { password_ = on; }
    bool isPasswordEnabled() const { return password_; }

    // Attach and detach fire their events only when the focus changes.
    void setFocused(bool focused);
    bool isFocused() const { return focused_; }
    // Appends what fits under the maximum length; ignored without the focus.
    void insertText(const std::string& text);
    // Removes the last character; ignored without the focus or text.
    void deleteBackward();
    void setEventListener(EventListener listener) { listener_ = std::move(listener); }
    void releaseUpEvent() override;

    const char* className() const override { return "TextField"; }
    std::string describeContent() const override { return text_; }

private:
    void send(EventType type);
    std::string text_;
    std::string placeholder_;
    std::string fontName_;
    float fontSize_ = 20.0f;
    std::size_t maxLength_ = 0;
    bool password_ = false;
    bool focused_ = false;
    EventListener listener_;
};

} // namespace stage
