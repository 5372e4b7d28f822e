/*
 * Times frames on the calling thread and turns them into a list of FrameRecord values. beginFrame
 * takes a start reading and endFrame subtracts it; host work between frames is timed by
 * beginOutside and endOutside, gathers in outsidePending_ and is added to the next record closed.
 * Notes and the dialog state arrive through the listener callbacks and wait in notes_ and dialogs_
 * until then. One recorder at a time is active, held in s_active, which start() sets and stop()
 * clears.
 */
#include "platform/stage/FrameRecorder.h"

#include "platform/stage/Director.h"
#include "platform/stage/Scene.h"

#include <time.h>

#include <atomic>
#include <chrono>

namespace stage {

namespace {
std::atomic<FrameRecorder*> s_active{nullptr};

std::string sceneName(Scene* scene)
{
    if (scene == nullptr)
        return "(none)";
    if (auto* transition = dynamic_cast<CrossFade*>(scene))
        if (transition->getIncomingScene() != nullptr)
            scene = transition->getIncomingScene();
    return platform::frames::shortTypeName(typeid(*scene));
}
} // namespace

FrameRecorder::~FrameRecorder() { stop(); }

FrameRecorder* FrameRecorder::active() { return s_active.load(); }

void FrameRecorder::start()
{
    if (isRecording())
        return;
    // The other recorder must stop before this one registers: its stop() clears both the listener
    // and s_active, and would otherwise wipe out the new registration.
    if (FrameRecorder* other = active())
        other->stop();
    // Stored before the listener is installed, because onNote and onState compare against it.
    thread_ = std::this_thread::get_id();
    s_active.store(this);
    platform::frames::setListener(this);
}

void FrameRecorder::stop()
{
    if (!isRecording())
        return;
    platform::frames::setListener(nullptr);
    s_active.store(nullptr);
    // A stop in the middle of a frame still yields that frame's record; endFrame depends on
    // inFrame_, not on being active.
    if (inFrame_)
        endFrame();
    // Work after the last frame (entering the background before the process ends) is kept as a
    // record of its own.
    if (outsidePending_.cpuNanos > 0 || !notes_.empty())
    {
        FrameRecord record;
        record.index = frames_.size() + 1;
        record.clockSeconds = lastClock_;
        record.cpuMillis = static_cast<double>(outsidePending_.cpuNanos) / 1e6;
        record.wallMillis = static_cast<double>(outsidePending_.wallNanos) / 1e6;
        record.scene = frames_.empty() ? sceneName(Director::getInstance().getRunningScene()) : frames_.back().scene;
        record.dialogs = dialogs_;
        record.notes.swap(notes_);
        record.outside = true;
        frames_.push_back(std::move(record));
        outsidePending_ = Times();
    }
}

FrameRecorder::Times FrameRecorder::now()
{
    Times times;
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    // Widened to 64 bits before the multiplication: 3 s and 5 ns become 3000000005, more than 32
    // bits hold.
    times.cpuNanos = static_cast<int64_t>(cpu.tv_sec) * 1000000000LL + cpu.tv_nsec;
    times.wallNanos = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
    return times;
}

void FrameRecorder::beginFrame(double clockSeconds)
{
    if (inFrame_)
        endFrame();
    lastClock_ = clockSeconds;
    inFrame_ = true;
    frameStart_ = now();
}

void FrameRecorder::endFrame()
{
    if (!inFrame_)
        return;
    const Times end = now();
    inFrame_ = false;
    FrameRecord record;
    record.index = frames_.size() + 1;
    record.clockSeconds = lastClock_;
    // Pending outside work is charged here: a frame of 4000000 ns after 1500000 ns of input gives
    // 5.5 ms. It is then zeroed so that the next frame does not count it again.
    record.cpuMillis = static_cast<double>(end.cpuNanos - frameStart_.cpuNanos + outsidePending_.cpuNanos) / 1e6;
    record.wallMillis = static_cast<double>(end.wallNanos - frameStart_.wallNanos + outsidePending_.wallNanos) / 1e6;
    outsidePending_ = Times();
    record.scene = sceneName(Director::getInstance().getRunningScene());
    if (record.scene != lastScene_)
    {
        // A switch is the frame's own doing; the first frame's scene is no change.
        if (!lastScene_.empty())
            notes_.push_back("scene change to " + record.scene);
        lastScene_ = record.scene;
    }
    record.dialogs = dialogs_;
    record.notes.swap(notes_);
    frames_.push_back(std::move(record));
}

void FrameRecorder::beginOutside(const char* what)
{
    // Nested calls count as one stretch: the outermost one gives the note and the start time, and
    // inner labels are dropped.
    if (outsideDepth_++ > 0)
        return;
    if (what != nullptr && *what != '\0')
        notes_.emplace_back(what);
    outsideStart_ = now();
}

void FrameRecorder::endOutside()
{
    // An end without a begin is ignored, and an inner end (depth 2 to 1) leaves the clock running
    // for the outer one.
    if (outsideDepth_ == 0 || --outsideDepth_ > 0)
        return;
    const Times end = now();
    outsidePending_.cpuNanos += end.cpuNanos - outsideStart_.cpuNanos;
    outsidePending_.wallNanos += end.wallNanos - outsideStart_.wallNanos;
}

FrameRecorder::OutsideWork::OutsideWork(const char* what) : recorder_(FrameRecorder::active())
{
    if (recorder_ != nullptr)
        recorder_->beginOutside(what);
}

FrameRecorder::OutsideWork::~OutsideWork()
{
    // A recorder stopped meanwhile has closed its books.
    if (recorder_ != nullptr && recorder_ == FrameRecorder::active())
        recorder_->endOutside();
}

void FrameRecorder::onNote(const std::string& what)
{
    if (std::this_thread::get_id() != thread_)
        return;
    notes_.push_back(what);
}

void FrameRecorder::onState(const std::string& key, const std::string& value)
{
    if (std::this_thread::get_id() != thread_)
        return;
    if (key == "dialogs")
        dialogs_ = value;
}

} // namespace stage
