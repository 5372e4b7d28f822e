/*
 * Turns recorded frames into a text summary and an SVG plot and writes both to disk. sceneRows
 * groups the CPU times by scene and worstFrames ranks the frames; summaryText lays both out as
 * tables, with causeOf condensing the notes of a frame into one cell. svgText draws straight from
 * the frames, reducing them to the plot's pixel columns. write ties these together and derives the
 * plot's path from the summary's. The frames are not changed after construction, so the const
 * methods can be called in any order.
 */
#include "platform/stage/FrameReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>

namespace stage {

namespace {

// Counted in bytes of the std::string, with the closing dots included.
constexpr std::size_t kCauseWidth = 200;

std::string fixed(double value, int decimals)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

// Text that fills or exceeds its column still gets one space, so neighbouring cells never run
// together; the row just grows wider. padLeft does the same on the other side.
std::string padRight(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

std::string padLeft(const std::string& text, std::size_t width)
{
    return text.size() >= width ? " " + text : std::string(width - text.size(), ' ') + text;
}

// Takes the times by value because it sorts them. An empty list gives a row of zeros, which also
// keeps the index arithmetic below from running on n = 0.
FrameReport::SceneRow rowOf(const std::string& scene, std::vector<double> millis)
{
    FrameReport::SceneRow row;
    row.scene = scene;
    row.frames = millis.size();
    if (millis.empty())
        return row;
    std::sort(millis.begin(), millis.end());
    const std::size_t n = millis.size();
    // An even count averages the two middle values: 1, 2, 3, 10 gives 2.5.
    row.medianMillis = n % 2 == 1 ? millis[n / 2] : (millis[n / 2 - 1] + millis[n / 2]) / 2.0;
    // Nearest rank, turned into a zero-based index on the next line: 150 frames give ceil(148.5) =
    // 149, so index 148. With few frames it is the maximum: 4 frames give rank 4.
    const auto rank = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(n)));
    row.p99Millis = millis[std::min(n, std::max<std::size_t>(rank, 1)) - 1];
    row.maxMillis = millis.back();
    return row;
}

// Makes text fit for XML content and quoted attributes: "a<b" becomes "a&lt;b". The cast to
// unsigned char matters where char is signed, since the bytes of a UTF-8 sequence would otherwise
// be negative and be dropped as control characters.
std::string xmlEscaped(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        switch (c)
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            // Control characters are not allowed in XML 1.0 text.
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n')
                out += c;
        }
    }
    return out;
}

} // namespace

std::vector<FrameReport::SceneRow> FrameReport::sceneRows() const
{
    // The map sorts by name, so the order of first appearance is kept apart: scenes B, A, B give
    // the rows B, A, all. Without any frames the "all" row remains, filled with zeros.
    std::vector<std::string> order;
    std::map<std::string, std::vector<double>> byScene;
    std::vector<double> all;
    for (const FrameRecord& frame : frames_)
    {
        auto it = byScene.find(frame.scene);
        if (it == byScene.end())
        {
            order.push_back(frame.scene);
            it = byScene.emplace(frame.scene, std::vector<double>()).first;
        }
        it->second.push_back(frame.cpuMillis);
        all.push_back(frame.cpuMillis);
    }
    std::vector<SceneRow> rows;
    for (const std::string& scene : order)
        rows.push_back(rowOf(scene, byScene[scene]));
    rows.push_back(rowOf("all", all));
    return rows;
}

// The result points into frames_, so it must not outlive this report. Sorting pointers spares
// copying the records with their strings.
std::vector<const FrameRecord*> FrameReport::worstFrames(std::size_t count) const
{
    std::vector<const FrameRecord*> frames;
    frames.reserve(frames_.size());
    for (const FrameRecord& frame : frames_)
        frames.push_back(&frame);
    std::stable_sort(frames.begin(), frames.end(),
                     [](const FrameRecord* a, const FrameRecord* b) { return a->cpuMillis > b->cpuMillis; });
    if (frames.size() > count)
        frames.resize(count);
    return frames;
}

