#pragma once
// How a test hears a sound's colour: the energy of a signal above a frequency against the
// energy below it, from the power spectra of Hann-windowed blocks of 4096 samples (half overlap).
#include <cmath>
#include <complex>
#include <cstdint>
#include <span>
#include <vector>

namespace qb::test {

inline constexpr std::size_t kSpectrumBlock = 4096;

// In place, the length a power of two.
inline void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2 * M_PI / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1;
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

// Energy below and above `split` hertz of one block (the block's length a power of two).
struct BandEnergy {
    double below = 0;
    double above = 0;
};

inline BandEnergy bandEnergy(std::span<const double> block, int sampleRate, double split) {
    std::vector<std::complex<double>> buf(block.size());
    for (std::size_t i = 0; i < block.size(); ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / static_cast<double>(block.size()));
        buf[i] = hann * block[i];
    }
    fft(buf);
    BandEnergy e;
    const auto splitBin = static_cast<std::size_t>(split * static_cast<double>(block.size()) / sampleRate);
    for (std::size_t k = 1; k < block.size() / 2; ++k) (k < splitBin ? e.below : e.above) += std::norm(buf[k]);
    return e;
}

// 10 log10(above / below) over the whole signal; -120 when nothing is above. A signal shorter
// than a block is padded with silence.
inline double aboveAgainstBelowDb(std::span<const int16_t> samples, int sampleRate, double split) {
    std::vector<double> x(samples.begin(), samples.end());
    if (x.size() < kSpectrumBlock) x.resize(kSpectrumBlock, 0.0);
    BandEnergy total;
    for (std::size_t start = 0; start + kSpectrumBlock <= x.size(); start += kSpectrumBlock / 2) {
        BandEnergy e = bandEnergy(std::span(x).subspan(start, kSpectrumBlock), sampleRate, split);
        total.below += e.below;
        total.above += e.above;
    }
    if (total.below <= 0) return 0;
    return total.above > 0 ? std::max(-120.0, 10 * std::log10(total.above / total.below)) : -120;
}

}  // namespace qb::test
