// A push button: an image per press state (normal, pressed, disabled; an empty one shows the
// normal image), an optional title, touch on by default.
#pragma once

#include "platform/stage/Widget.h"

#include <string>

namespace stage {

// Where a widget's image name is looked up.
enum class ImageSource { File, Frame };

// The size in points of a named image (a file through the texture cache, or a frame of the frame
// cache); false when it is missing.
bool findImageSize(const std::string& name, ImageSource source, Size& size);

class Button : public Widget
{
public:
    static Button* create() { return stage::create<Button>(); }
    // Null when the normal image is given but missing.
    static Button* create(const std::string& normal, const std::string& pressed = {}, const std::string& disabled = {},
                          ImageSource source = ImageSource::File);
    Button() = default;
    bool init() override;

    // The content size follows the normal image. False when a named normal image is missing.
    bool setImages(const std::string& normal, const std::string& pressed, const std::string& disabled,
                   ImageSource source = ImageSource::File);
    void setNormalImage(const std::string& name, ImageSource source = ImageSource::File);
    void setPressedImage(const std::string& name, ImageSource source = ImageSource::File);
    void setDisabledImage(const std::string& name, ImageSource source = ImageSource::File);
    const std::string& getNormalImage() const { return normal_; }
    const std::string& getPressedImage() const { return pressed_; }
    const std::string& getDisabledImage() const { return disabled_; }
    // The image shown in the current press state.
    const std::string& getShownImage() const { return shown_; }

    void setTitleText(const std::string& text) { title_ = text; }
    const std::string& getTitleText() const { return title_; }
    void setTitleFontSize(float size) { titleFontSize_ = size; }
    float getTitleFontSize() const { return titleFontSize_; }
    void setTitleFontName(const std::string& name) { titleFontName_ = name; }
    const std::string& getTitleFontName() const { return titleFontName_; }
    void setTitleColor(const Rgb& colour) { titleColor_ = colour; }
    const Rgb& getTitleColor() const { return titleColor_; }

    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;

    const char* className() const override { return "Button"; }
    // The title, else the image shown.
    std::string describeContent() const override;

private:
    std::string normal_, pressed_, disabled_, shown_;
    ImageSource source_ = ImageSource::File;
    std::string title_;
    float titleFontSize_ = 14.0f;
    std::string titleFontName_;
    Rgb titleColor_;
};

} // namespace stage
