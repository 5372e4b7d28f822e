// A node that shows a texture, a frame of a sprite sheet, or a plain rectangle of a colour.
#pragma once

#include "platform/stage/FrameDisplay.h"
#include "platform/stage/Node.h"
#include "platform/stage/SpriteFrames.h"

namespace stage {

class Sprite : public Node, public FrameDisplay
{
public:
    // Each gives null (no node) when the image, frame or texture is missing.
    static Sprite* create(const std::string& imageFile);
    static Sprite* createWithFrameName(const std::string& frameName);
    static Sprite* createWithFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture2D* texture);
    // A rectangle of the colour and size, without texture.
    static Sprite* createRectangle(const Rgb& colour, const Size& size);
    // An empty sprite (nothing shown until a frame or texture is set).
    static Sprite* create();

    Sprite() = default;
    bool init() override { return true; }

    // Shows the named frame of the frame cache; an unknown name is logged and changes nothing.
    void setSpriteFrame(const std::string& frameName) override;
    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    // The name of the frame shown ("" when shown from a texture or frame object).
    const std::string& getSpriteFrameName() const { return frameName_; }
    // Shows the whole texture; the content size becomes the texture's.
    void setTexture(Texture2D* texture);
    void setTexture(const std::string& imageFile);
    Texture2D* getTexture() const { return texture_.get(); }
    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedY() const { return flippedY_; }

    const char* className() const override { return "Sprite"; }
    // The frame name, else the texture's key.
    std::string describeContent() const override;

private:
    Handle<SpriteFrame> frame_;
    Handle<Texture2D> texture_;
    std::string frameName_;
    bool flippedX_ = false;
    bool flippedY_ = false;
};

} // namespace stage