// Counts equal notes with a linear search instead of a map, so that they stay in the order they
// first occurred: touch, save, touch becomes "touch x2; save".
std::string FrameReport::causeOf(const FrameRecord& frame)
{
    std::vector<std::pair<std::string, int>> counted;
    for (const std::string& note : frame.notes)
    {
        auto it = std::find_if(counted.begin(), counted.end(), [&](const auto& entry) { return entry.first == note; });
        if (it == counted.end())
            counted.emplace_back(note, 1);
        else
            ++it->second;
    }
    std::string text;
    for (const auto& [note, count] : counted)
    {
        if (!text.empty())
            text += "; ";
        text += note;
        if (count > 1)
            text += " x" + std::to_string(count);
    }
    if (text.empty())
        text = frame.outside ? "(after the last frame)" : "(nothing noted)";
    else if (frame.outside)
        text += " (after the last frame)";
    // The cut leaves room for the dots: 197 bytes and "..." make exactly kCauseWidth.
    if (text.size() > kCauseWidth)
        text = text.substr(0, kCauseWidth - 3) + "...";
    return text;
}

std::string FrameReport::summaryText() const
{
    std::string out;
    // The last record's clock stands for the length of the run; an empty report shows 0.0.
    const double clock = frames_.empty() ? 0.0 : frames_.back().clockSeconds;
    out += "frame report: " + std::to_string(frames_.size()) + " frames, " + fixed(clock, 1) +
           " s on the stage clock; main-thread CPU time per frame in ms\n\n";
    // At least 24 wide, else the longest scene name plus two: a name of 30 characters gives 32.
    // Both tables share this width.
    std::size_t sceneWidth = 24;
    for (const FrameRecord& frame : frames_)
        sceneWidth = std::max(sceneWidth, frame.scene.size() + 2);
    out += padRight("scene", sceneWidth) + padLeft("frames", 8) + padLeft("median", 10) + padLeft("p99", 10) +
           padLeft("max", 10) + "\n";
    for (const SceneRow& row : sceneRows())
        out += padRight(row.scene, sceneWidth) + padLeft(std::to_string(row.frames), 8) +
               padLeft(fixed(row.medianMillis, 3), 10) + padLeft(fixed(row.p99Millis, 3), 10) +
               padLeft(fixed(row.maxMillis, 3), 10) + "\n";
    // The heading prints the real count, so a run of three frames says 3 rather than 10.
    const auto worst = worstFrames(10);
    out += "\nthe " + std::to_string(worst.size()) + " worst frames\n";
    out += padLeft("frame", 7) + padLeft("clock s", 10) + padLeft("cpu ms", 9) + padLeft("wall ms", 9) + "  " +
           padRight("scene", sceneWidth) + padRight("dialogs", 24) + "what the frame did\n";
    for (const FrameRecord* frame : worst)
        out += padLeft(std::to_string(frame->index), 7) + padLeft(fixed(frame->clockSeconds, 3), 10) +
               padLeft(fixed(frame->cpuMillis, 3), 9) + padLeft(fixed(frame->wallMillis, 3), 9) + "  " +
               padRight(frame->scene, sceneWidth) + padRight(frame->dialogs.empty() ? "-" : frame->dialogs, 24) +
               causeOf(*frame) + "\n";
    return out;
}

