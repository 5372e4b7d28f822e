/*
 * Turns a skeleton's JSON text into bones, slots, skins and animation lengths, and keeps the
 * results for reuse. A faulty entry is dropped with a warning and the rest of the file still
 * counts; a file that cannot be read at all gives data with just the default skin, so callers get
 * a usable object either way. Loading resolves the path, looks for a kept result under path and
 * scale, and reads and parses only when there is none or the file's stamp has changed. The kept
 * results and the parse counter share one mutex, which is not held during reading and parsing, so
 * two threads may parse the same file at once and the later result stays.
 */
#include "platform/skeleton/SkeletonData.h"

#include "platform/files/FileLookup.h"
#include "platform/system/AndroidLog.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <cstdarg>
#include <cstdio>

namespace skeleton {

namespace {

// Put in first by both parse and the fallback in loadShared, so hasSkin accepts it for every file.
const char* const kDefaultSkin = "default";

// Reads an optional number member; false (and a warning by the caller) when it is present but
// not a finite number.
bool readNumber(const rapidjson::Value& object, const char* key, float& out)
{
    auto it = object.FindMember(key);
    // A missing member is no error: out keeps the default the caller's structure came with.
    if (it == object.MemberEnd())
        return true;
    if (!it->value.IsNumber() || !std::isfinite(it->value.GetDouble()))
        return false;
    out = static_cast<float>(it->value.GetDouble());
    return true;
}

bool readDuration(const rapidjson::Value& value, double& out)
{
    if (!value.IsNumber())
        return false;
    double d = value.GetDouble();
    // Zero is allowed and gives an animation of no length. out is written only on success.
    if (!std::isfinite(d) || d < 0.0)
        return false;
    out = d;
    return true;
}

// Searches the bones accepted so far and returns a position in that list, not in the file's array;
// the two differ once a bone has been skipped. -1 means not found.
int indexOfBone(const std::vector<BoneData>& bones, const std::string& name)
{
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name)
            return static_cast<int>(i);
    return -1;
}

void parseAnimations(const rapidjson::Value& animations, const std::string& source, SkeletonData& data)
{
    if (!animations.IsObject())
    {
        logWarning("%s: \"animations\" is not an object", source.c_str());
        return;
    }
    for (auto it = animations.MemberBegin(); it != animations.MemberEnd(); ++it)
    {
        // Made anew for each member, so attachments read before a fault was found go away with the
        // skipped animation.
        AnimationData animation;
        // A JSON string may contain a zero character; passing the length keeps the name whole.
        animation.name.assign(it->name.GetString(), it->name.GetStringLength());
        // Two forms are accepted: a bare number, as in "wave": 1.5, or an object with a required
        // "duration" and optional "attachments" that map slot names to attachment names.
        const rapidjson::Value& value = it->value;
        bool ok = true;
        if (value.IsObject())
        {
            auto duration = value.FindMember("duration");
            ok = duration != value.MemberEnd() && readDuration(duration->value, animation.duration);
            auto attachments = value.FindMember("attachments");
            if (ok && attachments != value.MemberEnd())
            {
                if (!attachments->value.IsObject())
                    ok = false;
                else
                    for (auto a = attachments->value.MemberBegin(); ok && a != attachments->value.MemberEnd(); ++a)
                    {
                        // Null is stored as an empty name, which clears the slot when the
                        // animation starts. A value of another type rejects the whole animation,
                        // not just this attachment.
                        if (a->value.IsString())
                            animation.attachments.emplace_back(a->name.GetString(), a->value.GetString());
                        else if (a->value.IsNull())
                            animation.attachments.emplace_back(a->name.GetString(), std::string());
                        else
                            ok = false;
                    }
            }
        }
        else
        {
            ok = readDuration(value, animation.duration);
        }
        if (!ok)
        {
            logWarning("%s: animation \"%s\" skipped (needs a duration of 0 or more seconds)", source.c_str(),
                       animation.name.c_str());
            continue;
        }
        // RapidJSON keeps repeated member names, so a duplicate does arrive here as a second
        // member.
        if (data.findAnimation(animation.name) != nullptr)
        {
            logWarning("%s: animation \"%s\" given twice, the first kept", source.c_str(), animation.name.c_str());
            continue;
        }
        data.animations.push_back(std::move(animation));
    }
}

void parseSkins(const rapidjson::Value& skins, const std::string& source, SkeletonData& data)
{
    if (!skins.IsArray())
    {
        logWarning("%s: \"skins\" is not an array", source.c_str());
        return;
    }
    for (const auto& skin : skins.GetArray())
    {
        if (!skin.IsString())
        {
            logWarning("%s: a skin that is not a name skipped", source.c_str());
            continue;
        }
        // Repeats are dropped without a warning, among them a "default" listed by the file, since
        // parse has already added that one.
        if (!data.hasSkin(skin.GetString()))
            data.skins.emplace_back(skin.GetString());
    }
}

void parseBones(const rapidjson::Value& bones, const std::string& source, float scale, SkeletonData& data)
{
    if (!bones.IsArray())
    {
        logWarning("%s: \"bones\" is not an array", source.c_str());
        return;
    }
    for (const auto& entry : bones.GetArray())
    {
        if (!entry.IsObject() || !entry.HasMember("name") || !entry["name"].IsString())
        {
            logWarning("%s: a bone without a name skipped", source.c_str());
            continue;
        }
        BoneData bone;
        bone.name = entry["name"].GetString();
        bool ok = readNumber(entry, "x", bone.x) && readNumber(entry, "y", bone.y) &&
                  readNumber(entry, "rotation", bone.rotation) && readNumber(entry, "scaleX", bone.scaleX) &&
                  readNumber(entry, "scaleY", bone.scaleY);
        auto parent = entry.FindMember("parent");
        if (ok && parent != entry.MemberEnd())
        {
            // Parents come first, so a bone's world transform can be built from the ones before it.
            bone.parent = parent->value.IsString() ? indexOfBone(data.bones, parent->value.GetString()) : -1;
            // A parent that is given must be found. Skipping a bone therefore also skips its
            // descendants: without "hip", a "leg" under it is refused, and then a "foot" under
            // "leg".
            ok = bone.parent >= 0;
        }
        if (!ok || indexOfBone(data.bones, bone.name) >= 0)
        {
            logWarning("%s: bone \"%s\" skipped (bad number, unknown or later parent, or given twice)",
                       source.c_str(), bone.name.c_str());
            continue;
        }
        // Only the offsets are lengths; rotation and the bone's own scales do not depend on the
        // skeleton's size. At scale 0.5 an x of 40 becomes 20. Each bone's offset is scaled here
        // once, so the scale must not be applied again down the chain.
        bone.x *= scale;
        bone.y *= scale;
        data.bones.push_back(std::move(bone));
    }
}

void parseSlots(const rapidjson::Value& slots, const std::string& source, SkeletonData& data)
{
    if (!slots.IsArray())
    {
        logWarning("%s: \"slots\" is not an array", source.c_str());
        return;
    }
    for (const auto& entry : slots.GetArray())
    {
        if (!entry.IsObject() || !entry.HasMember("name") || !entry["name"].IsString())
        {
            logWarning("%s: a slot without a name skipped", source.c_str());
            continue;
        }
        SlotData slot;
        slot.name = entry["name"].GetString();
        bool ok = true;
        auto bone = entry.FindMember("bone");
        if (bone != entry.MemberEnd())
        {
            // The bone is optional, but a name that is given must belong to an accepted bone, so a
            // slot on a skipped bone is skipped too.
            slot.bone = bone->value.IsString() ? indexOfBone(data.bones, bone->value.GetString()) : -1;
            ok = slot.bone >= 0;
        }
        auto attachment = entry.FindMember("attachment");
        if (ok && attachment != entry.MemberEnd())
        {
            // Null is accepted and leaves the slot's attachment at its default; types other than
            // string and null reject the slot.
            if (attachment->value.IsString())
                slot.attachment = attachment->value.GetString();
            else
                ok = attachment->value.IsNull();
        }
        bool duplicate = false;
        for (const SlotData& other : data.slots)
            duplicate = duplicate || other.name == slot.name;
        if (!ok || duplicate)
        {
            logWarning("%s: slot \"%s\" skipped (unknown bone, bad attachment, or given twice)", source.c_str(),
                       slot.name.c_str());
            continue;
        }
        data.slots.push_back(std::move(slot));
    }
}

} // namespace

