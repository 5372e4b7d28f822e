/*
 * Reads sprite sheet descriptions and keeps their frames by name. Loading checks the description
 * first, then settles on a texture, then creates a frame per entry and stores it through
 * addFrame(), and last records the sheet with its names. Two maps share the state: frames_ owns
 * one reference to each frame, while sheets_ holds only names, so that a sheet's frames can be
 * found again for removal. Frames hold their texture by handle, so it lives as long as a frame
 * uses it.
 */
#include "platform/stage/SpriteFrames.h"

#include "platform/stage/Director.h"
#include "platform/stage/FileUtilities.h"
#include "platform/stage/Log.h"
#include "platform/system/FrameNotes.h"

#include <rapidjson/document.h>

#include <algorithm>

namespace stage {

namespace {

// Looks for the dot only behind the last slash: "ui/menu.plist" gives "ui/menu.png", while
// "v1.2/menu", whose dot belongs to the folder, gives "v1.2/menu.png".
std::string siblingPng(const std::string& sheet)
{
    const std::size_t slash = sheet.find_last_of('/');
    const std::size_t dot = sheet.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return sheet + ".png";
    return sheet.substr(0, dot) + ".png";
}

// A missing or non-numeric field counts as 0, so an entry without "w" still becomes a frame, of
// width 0.
float number(const rapidjson::Value& object, const char* key)
{
    auto it = object.FindMember(key);
    return (it != object.MemberEnd() && it->value.IsNumber()) ? it->value.GetFloat() : 0.0f;
}

} // namespace

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rectangle& rect, bool rotated)
{
    if (texture == nullptr)
        return nullptr;
    SpriteFrame* frame = stage::create<SpriteFrame>();
    if (frame == nullptr)
        return nullptr;
    frame->texture_ = Handle<Texture2D>(texture);
    frame->rect_ = rect;
    frame->rotated_ = rotated;
    return frame;
}

Size SpriteFrame::getOriginalSize() const
{
    // The rectangle is in pixels: 64 pixels at a scale factor of 2 are 32 points. A factor of 0 or
    // less counts as 1, which also avoids a division by zero. Width and height are not swapped for
    // a rotated frame.
    float scale = Director::getInstance().getContentScaleFactor();
    if (scale <= 0.0f)
        scale = 1.0f;
    return Size(rect_.size.width / scale, rect_.size.height / scale);
}

SpriteFrameCache& SpriteFrameCache::getInstance()
{
    static SpriteFrameCache instance;
    return instance;
}

SpriteFrameCache::~SpriteFrameCache()
{
    for (auto& entry : frames_)
        entry.second->release();
}

bool SpriteFrameCache::addFramesFromSheet(const std::string& sheet) { return addFrames(sheet, {}, nullptr); }

bool SpriteFrameCache::addFramesFromSheet(const std::string& sheet, const std::string& textureFile)
{
    return addFrames(sheet, textureFile, nullptr);
}

bool SpriteFrameCache::addFramesFromSheet(const std::string& sheet, Texture2D* texture)
{
    if (texture == nullptr)
        return addFrames(sheet, {}, nullptr);
    return addFrames(sheet, {}, texture);
}

