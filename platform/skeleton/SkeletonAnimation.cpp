/*
 * Keeps numbered tracks of named animations running against time and tells listeners when an entry
 * starts or completes; bones get no movement from it, and slots change only by the attachments an
 * entry brings when it starts. The bones and slots are built in init from file data shared between
 * nodes, and the methods that look up animations or skins need that data, so init has to come
 * first. Setting and adding animations only place entries on tracks. Time passes in update, which
 * hands each track the scaled step; the track's current entry uses it up or passes what is left to
 * the next in its queue. Listeners run in the middle of this, so the code there holds references
 * and checks again after each call.
 */
#include "platform/skeleton/SkeletonAnimation.h"

#include "platform/stage/Counted.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace skeleton {

namespace {

// Frame lengths are floats; sums of them may fall a hair short of an animation's end.
constexpr double kEpsilon = 1e-5;
constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;

} // namespace

// ---- Bone ------------------------------------------------------------------------------------

void Bone::setToSetupPose()
{
    // x and y already include the skeleton's scale, which was multiplied in when the file was
    // parsed.
    x_ = data_->x;
    y_ = data_->y;
    rotation_ = data_->rotation;
    scaleX_ = data_->scaleX;
    scaleY_ = data_->scaleY;
}

// The bone's frame in the skeleton's coordinates: the matrix (a b / c d) and the origin.
// Rotations add up and scales multiply axis by axis down the chain (no shear).
void Bone::worldTransform(float& a, float& b, float& c, float& d, float& wx, float& wy) const
{
    float radians = static_cast<float>(getWorldRotation() * kDegreesToRadians);
    float sx = getWorldScaleX();
    float sy = getWorldScaleY();
    // The columns are the images of the bone's x and y axes. With a world rotation of 90 and
    // scales 2 and 1 they are (0, 2) and (-1, 0), so a child at (10, 0) lands 20 above this bone's
    // origin.
    a = std::cos(radians) * sx;
    b = -std::sin(radians) * sy;
    c = std::sin(radians) * sx;
    d = std::cos(radians) * sy;
    wx = getWorldX();
    wy = getWorldY();
}

float Bone::getWorldX() const
{
    // A root's local position is its world position. For other bones the chain is worked out anew
    // on each call and nothing is stored, so a setY on a parent shows in its children at once.
    if (parent_ == nullptr)
        return x_;
    float a, b, c, d, px, py;
    parent_->worldTransform(a, b, c, d, px, py);
    return px + a * x_ + b * y_;
}

float Bone::getWorldY() const
{
    if (parent_ == nullptr)
        return y_;
    float a, b, c, d, px, py;
    parent_->worldTransform(a, b, c, d, px, py);
    return py + c * x_ + d * y_;
}

float Bone::getWorldRotation() const
{
    return parent_ == nullptr ? rotation_ : parent_->getWorldRotation() + rotation_;
}

float Bone::getWorldScaleX() const
{
    return parent_ == nullptr ? scaleX_ : parent_->getWorldScaleX() * scaleX_;
}

float Bone::getWorldScaleY() const
{
    return parent_ == nullptr ? scaleY_ : parent_->getWorldScaleY() * scaleY_;
}

// ---- SkeletonAnimation -----------------------------------------------------------------------

SkeletonAnimation* SkeletonAnimation::create(const std::string& skeletonFile, const std::string& atlasFile,
                                             float scale)
{
    return stage::create<SkeletonAnimation>(skeletonFile, atlasFile, scale);
}

SkeletonAnimation::SkeletonAnimation(std::string skeletonFile, std::string atlasFile, float scale)
    : skeletonFile_(std::move(skeletonFile)), atlasFile_(std::move(atlasFile)), scale_(scale)
{
}

SkeletonAnimation::~SkeletonAnimation() = default;

