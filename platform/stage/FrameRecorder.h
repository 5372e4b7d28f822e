// Records every frame the headless host runs: its CPU time on the main thread, the scene on stage,
// the dialogs shown and what the frame did (from platform::frames notes), for a frame report.
#pragma once

#include "platform/system/FrameNotes.h"

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace stage {

struct FrameRecord
{
    uint64_t index = 0;        // 1 for the first frame recorded
    double clockSeconds = 0.0; // the host's clock (seconds since it started) when the frame ran
    double cpuMillis = 0.0;    // main-thread CPU time, with the host's input work since the last frame
    double wallMillis = 0.0;   // the same on the steady clock
    std::string scene;         // the running scene's class; during a cross-fade the incoming one
    std::string dialogs;       // the dialogs shown, as the modal queue last said
    std::vector<std::string> notes; // what the frame did, in order
    bool outside = false;      // host work after the last frame (a background save at the end)
};

class FrameRecorder : public platform::frames::Listener
{
public:
    FrameRecorder() = default;
    ~FrameRecorder() override;
    FrameRecorder(const FrameRecorder&) = delete;
    FrameRecorder& operator=(const FrameRecorder&) = delete;

    // From start to stop every frame of the headless host is recorded and the notes of the
    // starting thread are heard (notes of other threads belong to no frame and are dropped).
    void start();
    void stop();
    bool isRecording() const { return active() == this; }
    // The recorder the host reports to, or nullptr.
    static FrameRecorder* active();

    // The host's side. Work the host does between frames (touches, keys, the life cycle) is a part
    // of the next frame, as on a device, where input is handled at the frame's start.
    void beginFrame(double clockSeconds);
    void endFrame();
    void beginOutside(const char* what);
    void endOutside();
    // Marks such work for the recorder that records, if any: the host's input and life-cycle calls,
    // and a runner's own scene start (runWithScene) that the engine would run inside a frame.
    class OutsideWork
    {
    public:
        explicit OutsideWork(const char* what);
        ~OutsideWork();
        OutsideWork(const OutsideWork&) = delete;
        OutsideWork& operator=(const OutsideWork&) = delete;

    private:
        FrameRecorder* recorder_;
    };

    const std::vector<FrameRecord>& frames() const { return frames_; }

    void onNote(const std::string& what) override;
    void onState(const std::string& key, const std::string& value) override;

private:
    struct Times
    {
        int64_t cpuNanos = 0;
        int64_t wallNanos = 0;
    };
    static Times now();
    void closeOutside();

    std::thread::id thread_;
    std::vector<FrameRecord> frames_;
    std::vector<std::string> notes_;
    std::string dialogs_;
    std::string lastScene_;
    double lastClock_ = 0.0;
    bool inFrame_ = false;
    Times frameStart_;
    int outsideDepth_ = 0;
    Times outsideStart_;
    Times outsidePending_;
};

} // namespace stage
