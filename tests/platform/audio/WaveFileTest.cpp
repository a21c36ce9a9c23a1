/*
 * Checks that samples encoded as wave bytes decode to the same data, in memory and through a file
 * on disk, and that unreadable bytes are refused with an exact message. Both tests start from one
 * small stereo sample set. All but one of the refused inputs are made by changing or cutting its
 * valid encoding, so each has a single defect for the decoder to name.
 */
#include <gtest/gtest.h>

#include "platform/audio/WaveFile.h"
#include "support/TempFolder.h"

namespace qb {
namespace {

// Three frames, left and right interleaved. Both 16-bit extremes and small negatives are among
// them, so a sign or byte-order slip shows in the round trip.
WaveData stereo() {
    WaveData w;
    w.channels = 2;
    w.sampleRate = 44100;
    w.samples = {0, -1, 32767, -32768, 1234, -4321};
    return w;
}

TEST(WaveFile, WritesAHeaderAPlayerReadsAndReadsItsOwnFilesBack) {
    const std::string bytes = encodeWave(stereo());
    ASSERT_EQ(bytes.size(), 44u + 12u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(bytes.substr(36, 4), "data");
    // Byte rate: 44100 frames of two 16-bit samples.
    EXPECT_EQ(static_cast<unsigned char>(bytes[28]) | static_cast<unsigned char>(bytes[29]) << 8 |
                  static_cast<unsigned char>(bytes[30]) << 16,
              176400);
    std::string error;
    std::optional<WaveData> back = decodeWave(bytes, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->channels, 2);
    EXPECT_EQ(back->sampleRate, 44100);
    EXPECT_EQ(back->samples, stereo().samples);
    EXPECT_EQ(back->frames(), 3u);

    test::TempFolder folder;
    ASSERT_TRUE(writeWaveFile(folder.path() / "mix.wav", stereo(), error)) << error;
    back = readWaveFile(folder.path() / "mix.wav", error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->samples, stereo().samples);
    // The parent folder does not exist: writing has to report that, not create it.
    EXPECT_FALSE(writeWaveFile(folder.path() / "no-such-folder" / "mix.wav", stereo(), error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

TEST(WaveFile, RefusesWhatItCannotReadWithTheReason) {
    const std::string good = encodeWave(stereo());
    struct Case {
        std::string bytes;
        const char* message;
    };
    std::string floats = good;
    floats[20] = 3;  // format 3: floating point samples
    std::string threeChannels = good;
    // Low byte of the little-endian channel count; the high byte is already 0.
    threeChannels[22] = 3;
    std::string cut = good.substr(0, 48);  // the data chunk says 12 bytes, 4 are there
    // The last case stops at byte 36, just before the data chunk's name.
    for (const Case& c :
         {Case{"RIFX", "not a wave file"}, Case{floats, "not 16-bit integer PCM"},
          Case{threeChannels, "one or two channels and a rate above 0 expected"},
          Case{cut, "chunk \"data\" runs past the end of the file"}, Case{good.substr(0, 36), "no samples"}}) {
        std::string error;
        EXPECT_FALSE(decodeWave(c.bytes, error));
        EXPECT_EQ(error, c.message);
    }
}

}  // namespace
}  // namespace qb