namespace {

constexpr std::size_t kMaxCached = 256;

// Tells whether a path still leads to the same unchanged file. The inode notices a file replaced
// by another of equal size and time, and the change time notices an edit after which the
// modification time was set back.
struct FileStamp
{
    uint64_t device = 0, inode = 0, size = 0;
    int64_t modified = 0, changed = 0;
    bool operator==(const FileStamp& other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modified == other.modified && changed == other.changed;
    }
};

struct CachedSkeleton
{
    FileStamp stamp;
    std::shared_ptr<const SkeletonData> data;
};

// Guards both s_cache and s_parseCount; hold it for every access to either.
std::mutex s_cacheMutex;
std::unordered_map<std::string, CachedSkeleton> s_cache;
std::size_t s_parseCount = 0;

} // namespace

void logWarning(const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to 1023 characters and the terminating zero.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    platform::log::write(platform::log::kWarn, "skeleton", buffer);
}

const AnimationData* SkeletonData::findAnimation(const std::string& name) const
{
    // The result points into the vector, so it holds only while the list is not changed. Track
    // entries keep a pointer to the attachments found this way, which works because loaded data is
    // shared as const.
    for (const AnimationData& animation : animations)
        if (animation.name == name)
            return &animation;
    return nullptr;
}

bool SkeletonData::hasSkin(const std::string& name) const
{
    for (const std::string& skin : skins)
        if (skin == name)
            return true;
    return false;
}