bool SpriteFrameCache::addFrames(const std::string& sheet, const std::string& textureFile, Texture2D* texture)
{
    // The sheet's path alone decides: a second call with another texture keeps the frames already
    // made.
    if (isSheetLoaded(sheet))
        return true;
    if (platform::frames::listening())
        platform::frames::note("sheet " + sheet);
    const std::string text = FileUtilities::getInstance().getStringFromFile(sheet);
    rapidjson::Document doc;
    // Iterative: a deeply nested file must not exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (text.empty() || doc.HasParseError() || !doc.IsObject())
    {
        logWarning("sprite sheet cannot be read: %s", sheet.c_str());
        return false;
    }
    auto framesMember = doc.FindMember("frames");
    if (framesMember == doc.MemberEnd() || !framesMember->value.IsObject())
    {
        logWarning("sprite sheet without frames: %s", sheet.c_str());
        return false;
    }

    // The texture comes from the first source that is given: the texture object, the file
    // argument, the "texture" entry, then the PNG beside the description.
    Handle<Texture2D> sheetTexture(texture);
    if (!sheetTexture)
    {
        std::string file = textureFile;
        if (file.empty())
        {
            auto member = doc.FindMember("texture");
            if (member != doc.MemberEnd() && member->value.IsString())
            {
                // Named relative to the description's folder, as sheet tools write it.
                file = member->value.GetString();
                const std::size_t slash = sheet.find_last_of('/');
                if (slash != std::string::npos && file.find('/') == std::string::npos)
                    file = sheet.substr(0, slash + 1) + file;
            }
            else
                file = siblingPng(sheet);
        }
        TextureCache& textures = TextureCache::getInstance();
        sheetTexture = Handle<Texture2D>(textures.loadTexture(file));
        if (!sheetTexture)
        {
            // Headless runs may lack the art; the frames still get their rectangles.
            auto* placeholder = new (std::nothrow) Texture2D();
            if (placeholder == nullptr ||
                !placeholder->initWithSize(Image::kPlaceholderSide, Image::kPlaceholderSide))
            {
                delete placeholder;
                return false;
            }
            // The cache takes its own reference, so the one from new is given back and the cache
            // owns the placeholder. Later loads of this file name find it there and do not read
            // the disk.
            textures.addTexture(file, placeholder);
            placeholder->release();
            sheetTexture = Handle<Texture2D>(textures.findTexture(file));
        }
    }

    std::vector<std::string> names;
    for (auto& member : framesMember->value.GetObject())
    {
        if (!member.value.IsObject())
            continue;
        auto rotated = member.value.FindMember("rotated");
        const bool isRotated = rotated != member.value.MemberEnd() && rotated->value.IsBool() && rotated->value.GetBool();
        Rectangle rect(number(member.value, "x"), number(member.value, "y"), number(member.value, "w"),
                       number(member.value, "h"));
        SpriteFrame* frame = SpriteFrame::create(sheetTexture.get(), rect, isRotated);
        if (frame == nullptr)
            continue;
        const std::string name = member.name.GetString();
        addFrame(name, frame);
        names.push_back(name);
    }
    sheets_[sheet] = names;
    return true;
}

bool SpriteFrameCache::isSheetLoaded(const std::string& sheet) const { return sheets_.count(sheet) != 0; }

void SpriteFrameCache::removeFramesOfSheet(const std::string& sheet)
{
    auto it = sheets_.find(sheet);
    if (it == sheets_.end())
        return;
    std::vector<std::string> names = std::move(it->second);
    sheets_.erase(it);
    for (const auto& name : names)
        removeFrame(name);
}

void SpriteFrameCache::removeUnusedFrames()
{
    for (auto it = frames_.begin(); it != frames_.end();)
    {
        // A count of 1 is the cache's own reference, so no sprite or other holder is left.
        if (it->second->referenceCount() == 1)
        {
            it->second->release();
            it = frames_.erase(it);
        }
        else
            ++it;
    }
    // Sheets are trimmed after the frames are gone. One with no names left is forgotten, so adding
    // it again reads the file; one with a frame left still counts as loaded.
    for (auto it = sheets_.begin(); it != sheets_.end();)
    {
        auto& names = it->second;
        names.erase(std::remove_if(names.begin(), names.end(), [this](const std::string& n) { return frames_.count(n) == 0; }),
                    names.end());
        if (names.empty())
            it = sheets_.erase(it);
        else
            ++it;
    }
}

void SpriteFrameCache::addFrame(const std::string& name, SpriteFrame* frame)
{
    if (frame == nullptr || name.empty())
        return;
    // Retained before the old entry is released: when the same frame is added again and only the
    // cache holds it, its count goes 1, 2, 1 and never reaches 0.
    frame->retain();
    auto it = frames_.find(name);
    if (it != frames_.end())
    {
        it->second->release();
        it->second = frame;
    }
    else
        frames_[name] = frame;
}

// The pointer is borrowed; a caller that keeps it needs a reference of its own.
SpriteFrame* SpriteFrameCache::findFrame(const std::string& name) const
{
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeFrame(const std::string& name)
{
    auto it = frames_.find(name);
    if (it == frames_.end())
        return;
    SpriteFrame* frame = it->second;
    frames_.erase(it);
    frame->release();
}

void SpriteFrameCache::removeAll()
{
    sheets_.clear();
    std::map<std::string, SpriteFrame*> frames;
    frames.swap(frames_);
    for (auto& entry : frames)
        entry.second->release();
}

} // namespace stage
