#pragma once
// Figures of a run for `--stats`: CPU time and draw calls per frame, and the time from program
// start to the first finished frame; printed as one key=value line.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace qb {

class FrameStats {
public:
    using Clock = std::chrono::steady_clock;

    // When the program started (taken during static initialisation, before main).
    static Clock::time_point programStart();

    // One finished frame: its CPU milliseconds and the draw calls it issued.
    void addFrame(double cpuMilliseconds, int drawCalls);
    // CPU seconds of the whole process (every thread, the software rasteriser's included).
    static double processCpuSeconds();
    // Over a stretch of `wallSeconds` of real time: the process's CPU seconds, and the part of
    // them spent turning the scene into pixels (draw list, GL submission, buffer swap).
    void addCpu(double wallSeconds, double cpuSeconds, double renderCpuSeconds);
    // Records the first frame's end, once; later calls do nothing.
    void markFirstFrame(Clock::time_point end = Clock::now());

    long frames() const { return static_cast<long>(frameMs_.size()); }
    // `frames=N frame_ms_median=.. frame_ms_p95=.. draw_calls_median=.. [first_frame_ms=..]
    // [cpu_per_second=.. render_cpu_share=..]`
    std::string line() const;

private:
    std::vector<double> frameMs_;
    std::vector<int> drawCalls_;
    std::optional<double> firstFrameMs_;
    double wallSeconds_ = 0, cpuSeconds_ = 0, renderCpuSeconds_ = 0;
};

}  // namespace qb
