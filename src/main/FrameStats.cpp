/*
 * Collects per-frame samples and CPU totals during a run and formats them on demand as text.
 * addFrame() keeps every sample, because the medians and the 95th percentile in line() need the
 * full set, while addCpu() only keeps running sums.
 */
#include "main/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace qb {
namespace {

const FrameStats::Clock::time_point kProgramStart = FrameStats::Clock::now();

// Nearest-rank percentile of a copy; 0 for no samples.
template <class T>
double percentile(std::vector<T> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // With 10 samples, p = 0.95 gives ceil(9.5) = 10, the largest, and p = 0.5 gives 5, the lower
    // of the two middle values. The clamp below keeps rank - 1 a valid index even for p = 0.
    auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size())));
    return static_cast<double>(values[std::clamp<std::size_t>(rank, 1, values.size()) - 1]);
}

}  // namespace

FrameStats::Clock::time_point FrameStats::programStart() { return kProgramStart; }

void FrameStats::addFrame(double cpuMilliseconds, int drawCalls) {
    frameMs_.push_back(cpuMilliseconds);
    drawCalls_.push_back(drawCalls);
}

double FrameStats::processCpuSeconds() {
    timespec t{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0) return 0;
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Sums are kept rather than ratios, so stretches count by their length: 1 CPU second in 2 and then
// 2 in 2 give 3 / 4 = 0.75.
void FrameStats::addCpu(double wallSeconds, double cpuSeconds, double renderCpuSeconds) {
    wallSeconds_ += wallSeconds;
    cpuSeconds_ += cpuSeconds;
    renderCpuSeconds_ += renderCpuSeconds;
}

void FrameStats::markFirstFrame(Clock::time_point end) {
    if (firstFrameMs_) return;
    firstFrameMs_ = std::chrono::duration<double, std::milli>(end - kProgramStart).count();
}

std::string FrameStats::line() const {
    char buffer[256];
    int n =
        std::snprintf(buffer, sizeof buffer, "frames=%ld frame_ms_median=%.2f frame_ms_p95=%.2f draw_calls_median=%.0f",
                      frames(), percentile(frameMs_, 0.5), percentile(frameMs_, 0.95), percentile(drawCalls_, 0.5));
    // snprintf gives a negative count on failure, which would turn into a huge length as size_t.
    std::string out(buffer, static_cast<std::size_t>(std::max(n, 0)));
    if (firstFrameMs_) {
        std::snprintf(buffer, sizeof buffer, " first_frame_ms=%.0f", *firstFrameMs_);
        out += buffer;
    }
    if (wallSeconds_ > 0) {
        std::snprintf(buffer, sizeof buffer, " cpu_per_second=%.2f render_cpu_share=%.2f", cpuSeconds_ / wallSeconds_,
                      cpuSeconds_ > 0 ? renderCpuSeconds_ / cpuSeconds_ : 0.0);
        out += buffer;
    }
    return out;
}

}  // namespace qb