bool SkeletonAnimation::init()
{
    if (!Node::init())
        return false;
    // Bones, slots and entries keep plain pointers into this data; holding it here keeps them
    // valid for the node's life.
    data_ = SkeletonData::loadShared(skeletonFile_, scale_);
    bones_.reserve(data_->bones.size());
    for (const BoneData& bone : data_->bones)
    {
        // Parents stand before their children in the data and bones_ is filled in the same order,
        // so the index already has its bone. The bones are held by pointer, so these addresses
        // survive moves of the vector.
        Bone* parent = bone.parent >= 0 ? bones_[static_cast<std::size_t>(bone.parent)].get() : nullptr;
        bones_.emplace_back(new Bone(bone, parent));
    }
    slots_.reserve(data_->slots.size());
    for (const SlotData& slot : data_->slots)
    {
        Bone* bone = slot.bone >= 0 ? bones_[static_cast<std::size_t>(slot.bone)].get() : nullptr;
        slots_.emplace_back(new Slot(slot, bone));
    }
    return true;
}

void SkeletonAnimation::onEnter()
{
    Node::onEnter();
    // Enabled on every entry: a clean-up on leaving the stage stops the node's updates.
    enableUpdate();
}

bool SkeletonAnimation::setSkin(const std::string& name)
{
    if (!data_->hasSkin(name))
    {
        logWarning("%s: unknown skin \"%s\"", skeletonFile_.c_str(), name.c_str());
        return false;
    }
    // Only the name is recorded; the attachments in the slots stay as they are.
    skin_ = name;
    return true;
}

std::shared_ptr<TrackEntry> SkeletonAnimation::makeEntry(int trackIndex, const std::string& name, bool loop,
                                                        double delay)
{
    auto entry = std::make_shared<TrackEntry>();
    entry->track_ = trackIndex;
    entry->name_ = name;
    entry->loop_ = loop;
    // A negative delay would start the entry before the end it waits for, and an infinite or NaN
    // one would spoil the start time, so -0.5, NaN and infinity all become 0.
    entry->delay_ = std::isfinite(delay) ? std::max(0.0, delay) : 0.0;
    // Zero matches no running update, because the serial is raised to at least 1 before listeners
    // can be called.
    entry->freshIn_ = updating_ ? updateSerial_ : 0;
    if (const AnimationData* animation = data_->findAnimation(name))
    {
        entry->duration_ = animation->duration;
        entry->attachments_ = &animation->attachments;
    }
    else
    {
        // A flow waiting for this animation's end must still go on.
        logWarning("%s: unknown animation \"%s\" plays for %.1f s", skeletonFile_.c_str(), name.c_str(),
                   static_cast<double>(kUnknownAnimationDuration));
        entry->duration_ = kUnknownAnimationDuration;
    }
    return entry;
}

TrackEntry* SkeletonAnimation::setAnimation(int trackIndex, const std::string& name, bool loop)
{
    if (trackIndex < 0)
    {
        logWarning("%s: setAnimation on track %d refused", skeletonFile_.c_str(), trackIndex);
        return nullptr;
    }
    Track& track = tracks_[trackIndex];
    // The queued entries' start times are measured on the clock of the entry before them, so they
    // mean nothing once the current one is gone. The replaced entry reports no completion.
    track.queue.clear();
    track.current = makeEntry(trackIndex, name, loop, 0.0);
    return track.current.get();
}

TrackEntry* SkeletonAnimation::addAnimation(int trackIndex, const std::string& name, bool loop, float delay)
{
    if (trackIndex < 0)
    {
        logWarning("%s: addAnimation on track %d refused", skeletonFile_.c_str(), trackIndex);
        return nullptr;
    }
    Track& track = tracks_[trackIndex];
    std::shared_ptr<TrackEntry> entry = makeEntry(trackIndex, name, loop, delay);
    if (!track.current)
    {
        // The clock starts below zero and the entry starts on reaching 0: with a delay of 0.5 it
        // waits at -0.5.
        entry->time_ = -entry->delay_;
        track.current = entry;
        return entry.get();
    }
    // Where on the clock of the entry before it this one starts.
    const TrackEntry& before = track.queue.empty() ? *track.current : *track.queue.back();
    // A queued entry has not run yet and its clock will begin at 0, so only a current entry's
    // progress counts below.
    bool beforeIsCurrent = track.queue.empty();
    double end;
    // A finished animation counts from its present time, not its end: if it lasts 1 s and its
    // clock shows 3 s, a delay of 0.5 gives 3.5. A loop of 1.5 s at 3.2 s has 2 loops done, so the
    // end is 3 * 1.5 = 4.5.
    if (!before.loop_)
        end = beforeIsCurrent && before.completed_ ? before.time_ : before.duration_;
    else if (before.duration_ > kEpsilon)
        end = ((beforeIsCurrent ? before.loops_ : 0) + 1) * before.duration_;
    else
        end = beforeIsCurrent ? std::max(0.0, before.time_) : 0.0;
    entry->startAt_ = end + entry->delay_;
    track.queue.push_back(entry);
    return entry.get();
}

