// Sprite frames (a named rectangle of a texture) and the cache of the frames of sprite sheets.
//
// A sheet description (named by the app with ".plist") is read in this layer's own JSON form:
//   {"texture": "sheet.png",
//    "frames": {"name.png": {"x": 0, "y": 0, "w": 64, "h": 32, "rotated": false}, ...}}
// "texture" is optional (default: the description's path with its extension replaced by ".png");
// "rotated" is optional. A texture file that is absent gets a placeholder texture under its name.
#pragma once

#include "platform/stage/Counted.h"
#include "platform/stage/Geometry.h"
#include "platform/stage/Texture.h"

#include <map>
#include <string>
#include <vector>

namespace stage {

class SpriteFrame : public Counted
{
public:
    // Null when the texture is null.
    static SpriteFrame* create(Texture2D* texture, const Rectangle& rect, bool rotated = false);
    SpriteFrame() = default;
    bool init() { return true; }
    Texture2D* getTexture() const { return texture_.get(); }
    // In the texture's pixels.
    const Rectangle& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    // The size of the frame in points.
    Size getOriginalSize() const;

private:
    Handle<Texture2D> texture_;
    Rectangle rect_;
    bool rotated_ = false;
};

class SpriteFrameCache
{
public:
    static SpriteFrameCache& getInstance();
    ~SpriteFrameCache();

    // Adds the frames of a sheet description, with the texture it names, with the texture file
    // given, or with a texture at hand. A description already loaded is not read again. False when
    // the description cannot be read or is malformed (nothing is added then).
    bool addFramesFromSheet(const std::string& sheet);
    bool addFramesFromSheet(const std::string& sheet, const std::string& textureFile);
    bool addFramesFromSheet(const std::string& sheet, Texture2D* texture);
    bool isSheetLoaded(const std::string& sheet) const;
    // Removes the frames of the names the description listed.
    void removeFramesOfSheet(const std::string& sheet);
    // Removes the frames nobody but the cache holds, and forgets sheets left without frames.
    void removeUnusedFrames();

    void addFrame(const std::string& name, SpriteFrame* frame);
    SpriteFrame* findFrame(const std::string& name) const;
    void removeFrame(const std::string& name);
    std::size_t getFrameCount() const { return frames_.size(); }
    void removeAll();

private:
    SpriteFrameCache() = default;
    bool addFrames(const std::string& sheet, const std::string& textureFile, Texture2D* texture);

    std::map<std::string, SpriteFrame*> frames_;
    std::map<std::string, std::vector<std::string>> sheets_;
};

} // namespace stage
