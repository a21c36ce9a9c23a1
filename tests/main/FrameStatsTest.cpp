/*
 * Feeds FrameStats made-up frame times, draw calls and CPU stretches and compares the whole text
 * of line(), so a change of field order, decimals or optional fields fails here.
 */
#include <gtest/gtest.h>

#include "main/FrameStats.h"

namespace qb {
namespace {

TEST(FrameStatsTest, LinePrintsMedianAndNinetyFifthPercentile) {
    FrameStats stats;
    // Of 20 sorted values the median is the 10th and the 95th percentile the 19th, with no
    // averaging: 10 rather than 10.5, and 5 draw calls rather than 6.
    for (int i = 1; i <= 20; ++i) stats.addFrame(i, i <= 10 ? 5 : 7);
    EXPECT_EQ(stats.line(), "frames=20 frame_ms_median=10.00 frame_ms_p95=19.00 draw_calls_median=5");
}

TEST(FrameStatsTest, FirstFrameIsRecordedOnceFromProgramStart) {
    FrameStats stats;
    stats.addFrame(1, 0);
    stats.markFirstFrame(FrameStats::programStart() + std::chrono::milliseconds(142));
    stats.markFirstFrame(FrameStats::programStart() + std::chrono::milliseconds(900));
    EXPECT_EQ(stats.line(), "frames=1 frame_ms_median=1.00 frame_ms_p95=1.00 draw_calls_median=0 first_frame_ms=142");
}

TEST(FrameStatsTest, CpuPerSecondAndTheRenderersShareSumOverStretches) {
    FrameStats stats;
    stats.addFrame(1, 0);
    stats.addCpu(1.0, 0.5, 0.25);
    // Totals are divided, not ratios averaged: 5 CPU seconds over 4 give 1.25, and 4 of those 5
    // give 0.80.
    stats.addCpu(3.0, 4.5, 3.75);
    EXPECT_EQ(stats.line(),
              "frames=1 frame_ms_median=1.00 frame_ms_p95=1.00 draw_calls_median=0 cpu_per_second=1.25 "
              "render_cpu_share=0.80");
    EXPECT_GE(FrameStats::processCpuSeconds(), 0.0);
}

TEST(FrameStatsTest, NoFramesPrintsZeros) {
    EXPECT_EQ(FrameStats().line(), "frames=0 frame_ms_median=0.00 frame_ms_p95=0.00 draw_calls_median=0");
}

}  // namespace
}  // namespace qb