TrackEntry* SkeletonAnimation::getCurrent(int trackIndex) const
{
    // A look-up with find makes no empty track, as operator[] would.
    auto it = tracks_.find(trackIndex);
    return it == tracks_.end() ? nullptr : it->second.current.get();
}

// An entry that has already started does not put its attachments back after this, since they are
// applied only at its start.
void SkeletonAnimation::setToSetupPose()
{
    for (auto& bone : bones_)
        bone->setToSetupPose();
    for (auto& slot : slots_)
        slot->attachment_ = slot->data_->attachment;
}

Bone* SkeletonAnimation::findBone(const std::string& name) const
{
    for (const auto& bone : bones_)
        if (bone->getName() == name)
            return bone.get();
    return nullptr;
}

Slot* SkeletonAnimation::findSlot(const std::string& name) const
{
    for (const auto& slot : slots_)
        if (slot->getName() == name)
            return slot.get();
    return nullptr;
}

void SkeletonAnimation::applyAttachments(const TrackEntry& entry)
{
    if (entry.attachments_ == nullptr)
        return;
    // Slots the animation does not name keep what they show, and names without a slot are passed
    // over. An empty name clears the slot.
    for (const auto& attachment : *entry.attachments_)
        if (Slot* slot = findSlot(attachment.first))
            slot->attachment_ = attachment.second;
}

void SkeletonAnimation::fireStart(int trackIndex)
{
    // A copy: the listener may replace itself while it runs.
    StartListener listener = startListener_;
    if (listener)
        listener(trackIndex);
}

void SkeletonAnimation::fireComplete(int trackIndex, int loopCount)
{
    // Copied for the same reason as in fireStart.
    CompleteListener listener = completeListener_;
    if (listener)
        listener(trackIndex, loopCount);
}

void SkeletonAnimation::update(float dt)
{
    // A nested run would clear updating_ on its way out while the outer one still relies on it to
    // recognise new entries.
    if (updating_)
    {
        logWarning("%s: update from inside its own listener ignored", skeletonFile_.c_str());
        return;
    }
    // Listeners may remove the node (its last reference) while they run.
    stage::Handle<SkeletonAnimation> hold(this);
    double seconds = static_cast<double>(dt) * static_cast<double>(timeScale_);
    // Written as a negation so that NaN also ends up here. The tracks are still visited with a
    // step of 0, so an entry that is due starts even then.
    if (!(seconds > 0.0) || !std::isfinite(seconds))
        seconds = 0.0;
    updating_ = true;
    ++updateSerial_;
    // Tracks made while this update runs wait for the next one.
    std::vector<int> indices;
    indices.reserve(tracks_.size());
    for (const auto& track : tracks_)
        indices.push_back(track.first);
    // Each track gets the whole step, in ascending order. A listener called for track 0 may
    // replace the entry of track 1; the new one is then fresh and is left alone in this run.
    for (int index : indices)
        updateTrack(index, seconds);
    updating_ = false;
}

