/*
 * Chooses which image name a button shows as its press state changes, and sizes the button from
 * its normal image. The creation and setter paths that name images lead to setImages, which stores
 * the names, looks up the normal one and then reapplies the current press state. The press-state
 * hooks only switch shown_, so pressing never changes the size.
 */
#include "platform/stage/Button.h"

#include "platform/stage/Log.h"
#include "platform/stage/SpriteFrames.h"
#include "platform/stage/Texture.h"

namespace stage {

// The output size is written only on success; on a miss the caller's value stays untouched.
bool findImageSize(const std::string& name, ImageSource source, Size& size)
{
    if (source == ImageSource::Frame)
    {
        SpriteFrame* frame = SpriteFrameCache::getInstance().findFrame(name);
        if (frame == nullptr)
            return false;
        size = frame->getOriginalSize();
        return true;
    }
    Texture2D* texture = TextureCache::getInstance().loadTexture(name);
    if (texture == nullptr)
        return false;
    size = texture->getContentSize();
    return true;
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       ImageSource source)
{
    Button* button = create();
    if (button == nullptr)
        return nullptr;
    // create() has already handed the button's reference to the pool, so deleting it here would
    // free it twice.
    if (!button->setImages(normal, pressed, disabled, source))
        return nullptr; // the release pool frees it
    return button;
}

bool Button::init()
{
    setTouchEnabled(true);
    return true;
}

bool Button::setImages(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       ImageSource source)
{
    source_ = source;
    pressed_ = pressed;
    disabled_ = disabled;
    normal_ = normal;
    bool found = true;
    // An empty normal name counts as success and keeps the present content size. A missing image
    // also keeps the size, yet its name stays stored.
    if (!normal.empty())
    {
        Size size;
        found = findImageSize(normal, source, size);
        if (found)
            setContentSize(size);
        else
            logWarning("button image not found: %s", normal.c_str());
    }
    // The normal image is the starting point; a button that is pressed or disabled right now then
    // gets its own image back through the matching hook.
    shown_ = normal_;
    if (getPressState() == PressState::Pressed)
        onPressStateChangedToPressed();
    else if (getPressState() == PressState::Disabled)
        onPressStateChangedToDisabled();
    return found;
}

// The names that stay are passed as references to this button's own fields, so setImages assigns
// them to themselves, which std::string permits.
void Button::setNormalImage(const std::string& name, ImageSource source) { setImages(name, pressed_, disabled_, source); }
void Button::setPressedImage(const std::string& name, ImageSource source) { setImages(normal_, name, disabled_, source); }
void Button::setDisabledImage(const std::string& name, ImageSource source) { setImages(normal_, pressed_, name, source); }

void Button::onPressStateChangedToNormal()
{
    shown_ = normal_;
}

void Button::onPressStateChangedToPressed()
{
    shown_ = pressed_.empty() ? normal_ : pressed_;
}

void Button::onPressStateChangedToDisabled()
{
    shown_ = disabled_.empty() ? normal_ : disabled_;
}

std::string Button::describeContent() const { return title_.empty() ? shown_ : title_; }

} // namespace stage
