// The skeletal-animation node: a skeleton made from a skeleton file and an atlas file at a scale,
// with skins, animation tracks and their queues, completion and start listeners, time scales, and
// bones and slots to look up. It draws nothing; it keeps the animations' timing on the stage's
// clock so that flows waiting for an animation's end go on exactly as they would on a device.
// The timing rules are in platform/skeleton/README.md.
#pragma once

#include "platform/skeleton/SkeletonData.h"
#include "platform/stage/Node.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace skeleton {

class SkeletonAnimation;

// One animation set or queued on a track. A pointer to it stays valid while the entry is on its
// track (current or queued); do not keep it beyond that.
class TrackEntry
{
public:
    int getTrackIndex() const { return track_; }
    const std::string& getAnimationName() const { return name_; }
    bool getLoop() const { return loop_; }
    float getDelay() const { return static_cast<float>(delay_); }
    // The animation's length in seconds (the default length for an unknown animation).
    float getDuration() const { return static_cast<float>(duration_); }
    // Seconds played on the entry's own clock; negative while an entry on an empty track waits
    // for its delay.
    float getTrackTime() const { return static_cast<float>(time_); }
    // The entry's own speed, applied on top of the skeleton's.
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

private:
    friend class SkeletonAnimation;

    int track_ = 0;
    std::string name_;
    bool loop_ = false;
    double delay_ = 0.0;
    double duration_ = 0.0;
    float timeScale_ = 1.0f;
    double time_ = 0.0;
    // When queued: the time on the clock of the entry before it at which this one starts.
    double startAt_ = 0.0;
    bool started_ = false;
    bool completed_ = false;
    int loops_ = 0;
    uint64_t freshIn_ = 0;  // the update in which it was made; it waits for the next one
    const std::vector<std::pair<std::string, std::string>>* attachments_ = nullptr;
};

class Bone
{
public:
    const std::string& getName() const { return data_->name; }
    Bone* getParent() const { return parent_; }
    // Local pose, in the parent bone's frame.
    float getX() const { return x_; }
    float getY() const { return y_; }
    void setY(float y) { y_ = y; }
    float getRotation() const { return rotation_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // In the skeleton node's own coordinates (before the node's transform).
    float getWorldX() const;
    float getWorldY() const;
    float getWorldRotation() const;
    float getWorldScaleX() const;
    float getWorldScaleY() const;

private:
    friend class SkeletonAnimation;
    // The data belongs to the skeleton's shared file data, which outlives its bones.
    explicit Bone(const BoneData& data, Bone* parent) : data_(&data), parent_(parent) { setToSetupPose(); }
    void setToSetupPose();
    void worldTransform(float& a, float& b, float& c, float& d, float& wx, float& wy) const;

    const BoneData* data_;
    Bone* parent_;
    float x_ = 0.0f;
    float y_ = 0.0f;
    float rotation_ = 0.0f;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
};

class Slot
{
public:
    const std::string& getName() const { return data_->name; }
    Bone* getBone() const { return bone_; }
    // The name of the attachment shown in the slot; empty when it shows none.
    const std::string& getAttachmentName() const { return attachment_; }

private:
    friend class SkeletonAnimation;
    Slot(const SlotData& data, Bone* bone) : data_(&data), bone_(bone), attachment_(data.attachment) {}

    const SlotData* data_;
    Bone* bone_;
    std::string attachment_;
};

class SkeletonAnimation : public stage::Node
{
public:
    // Called with the track and the number of plays completed: 1 at the end of a non-looping
    // animation, 1, 2, 3... at the end of each loop of a looping one.
    using CompleteListener = std::function<void(int trackIndex, int loopCount)>;
    using StartListener = std::function<void(int trackIndex)>;

    // The length given to an animation the skeleton file does not have.
    static constexpr float kUnknownAnimationDuration = 0.5f;

    // Always a node: a missing or unreadable skeleton file gives one without animations.
    static SkeletonAnimation* create(const std::string& skeletonFile, const std::string& atlasFile,
                                     float scale = 1.0f);
    SkeletonAnimation(std::string skeletonFile, std::string atlasFile, float scale);
    ~SkeletonAnimation() override;
    bool init() override;

    const std::string& getSkeletonFile() const { return skeletonFile_; }
    const std::string& getAtlasFile() const { return atlasFile_; }
    float getSkeletonScale() const { return scale_; }
    bool hasAnimation(const std::string& name) const { return data_->findAnimation(name) != nullptr; }

    // False, with a warning, for a skin the file does not list (the skin in use stays).
    bool setSkin(const std::string& name);
    const std::string& getSkin() const { return skin_; }

    // Plays the animation on the track at once, replacing the current one and dropping the
    // track's queue; null (and a warning) for a negative track.
    TrackEntry* setAnimation(int trackIndex, const std::string& name, bool loop);
    // Queues the animation behind the track's last entry: it starts `delay` seconds after that
    // entry completes (after its loop in progress, for a looping one). On an empty track it is
    // current at once and starts after `delay` seconds.
    TrackEntry* addAnimation(int trackIndex, const std::string& name, bool loop, float delay = 0.0f);
    // The track's current entry, null for an empty track.
    TrackEntry* getCurrent(int trackIndex = 0) const;

    // One listener each for the whole skeleton; an empty function removes it. A listener may
    // replace itself, start animations or remove the node while it is called.
    void setCompleteListener(CompleteListener listener) { completeListener_ = std::move(listener); }
    void setStartListener(StartListener listener) { startListener_ = std::move(listener); }

    // Bones and slots go back to the file's set-up pose; the tracks play on.
    void setToSetupPose();

    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    // Advances every track by dt seconds (times the time scales). Runs once a frame while the
    // node is on stage; may be called directly to move the animations on at once.
    void update(float dt) override;

    Bone* findBone(const std::string& name) const;
    Slot* findSlot(const std::string& name) const;

    void onEnter() override;
    const char* className() const override { return "SkeletonAnimation"; }
    // "track:animation" for every track with a current entry, for the tree dump.
    std::string describeContent() const override;

private:
    struct Track
    {
        std::shared_ptr<TrackEntry> current;
        std::deque<std::shared_ptr<TrackEntry>> queue;
    };

    std::shared_ptr<TrackEntry> makeEntry(int trackIndex, const std::string& name, bool loop, double delay);
    void updateTrack(int trackIndex, double seconds);
    bool isFresh(const TrackEntry& entry) const { return updating_ && entry.freshIn_ == updateSerial_; }
    void applyAttachments(const TrackEntry& entry);
    void fireStart(int trackIndex);
    void fireComplete(int trackIndex, int loopCount);

    std::string skeletonFile_;
    std::string atlasFile_;
    float scale_;
    // Shared by every skeleton of the same file and scale; never changed once loaded.
    std::shared_ptr<const SkeletonData> data_;
    std::string skin_;
    std::vector<std::unique_ptr<Bone>> bones_;
    std::vector<std::unique_ptr<Slot>> slots_;
    std::map<int, Track> tracks_;
    CompleteListener completeListener_;
    StartListener startListener_;
    float timeScale_ = 1.0f;
    bool updating_ = false;
    uint64_t updateSerial_ = 0;
};

} // namespace skeleton
