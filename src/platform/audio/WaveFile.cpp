/*
 * Turns samples into the bytes of a RIFF wave file and back. Writing builds the whole file in
 * memory with encodeWave before opening the target; reading loads all the bytes and lets
 * decodeWave walk the chunks until it meets the samples. Problems come back as text in `error`
 * beside a false or empty result, and the file functions add the path to it.
 */
#include "platform/audio/WaveFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/text/FileText.h"

namespace qb {

namespace {

void put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
// The caller makes sure at + 1 is inside the string. Going through unsigned char matters where
// char is signed: a byte 0x80 would otherwise widen to 0xFFFFFF80 and spoil the upper bits.
uint32_t get16(const std::string& in, std::size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(in[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(in[at + 1])) << 8;
}
uint32_t get32(const std::string& in, std::size_t at) { return get16(in, at) | get16(in, at + 2) << 16; }

}  // namespace

std::string encodeWave(const WaveData& wave) {
    const auto dataBytes = static_cast<uint32_t>(wave.samples.size() * 2);
    const auto blockAlign = static_cast<uint32_t>(wave.channels * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // Counts what follows these first 8 bytes: 44 - 8 = 36 of header, plus the samples. 100 stereo
    // frames are 200 samples, so dataBytes is 400, blockAlign 4 and this size 436.
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);  // integer PCM
    put16(out, static_cast<uint32_t>(wave.channels));
    put32(out, static_cast<uint32_t>(wave.sampleRate));
    put32(out, static_cast<uint32_t>(wave.sampleRate) * blockAlign);
    put16(out, blockAlign);
    put16(out, 16);
    out += "data";
    put32(out, dataBytes);
    for (int16_t s : wave.samples) put16(out, static_cast<uint16_t>(s));
    return out;
}

std::optional<WaveData> decodeWave(const std::string& bytes, std::string& error) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        error = "not a wave file";
        return std::nullopt;
    }
    WaveData wave;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id = bytes.substr(at, 4);
        const uint32_t size = get32(bytes, at + 4);
        const std::size_t body = at + 8;
        // The loop condition keeps body within the bytes, so the subtraction cannot wrap; a chunk
        // that passes lies wholly inside the file.
        if (size > bytes.size() - body) {
            error = "chunk \"" + id + "\" runs past the end of the file";
            return std::nullopt;
        }
        if (id == "fmt ") {
            if (size < 16 || get16(bytes, body) != 1 || get16(bytes, body + 14) != 16) {
                error = "not 16-bit integer PCM";
                return std::nullopt;
            }
            wave.channels = static_cast<int>(get16(bytes, body + 2));
            wave.sampleRate = static_cast<int>(get32(bytes, body + 4));
            if (wave.channels < 1 || wave.channels > 2 || wave.sampleRate <= 0) {
                error = "one or two channels and a rate above 0 expected";
                return std::nullopt;
            }
            haveFormat = true;
        } else if (id == "data") {
            // The channel count is needed below to cut the samples into whole frames.
            if (!haveFormat) {
                error = "samples before the format";
                return std::nullopt;
            }
            // An odd last byte is dropped here and an incomplete last frame below: 7 bytes in
            // stereo give 3 samples, of which one frame, 2 samples, stays.
            wave.samples.resize(size / 2);
            for (std::size_t i = 0; i < wave.samples.size(); ++i)
                wave.samples[i] = static_cast<int16_t>(static_cast<uint16_t>(get16(bytes, body + 2 * i)));
            wave.samples.resize(wave.frames() * static_cast<std::size_t>(wave.channels));
            return wave;
        }
        // A 5-byte chunk with its body at 20 ends at 25, so the next header is read at 26.
        at = body + size + (size & 1);  // chunks are padded to an even length
    }
    error = haveFormat ? "no samples" : "no format";
    return std::nullopt;
}

bool writeWaveFile(const std::filesystem::path& path, const WaveData& wave, std::string& error) {
    const std::string bytes = encodeWave(wave);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot write " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered bytes may reach the disk only on closing, so a failed close counts as a failed
    // write. The file is closed after a short write too.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        error = "cannot write " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

std::optional<WaveData> readWaveFile(const std::filesystem::path& path, std::string& error) {
    std::optional<std::string> bytes = readFileText(path);
    if (!bytes) {
        error = "cannot read " + path.string();
        return std::nullopt;
    }
    std::optional<WaveData> wave = decodeWave(*bytes, error);
    if (!wave) error = path.string() + ": " + error;
    return wave;
}

}  // namespace qb