// Builds the SVG as one string, back to front: background, grid, budget lines, axes, scene marks
// and last the curve, since later elements paint over earlier ones.
std::string FrameReport::svgText() const
{
    constexpr double kWidth = 960.0, kHeight = 360.0;
    constexpr double kLeft = 60.0, kRight = 20.0, kTop = 30.0, kBottom = 40.0;
    // The margins leave a plot area of 880 by 290, from (60, 30) to (940, 320).
    const double plotWidth = kWidth - kLeft - kRight;
    const double plotHeight = kHeight - kTop - kBottom;
    // Starting at 2.5 keeps both budget lines (1 and 2 ms) on the plot even for fast runs. The
    // factor leaves a tenth of headroom: a worst frame of 3.2 ms gives 3.52, rounded to 4.0; one
    // of 8 ms gives 8.8, rounded to 9.
    double top = 2.5;
    for (const FrameRecord& frame : frames_)
        top = std::max(top, frame.cpuMillis * 1.1);
    // A round top: the next 0.5 ms up to 5 ms, else the next whole millisecond.
    top = top <= 5.0 ? std::ceil(top * 2.0) / 2.0 : std::ceil(top);
    const std::size_t n = frames_.size();
    // Frame indices start at 1, so frame 1 lands on x = 60 and frame n on x = 940. A single frame
    // sits at the left edge, which avoids dividing by zero.
    auto xOf = [&](double index) { return kLeft + (n > 1 ? (index - 1.0) / static_cast<double>(n - 1) : 0.0) * plotWidth; };
    // SVG's y grows downwards, hence the subtraction: 0 ms is at 320 and the top value at 30. With
    // a top of 2.5, 1 ms lies at 320 - 0.4 * 290 = 204.
    auto yOf = [&](double millis) { return kTop + plotHeight - std::min(millis, top) / top * plotHeight; };

    std::string out;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + fixed(kWidth, 0) + "\" height=\"" +
           fixed(kHeight, 0) + "\" viewBox=\"0 0 " + fixed(kWidth, 0) + " " + fixed(kHeight, 0) +
           "\" font-family=\"sans-serif\" font-size=\"11\">\n";
    out += "<rect x=\"0\" y=\"0\" width=\"" + fixed(kWidth, 0) + "\" height=\"" + fixed(kHeight, 0) +
           "\" fill=\"white\"/>\n";
    out += "<text x=\"" + fixed(kLeft, 0) + "\" y=\"18\" font-size=\"13\">" +
           xmlEscaped("CPU time per frame (ms), " + std::to_string(n) + " frames") + "</text>\n";
    // Axes, a grid line per millisecond (per half when the scale is small) and the budget lines.
    const double step = top <= 5.0 ? 0.5 : std::ceil(top / 10.0);
    // Larger scales get wider steps to keep the labels apart: a top of 9 steps by 1, a top of 35
    // by 4, with the last line then at 32.
    for (double v = 0.0; v <= top + 1e-9; v += step)
    {
        const std::string y = fixed(yOf(v), 1);
        out += "<line x1=\"" + fixed(kLeft, 0) + "\" y1=\"" + y + "\" x2=\"" + fixed(kLeft + plotWidth, 0) + "\" y2=\"" +
               y + "\" stroke=\"#e0e0e0\"/>\n";
        out += "<text x=\"" + fixed(kLeft - 6, 0) + "\" y=\"" + fixed(yOf(v) + 4, 1) + "\" text-anchor=\"end\">" +
               fixed(v, step < 1.0 ? 1 : 0) + "</text>\n";
    }
    for (double budget : {1.0, 2.0})
        if (budget <= top)
        {
            const std::string y = fixed(yOf(budget), 1);
            out += "<line x1=\"" + fixed(kLeft, 0) + "\" y1=\"" + y + "\" x2=\"" + fixed(kLeft + plotWidth, 0) +
                   "\" y2=\"" + y + "\" stroke=\"#d04040\" stroke-dasharray=\"6,4\"/>\n";
        }
    out += "<line x1=\"" + fixed(kLeft, 0) + "\" y1=\"" + fixed(kTop, 0) + "\" x2=\"" + fixed(kLeft, 0) + "\" y2=\"" +
           fixed(kTop + plotHeight, 0) + "\" stroke=\"black\"/>\n";
    out += "<line x1=\"" + fixed(kLeft, 0) + "\" y1=\"" + fixed(kTop + plotHeight, 0) + "\" x2=\"" +
           fixed(kLeft + plotWidth, 0) + "\" y2=\"" + fixed(kTop + plotHeight, 0) + "\" stroke=\"black\"/>\n";
    out += "<text x=\"" + fixed(kLeft + plotWidth, 0) + "\" y=\"" + fixed(kHeight - 10, 0) +
           "\" text-anchor=\"end\">frame " + std::to_string(n) + "</text>\n";
    out += "<text x=\"" + fixed(kLeft, 0) + "\" y=\"" + fixed(kHeight - 10, 0) + "\">frame 1</text>\n";
    // Scene changes: a line where a scene starts, with its name.
    for (std::size_t i = 0; i < n; ++i)
        if (i == 0 || frames_[i].scene != frames_[i - 1].scene)
        {
            const std::string x = fixed(xOf(static_cast<double>(frames_[i].index)), 1);
            out += "<line x1=\"" + x + "\" y1=\"" + fixed(kTop, 0) + "\" x2=\"" + x + "\" y2=\"" +
                   fixed(kTop + plotHeight, 0) + "\" stroke=\"#4060c0\" stroke-dasharray=\"2,3\"/>\n";
            // The name is turned about its own anchor so that it reads downwards along the line;
            // in the turned axes dy = -3 moves it to the right of the line.
            out += "<text x=\"" + x + "\" y=\"" + fixed(kTop + 4, 0) + "\" fill=\"#4060c0\" transform=\"rotate(90 " + x +
                   " " + fixed(kTop + 4, 0) + ")\" dx=\"2\" dy=\"-3\">" + xmlEscaped(frames_[i].scene) + "</text>\n";
        }
    // The curve, one point per pixel column with the column's worst frame, so that no spike is lost.
    if (n > 0)
    {
        // One column per pixel of width, 880 in all, plus a last one for the point at the right
        // edge.
        const auto columns = static_cast<std::size_t>(plotWidth);
        std::string points;
        std::size_t i = 0;
        for (std::size_t column = 0; column <= columns && i < n; ++column)
        {
            const double right = kLeft + static_cast<double>(column + 1);
            double worst = -1.0, at = 0.0;
            // i runs on across columns, so each frame is looked at once. The last column takes
            // whatever is left, so rounding in xOf cannot drop the final frames. With 8801 frames
            // the points are 0.1 pixels apart and about ten share a column.
            while (i < n && (xOf(static_cast<double>(frames_[i].index)) < right || column == columns))
            {
                if (frames_[i].cpuMillis > worst)
                {
                    worst = frames_[i].cpuMillis;
                    // The point keeps the worst frame's own x, not the column's edge.
                    at = xOf(static_cast<double>(frames_[i].index));
                }
                ++i;
            }
            // A column without frames leaves worst at -1 and adds no point; the line then joins
            // its neighbours directly, as in short runs with fewer frames than pixels.
            if (worst >= 0.0)
                points += fixed(at, 1) + "," + fixed(yOf(worst), 1) + " ";
        }
        if (!points.empty())
            points.pop_back();
        out += "<polyline fill=\"none\" stroke=\"black\" stroke-width=\"1\" points=\"" + points + "\"/>\n";
    }
    out += "</svg>\n";
    return out;
}

