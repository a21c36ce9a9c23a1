#pragma once
// 16-bit PCM wave files: what a recorded mix is written as and read back from.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qb {

struct WaveData {
    int channels = 0;
    int sampleRate = 0;
    std::vector<int16_t> samples;  // interleaved, channels per frame

    std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

// The file's bytes: a 44-byte header and the samples, little-endian.
std::string encodeWave(const WaveData& wave);
// Nothing, with the problem in `error`, for anything but 16-bit PCM with one or two channels.
std::optional<WaveData> decodeWave(const std::string& bytes, std::string& error);

// Writes the whole file; false with the problem in `error` when it cannot be written.
bool writeWaveFile(const std::filesystem::path& path, const WaveData& wave, std::string& error);
std::optional<WaveData> readWaveFile(const std::filesystem::path& path, std::string& error);

}  // namespace qb