SkeletonData SkeletonData::parse(const std::string& text, const std::string& source, float scale)
{
    SkeletonData data;
    // Added before anything can fail, so the early returns below hand back data that has it too.
    data.skins.emplace_back(kDefaultSkin);
    rapidjson::Document document;
    // Iterative parsing: a deeply nested file must not run the stack out.
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (document.HasParseError())
    {
        logWarning("%s: not readable as JSON (%s at offset %zu); no animations", source.c_str(),
                   rapidjson::GetParseError_En(document.GetParseError()), document.GetErrorOffset());
        return data;
    }
    if (!document.IsObject())
    {
        logWarning("%s: the root is not an object; no animations", source.c_str());
        return data;
    }
    if (document.HasMember("animations"))
        parseAnimations(document["animations"], source, data);
    if (document.HasMember("skins"))
        parseSkins(document["skins"], source, data);
    if (document.HasMember("bones"))
        parseBones(document["bones"], source, scale, data);
    // Must come after the bones, because parseSlots looks up bone names in the list that
    // parseBones filled.
    if (document.HasMember("slots"))
        parseSlots(document["slots"], source, data);
    return data;
}

SkeletonData SkeletonData::load(const std::string& skeletonFile, float scale)
{
    return *loadShared(skeletonFile, scale);
}

std::shared_ptr<const SkeletonData> SkeletonData::loadShared(const std::string& skeletonFile, float scale)
{
    std::string path = platform::files::fullPathForName(skeletonFile);
    struct stat info;
    // Without a stamp there is no way to notice a change, so such a file is neither looked up nor
    // kept.
    const bool stamped = !path.empty() && ::stat(path.c_str(), &info) == 0;
    char scaleText[32];
    // The scale belongs in the key because it is multiplied into the bones' offsets. %a writes the
    // exact value; a rounded form such as %.2f would give 0.333 and 0.334 the same key.
    std::snprintf(scaleText, sizeof scaleText, "|%a", static_cast<double>(scale));
    const std::string key = path + scaleText;
    FileStamp stamp;
    if (stamped)
    {
        // Whole nanoseconds, so that two writes within one second can be told apart. The stamp is
        // taken before the file is read: if the file changes in between, the result is kept under
        // the old stamp and the next call reads it again.
        stamp = {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino), static_cast<uint64_t>(info.st_size),
                 static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec,
                 static_cast<int64_t>(info.st_ctim.tv_sec) * 1000000000LL + info.st_ctim.tv_nsec};
        std::lock_guard<std::mutex> lock(s_cacheMutex);
        auto cached = s_cache.find(key);
        // An entry with another stamp is left in place here and overwritten under the same key
        // after the new parse.
        if (cached != s_cache.end() && cached->second.stamp == stamp)
            return cached->second.data;
    }
    std::string text = path.empty() ? std::string() : platform::files::contentAsText(path);
    // This result is not kept, so a file that appears later is picked up by the next call. The
    // warning comes back with each attempt until then.
    if (text.empty())
    {
        logWarning("skeleton file \"%s\" not found or empty; no animations", skeletonFile.c_str());
        auto data = std::make_shared<SkeletonData>();
        data->skins.emplace_back(kDefaultSkin);
        return data;
    }
    // Text that fails to parse is kept like any other result when the file has a stamp, so its
    // warnings are not repeated until the file changes.
    std::shared_ptr<const SkeletonData> data = std::make_shared<const SkeletonData>(parse(text, skeletonFile, scale));
    std::lock_guard<std::mutex> lock(s_cacheMutex);
    // Counts files without a stamp as well, but not loads answered from the cache or those that
    // found no text.
    ++s_parseCount;
    if (stamped)
    {
        // A bound on what is kept; the game names a few dozen skeletons.
        if (s_cache.size() >= kMaxCached)
            s_cache.clear();
        s_cache[key] = CachedSkeleton{stamp, data};
    }
    return data;
}

std::size_t SkeletonData::loadParseCount()
{
    std::lock_guard<std::mutex> lock(s_cacheMutex);
    return s_parseCount;
}

void SkeletonData::clearCache()
{
    // Skeletons in use keep their data through their own shared pointers. A later load of the same
    // file parses it again, so old and new nodes then hold separate copies.
    std::lock_guard<std::mutex> lock(s_cacheMutex);
    s_cache.clear();
    s_parseCount = 0;
}

} // namespace skeleton