// A dot counts as the extension's if it lies inside the file name: "out/run.txt" gives
// "out/run.svg", while "out.d/run" gives "out.d/run.svg" and "out/.run" gives "out/.run.svg".
std::string FrameReport::svgPathFor(const std::string& summaryPath)
{
    const std::size_t slash = summaryPath.find_last_of('/');
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = summaryPath.find_last_of('.');
    // A leading dot names a hidden file, not an extension.
    if (dot != std::string::npos && dot > base)
        return summaryPath.substr(0, dot) + ".svg";
    return summaryPath + ".svg";
}

bool FrameReport::write(const std::string& path, std::string& error) const
{
    const std::string svgPath = svgPathFor(path);
    // Happens when the summary itself is named with ".svg". It is refused before any file is
    // opened, so an existing file stays untouched.
    if (svgPath == path)
    {
        error = "the frame report " + path + " would be overwritten by its plot";
        return false;
    }
    // Both texts are built before the first file is opened. The summary is written first, so a
    // failure on the plot leaves the summary on disk.
    for (const auto& [file, text] : {std::make_pair(path, summaryText()), std::make_pair(svgPath, svgText())})
    {
        std::ofstream out(file, std::ios::out | std::ios::trunc | std::ios::binary);
        out << text;
        // Closing flushes the buffer, so a full disk may show up only now; the state is therefore
        // tested after the close. A failed open is caught by the same test.
        out.close();
        if (!out)
        {
            error = "the frame report file " + file + " cannot be written";
            return false;
        }
    }
    return true;
}

} // namespace stage
