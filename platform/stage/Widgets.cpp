/*
 * Implements the small widgets on top of Widget: each takes its content size from a label, a text
 * measurement or an image lookup, and the interactive ones extend releaseUpEvent. Check boxes and
 * text fields turn touch on in init and let the base report the click before they change their own
 * state. Text editing works on whole UTF-8 characters, so a multi-byte character is never split by
 * the length limit or by a deletion.
 */
#include "platform/stage/Widgets.h"

#include "platform/stage/Log.h"
#include "platform/stage/SpriteFrames.h"
#include "platform/stage/Texture.h"

#include <algorithm>

namespace stage {

namespace {

// Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx): "é" is C3 A9 and
// counts once.
std::size_t codePointCount(const std::string& text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

} // namespace

// --- Text ---

bool Text::init()
{
    // The setters use the label without a null check, so init has to succeed before any of them is
    // called.
    label_ = Handle<Label>(Label::create());
    return static_cast<bool>(label_);
}

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize)
{
    Text* widget = create();
    if (widget == nullptr)
        return nullptr;
    widget->label_->setFontName(fontName);
    widget->label_->setFontSize(fontSize);
    // Set last, because setString fits the widget to the label and so takes in the font name and
    // size set above.
    widget->setString(text);
    return widget;
}

void Text::setString(const std::string& text)
{
    label_->setString(text);
    // The label is no child, so its new size has to be copied to the widget after each change that
    // can affect it.
    fit();
}

void Text::setFontSize(float size)
{
    label_->setFontSize(size);
    fit();
}

void Text::setOutline(const Rgba& colour, int width)
{
    label_->setOutline(colour, width);
    fit();
}

void Text::setMaxWidth(float width)
{
    label_->setMaxWidth(width);
    fit();
}

// --- TextBMFont ---

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fontFile)
{
    TextBMFont* widget = create();
    if (widget == nullptr)
        return nullptr;
    widget->fontFile_ = fontFile;
    widget->setString(text);
    return widget;
}

void TextBMFont::setString(const std::string& text)
{
    text_ = text;
    // The size depends on the text alone; the font file plays no part in it.
    setContentSize(Label::measure(text, kMeasureSize, 0.0f, 0));
}

// --- ImageView ---

ImageView* ImageView::create(const std::string& image, ImageSource source)
{
    ImageView* view = create();
    if (view == nullptr || !view->setImage(image, source))
        return nullptr;
    return view;
}

bool ImageView::setImage(const std::string& image, ImageSource source)
{
    Size size;
    // Looked up before any member changes, so a failed call keeps the old image and size.
    if (!findImageSize(image, source, size))
    {
        logWarning("image not found: %s", image.c_str());
        return false;
    }
    image_ = image;
    source_ = source;
    setContentSize(size);
    return true;
}

// --- LoadingBar ---

LoadingBar* LoadingBar::create(const std::string& image, float percent, ImageSource source)
{
    LoadingBar* bar = create();
    if (bar == nullptr)
        return nullptr;
    // The result is ignored: unlike an ImageView, a bar is returned even when its image is
    // missing.
    bar->setImage(image, source);
    bar->setPercent(percent);
    return bar;
}

// Clamps to the range: 150 becomes 100 and -5 becomes 0.
void LoadingBar::setPercent(float percent)
{
    // NaN counts as empty.
    percent_ = percent >= 0.0f ? std::min(percent, 100.0f) : 0.0f;
}

bool LoadingBar::setImage(const std::string& image, ImageSource source)
{
    Size size;
    if (!findImageSize(image, source, size))
    {
        logWarning("loading bar image not found: %s", image.c_str());
        return false;
    }
    image_ = image;
    setContentSize(size);
    return true;
}

// --- CheckBox ---

bool CheckBox::init()
{
    setTouchEnabled(true);
    return true;
}

CheckBox* CheckBox::create(const std::string& background, const std::string& cross, ImageSource source)
{
    CheckBox* box = create();
    if (box == nullptr)
        return nullptr;
    Size size;
    // Only the background sets the size, and a missing one is logged without failing the creation.
    // The cross name is stored unchecked.
    if (findImageSize(background, source, size))
        box->setContentSize(size);
    else
        logWarning("check box image not found: %s", background.c_str());
    box->background_ = background;
    box->cross_ = cross;
    return box;
}

void CheckBox::releaseUpEvent()
{
    Handle<CheckBox> keep(this);
    // The base runs first, so the touch and click listeners still see the old selection, while the
    // check box's own listener sees the new one.
    Widget::releaseUpEvent();
    selected_ = !selected_;
    if (listener_)
    {
        auto listener = listener_;
        listener(this, selected_ ? EventType::Selected : EventType::Unselected);
    }
}

// --- TextField ---

bool TextField::init()
{
    setTouchEnabled(true);
    return true;
}

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, float fontSize)
{
    TextField* field = create();
    if (field == nullptr)
        return nullptr;
    field->placeholder_ = placeholder;
    field->fontName_ = fontName;
    field->fontSize_ = fontSize;
    // The field is sized by its placeholder here; later text does not resize it.
    field->setContentSize(Label::measure(placeholder, fontSize, 0.0f, 0));
    return field;
}

void TextField::send(EventType type)
{
    if (listener_)
    {
        auto listener = listener_;
        listener(this, type);
    }
}

// Replaces the text without regard to focus or maximum length, and sends no event.
void TextField::setString(const std::string& text) { text_ = text; }

void TextField::setFocused(bool focused)
{
    if (focused == focused_)
        return;
    // Updated before the event, so a listener that sets the same focus again returns early instead
    // of recursing.
    focused_ = focused;
    send(focused ? EventType::Attach : EventType::Detach);
}

void TextField::insertText(const std::string& text)
{
    if (!focused_ || text.empty())
        return;
    std::string accepted;
    std::size_t count = codePointCount(text_);
    for (std::size_t i = 0; i < text.size();)
    {
        // Extends over the continuation bytes, so a character is taken whole or not at all. With a
        // limit of 3 and "ab" present, inserting "éx" accepts the two bytes of "é", brings the
        // count to 3 and stops before "x".
        std::size_t length = 1;
        while (i + length < text.size() && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80)
            ++length;
        if (maxLength_ != 0 && count >= maxLength_)
            break;
        accepted.append(text, i, length);
        ++count;
        i += length;
    }
    if (accepted.empty())
        return;
    text_ += accepted;
    // One event covers the whole insertion, however many characters were accepted; none is sent
    // when nothing fitted.
    send(EventType::InsertText);
}

void TextField::deleteBackward()
{
    if (!focused_ || text_.empty())
        return;
    // Steps back from the last byte to the start of its character. For "aé" (61 C3 A9) end goes
    // from 2 to 1, and erasing from there leaves "a".
    std::size_t end = text_.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80)
        --end;
    text_.erase(end);
    send(EventType::DeleteBackward);
}

void TextField::releaseUpEvent()
{
    // The click listener may release the field, which is still needed for the focus change and its
    // event.
    Handle<TextField> keep(this);
    Widget::releaseUpEvent();
    setFocused(true);
}

} // namespace stage