void SkeletonAnimation::updateTrack(int trackIndex, double seconds)
{
    double remaining = seconds;
    // One pass per entry, so a long step can run through several. With lengths 1.0 and 0.3 and a
    // third entry queued without delays, a step of 1.5 leaves 0.5 for the second and 0.2 for the
    // third.
    for (;;)
    {
        auto found = tracks_.find(trackIndex);
        if (found == tracks_.end())
            return;
        // An owning copy, because a listener that calls setAnimation drops the track's own
        // reference while this entry is still in use.
        std::shared_ptr<TrackEntry> entry = found->second.current;
        if (!entry || isFresh(*entry))
            return;
        Track* track = &found->second;
        std::shared_ptr<TrackEntry> next;
        // Entries queued by listeners in this run are left for the next one; otherwise a listener
        // that keeps queuing animations of no length would keep this loop going for ever.
        if (!track->queue.empty() && !isFresh(*track->queue.front()))
            next = track->queue.front();

        // A zero, negative or NaN speed holds the entry still; time does not run backwards.
        double rate = entry->timeScale_ > 0.0f ? static_cast<double>(entry->timeScale_) : 0.0;
        double t0 = entry->time_;
        double step = remaining * rate;
        double t1 = std::isfinite(step) ? t0 + step : t0;
        bool handOver = next && t1 >= next->startAt_ - kEpsilon;
        double excess = 0.0;
        if (handOver)
        {
            // Turns the overshoot from the entry's clock back into skeleton seconds. At speed 2,
            // from 0.8 with 0.5 s left and a start at 1.0, t1 is 1.8 and 0.8 / 2 = 0.4 s goes on
            // to the next entry.
            excess = rate > 0.0 ? (t1 - next->startAt_) / rate : remaining;
            // The tolerance can make the overshoot slightly negative, and a start time already
            // behind t0 can make it larger than the step.
            excess = std::min(std::max(excess, 0.0), remaining);
            // Stopping the clock at the hand-over keeps a loop from counting plays beyond it, and
            // the max keeps it from moving back.
            t1 = std::max(t0, next->startAt_);
        }
        entry->time_ = t1;

        // After each listener: stop when it replaced this entry (the new one plays from the
        // next update).
        auto replaced = [&] {
            auto it = tracks_.find(trackIndex);
            return it == tracks_.end() || it->second.current != entry;
        };
        // Lets a looping animation of no length complete in the run that starts it, even when the
        // step is 0.
        bool startedBefore = entry->started_;
        if (!entry->started_ && t1 >= -kEpsilon)
        {
            // Marked and given its attachments before the call, so the listener already sees the
            // new attachments.
            entry->started_ = true;
            applyAttachments(*entry);
            fireStart(trackIndex);
            if (replaced())
                return;
        }
        if (entry->started_)
        {
            if (!entry->loop_)
            {
                // The clock runs on past the end while the entry stays current, so the flag is
                // what limits this to one call.
                if (!entry->completed_ && t1 >= entry->duration_ - kEpsilon)
                {
                    entry->completed_ = true;
                    fireComplete(trackIndex, 1);
                    if (replaced())
                        return;
                }
            }
            else if (entry->duration_ > kEpsilon)
            {
                // A step across several loops makes one call with the latest count: a length of
                // 0.5 at time 1.6 gives 3. The tolerance counts a loop that ends a hair short.
                double done = std::floor((t1 + kEpsilon) / entry->duration_);
                // Converting a double beyond the range of int is undefined, so the count stops at
                // INT_MAX.
                int loops = done >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(done);
                if (loops > entry->loops_)
                {
                    entry->loops_ = loops;
                    fireComplete(trackIndex, loops);
                    if (replaced())
                        return;
                }
            }
            else if (remaining > 0.0 || !startedBefore)
            {
                // A looping animation of no length completes once per update.
                fireComplete(trackIndex, ++entry->loops_);
                if (replaced())
                    return;
            }
        }
        if (!handOver)
            return;
        track = &tracks_[trackIndex];
        if (track->queue.empty() || track->queue.front() != next)
            return;
        track->queue.pop_front();
        // The delay is already part of startAt_, so the clock begins at 0 and the next pass adds
        // the excess.
        next->time_ = 0.0;
        track->current = next;
        remaining = excess;
    }
}

std::string SkeletonAnimation::describeContent() const
{
    std::string text;
    for (const auto& track : tracks_)
    {
        if (!track.second.current)
            continue;
        if (!text.empty())
            text += ' ';
        // Tracks come in ascending order, as in "0:walk 2:blink"; a finished animation is still
        // listed while it is current.
        text += std::to_string(track.first) + ":" + track.second.current->name_;
    }
    return text;
}

} // namespace skeleton
