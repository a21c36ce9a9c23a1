// Figures of a recorded mix, one line for a test script to check:
//   wave_probe FILE [SPLIT_HZ]
// prints seconds, rms_db and loudest_db (whole file and the loudest 50 ms, dB of full scale),
// peak (largest sample), clipped (longest run of samples at full scale), above_db (energy above
// SPLIT_HZ, default 11025, against below, in dB, over the whole file), worst_above_db (the same
// for the worst 93 ms window that is not near silence) and side_db (left minus right against left
// plus right: how far the channels differ; -120 when they are the same).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio/WaveFile.h"
#include "support/Spectrum.h"

namespace {

constexpr std::size_t kWindow = qb::test::kSpectrumBlock;

double db(double ratio) { return ratio > 1e-12 ? 10 * std::log10(ratio) : -120; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: wave_probe FILE [SPLIT_HZ]\n");
        return 2;
    }
    std::string error;
    std::optional<qb::WaveData> wave = qb::readWaveFile(argv[1], error);
    if (!wave) {
        std::fprintf(stderr, "wave_probe: %s\n", error.c_str());
        return 1;
    }
    const double split = argc == 3 ? std::atof(argv[2]) : 11025.0;
    const std::size_t channels = static_cast<std::size_t>(wave->channels), frames = wave->frames();
    const auto& s = wave->samples;

    double sum = 0;
    int peak = 0;
    std::size_t clipped = 0;
    std::vector<std::size_t> run(channels, 0);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const int v = std::abs(static_cast<int>(s[i]));
        sum += static_cast<double>(s[i]) * s[i];
        peak = std::max(peak, v);
        std::size_t& r = run[i % channels];
        r = v >= 32767 ? r + 1 : 0;
        clipped = std::max(clipped, r);
    }
    const double fullScale = 32768.0 * 32768.0;
    const double rms = s.empty() ? 0 : sum / static_cast<double>(s.size()) / fullScale;

    // The loudest 50 ms, in steps of 10 ms.
    const std::size_t span = static_cast<std::size_t>(wave->sampleRate) / 20, hop = span / 5;
    double loudest = 0;
    for (std::size_t start = 0; span > 0 && start + span <= frames; start += hop) {
        double e = 0;
        for (std::size_t i = start * channels; i < (start + span) * channels; ++i)
            e += static_cast<double>(s[i]) * s[i];
        loudest = std::max(loudest, e / static_cast<double>(span * channels) / fullScale);
    }

    // The middle (left plus right) block by block, and the side (left minus right) beside it.
    double below = 0, above = 0, midEnergy = 0, sideEnergy = 0, worst = -120;
    std::vector<double> block(kWindow);
    for (std::size_t start = 0; start + kWindow <= frames; start += kWindow / 2) {
        double side = 0, mid = 0;
        for (std::size_t i = 0; i < kWindow; ++i) {
            const std::size_t f = (start + i) * channels;
            const double l = s[f] / 32768.0, r = channels > 1 ? s[f + 1] / 32768.0 : l;
            block[i] = (l + r) / 2;
            mid += (l + r) * (l + r) / 4;
            side += (l - r) * (l - r) / 4;
        }
        midEnergy += mid;
        sideEnergy += side;
        const qb::test::BandEnergy e = qb::test::bandEnergy(block, wave->sampleRate, split);
        below += e.below;
        above += e.above;
        // Near-silent blocks (below -60 dB of full scale) say nothing about the sound's colour.
        if (mid / kWindow > 1e-6 && e.below > 0) worst = std::max(worst, db(e.above / e.below));
    }

    std::printf(
        "seconds=%.2f rms_db=%.1f loudest_db=%.1f peak=%d clipped=%zu above_db=%.1f worst_above_db=%.1f "
        "side_db=%.1f\n",
        static_cast<double>(frames) / wave->sampleRate, db(rms), db(loudest), peak, clipped,
        below > 0 ? db(above / below) : -120, worst, midEnergy > 0 ? db(sideEnergy / midEnergy) : -120);
    return 0;
}
