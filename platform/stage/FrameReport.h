// The frame report of a recorded run: per scene the median, 99th percentile and maximum CPU time of
// a frame, the ten worst frames with what they did, and a plot of frame time against frame number
// (an SVG with the scene changes marked).
#pragma once

#include "platform/stage/FrameRecorder.h"

#include <string>
#include <vector>

namespace stage {

class FrameReport
{
public:
    struct SceneRow
    {
        std::string scene;
        std::size_t frames = 0;
        double medianMillis = 0.0;
        double p99Millis = 0.0; // nearest rank
        double maxMillis = 0.0;
    };

    explicit FrameReport(std::vector<FrameRecord> frames) : frames_(std::move(frames)) {}

    // Scenes in the order they first ran, then a row "all" over every frame.
    std::vector<SceneRow> sceneRows() const;
    // The worst frames by CPU time, worst first (the earlier frame first among equals).
    std::vector<const FrameRecord*> worstFrames(std::size_t count = 10) const;
    // What a frame did, from its notes: repeated notes once with their count ("touch x6").
    static std::string causeOf(const FrameRecord& frame);

    std::string summaryText() const;
    std::string svgText() const;
    // The plot's file beside the summary: the summary's name with ".svg" for its extension.
    static std::string svgPathFor(const std::string& summaryPath);
    // Writes the summary to path and the plot beside it; false with the reason when a file cannot
    // be written.
    bool write(const std::string& path, std::string& error) const;

private:
    std::vector<FrameRecord> frames_;
};

} // namespace stage
