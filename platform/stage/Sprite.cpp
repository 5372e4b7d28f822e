/*
 * Builds sprites and switches what they show. The create functions that need an image, frame or
 * texture get hold of it first and make a node only once it is there, then hand over to
 * setSpriteFrame() or setTexture(). Those setters keep frame, texture, name and content size in
 * step: a frame brings its texture along, a plain texture drops the frame.
 */
#include "platform/stage/Sprite.h"

#include "platform/stage/Log.h"

namespace stage {

Sprite* Sprite::create() { return stage::create<Sprite>(); }

Sprite* Sprite::create(const std::string& imageFile)
{
    Texture2D* texture = TextureCache::getInstance().loadTexture(imageFile);
    if (texture == nullptr)
        return nullptr;
    return createWithTexture(texture);
}

Sprite* Sprite::createWithFrameName(const std::string& frameName)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance().findFrame(frameName);
    if (frame == nullptr)
    {
        logWarning("sprite frame not found: %s", frameName.c_str());
        return nullptr;
    }
    Sprite* sprite = createWithFrame(frame);
    if (sprite != nullptr)
        sprite->frameName_ = frameName;
    return sprite;
}

Sprite* Sprite::createWithFrame(SpriteFrame* frame)
{
    if (frame == nullptr)
        return nullptr;
    Sprite* sprite = create();
    if (sprite != nullptr)
        sprite->setSpriteFrame(frame);
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture2D* texture)
{
    if (texture == nullptr)
        return nullptr;
    Sprite* sprite = create();
    if (sprite != nullptr)
        sprite->setTexture(texture);
    return sprite;
}

Sprite* Sprite::createRectangle(const Rgb& colour, const Size& size)
{
    Sprite* sprite = create();
    if (sprite == nullptr)
        return nullptr;
    sprite->setColor(colour);
    sprite->setContentSize(size);
    return sprite;
}

void Sprite::setSpriteFrame(const std::string& frameName)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance().findFrame(frameName);
    if (frame == nullptr)
    {
        logWarning("sprite frame not found: %s", frameName.c_str());
        return;
    }
    // The overload for a frame object clears the name, so the name is stored after the call, as in
    // createWithFrameName().
    setSpriteFrame(frame);
    frameName_ = frameName;
}

void Sprite::setSpriteFrame(SpriteFrame* frame)
{
    if (frame == nullptr)
        return;
    // The handles keep frame and texture alive even after the caches drop them.
    frame_ = Handle<SpriteFrame>(frame);
    texture_ = Handle<Texture2D>(frame->getTexture());
    frameName_.clear();
    setContentSize(frame->getOriginalSize());
}

void Sprite::setTexture(Texture2D* texture)
{
    if (texture == nullptr)
        return;
    texture_ = Handle<Texture2D>(texture);
    frame_.reset();
    frameName_.clear();
    setContentSize(texture->getContentSize());
}

void Sprite::setTexture(const std::string& imageFile)
{
    // A file that fails to load leaves the sprite as it was.
    if (Texture2D* texture = TextureCache::getInstance().loadTexture(imageFile))
        setTexture(texture);
}

std::string Sprite::describeContent() const
{
    if (!frameName_.empty())
        return frameName_;
    if (texture_)
        return texture_->getKey();
    // Reached by rectangles and empty sprites, which have neither name nor texture.
    return {};
}

} // namespace stage
