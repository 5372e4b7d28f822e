// What a skeleton file describes: the animations with their lengths, the skins, the bones in their
// set-up pose and the slots with their set-up attachments. Read from our own small JSON file; a
// file that is missing or cannot be read describes nothing, and bad entries are skipped, each
// with a warning, so a broken asset never stops a screen.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace skeleton {

struct AnimationData
{
    std::string name;
    double duration = 0.0;
    // Slot name and attachment name (empty for none) shown once the animation starts.
    std::vector<std::pair<std::string, std::string>> attachments;
};

struct BoneData
{
    std::string name;
    int parent = -1;  // index into SkeletonData::bones, always of an earlier bone
    float x = 0.0f;   // already multiplied by the creation scale
    float y = 0.0f;
    float rotation = 0.0f;  // degrees, counter-clockwise
    float scaleX = 1.0f;
    float scaleY = 1.0f;
};

struct SlotData
{
    std::string name;
    int bone = -1;  // index into SkeletonData::bones, -1 when the slot names none
    std::string attachment;
};

struct SkeletonData
{
    std::vector<AnimationData> animations;
    std::vector<std::string> skins;  // "default" is always among them
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;

    const AnimationData* findAnimation(const std::string& name) const;
    bool hasSkin(const std::string& name) const;

    // Parses the text of a skeleton file; `source` names it in warnings. Bone positions are
    // multiplied by `scale`.
    static SkeletonData parse(const std::string& text, const std::string& source, float scale);
    // Finds the file by its asset name and parses it; nothing but the "default" skin when the
    // file is missing or unreadable. A file is parsed once per scale and kept while it stays the
    // same file (inode, size and times): effects make many skeletons of one file in one frame.
    static SkeletonData load(const std::string& skeletonFile, float scale);
    // The same, shared rather than copied: what the cache keeps, for skeletons made by the dozen.
    static std::shared_ptr<const SkeletonData> loadShared(const std::string& skeletonFile, float scale);
    // Files parsed by load since the last clearCache (kept or not).
    static std::size_t loadParseCount();
    static void clearCache();
};

// printf-style; a warning line under the tag "skeleton".
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace skeleton
