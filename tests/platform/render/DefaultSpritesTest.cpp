#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/render/DefaultSprites.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/SpriteAtlas.h"

namespace qb {
namespace {

// As the game makes it at start: the baked font, then the default sprites.
const SpriteAtlas& atlas() {
    static const SpriteAtlas painted = [] {
        SpriteAtlas a;
        a.addFont(*GlyphAtlas::fromFile(QB_ASSETS_DIR "/fonts/DejaVuSans-Bold.ttf"));
        DefaultSprites::addTo(a);
        return a;
    }();
    return painted;
}

// FNV-1a over the sprite's RGBA rows.
std::uint64_t hashOf(const SpriteInfo& s) {
    std::uint64_t h = 14695981039346656037ull;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width * 4; ++x) {
            h ^= atlas().pixels()[(static_cast<std::size_t>(s.y + y) * atlas().width() + s.x) * 4 + x];
            h *= 1099511628211ull;
        }
    return h;
}

struct SpriteCase {
    const char* name;
    std::uint64_t hash;
};
void PrintTo(const SpriteCase& c, std::ostream* os) { *os << c.name; }

class AtlasPixels : public testing::TestWithParam<SpriteCase> {};

// Every screen's text and icons, and the web app's home-screen icons, are these pixels: making
// them faster must not move one byte. The hashes are of the sprites as first drawn and baked.
TEST_P(AtlasPixels, StayByteForByteAsDrawnBefore) {
    SpriteId id = atlas().find(GetParam().name);
    ASSERT_NE(id, kNoSprite);
    EXPECT_EQ(hashOf(atlas().sprite(id)), GetParam().hash) << std::hex << hashOf(atlas().sprite(id));
}

INSTANTIATE_TEST_SUITE_P(
    All, AtlasPixels,
    testing::Values(SpriteCase{"font", 0xf1606f128cfe8e77ull}, SpriteCase{"panel", 0x7f74303ae208f975ull},
                    SpriteCase{"button", 0xd3c71a0916a78775ull}, SpriteCase{"circle", 0x1bb692286c8c7735ull},
                    SpriteCase{"ring", 0xe0bf032dcd816b95ull}, SpriteCase{"shadow", 0xdb45181ebae969a5ull},
                    SpriteCase{"coin", 0x66f6488b3b3c2ef5ull}, SpriteCase{"star", 0x3f888edf6bc445deull},
                    SpriteCase{"heart", 0x52a2481584492e1dull}, SpriteCase{"sword", 0x67ffb11bac4a76afull},
                    SpriteCase{"boot", 0x0e9ab7fc67c06698ull}, SpriteCase{"video", 0x1556096fc66825c5ull},
                    SpriteCase{"play", 0xaf4cd11abb17bed5ull}, SpriteCase{"sound_on", 0x36c9e9fe3309ef75ull},
                    SpriteCase{"sound_off", 0x8760d20aa83b3575ull}, SpriteCase{"close", 0xa74c32a3d4cc0dd5ull},
                    SpriteCase{"check", 0x155a7ab091764d3eull}, SpriteCase{"gear", 0x1b92fbcd606a4955ull}),
    [](const testing::TestParamInfo<SpriteCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qb
