// Draws the page's home-screen icons from the game's own sprites: the sword on a coin-coloured
// disc over the theme colour, as PNG files. `make_icons OUT_DIR SIZE...`
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "platform/render/DefaultSprites.h"
#include "platform/render/SpriteAtlas.h"

namespace {

struct Rgba {
    float r, g, b, a;
};

// Bilinear sample of a sprite at (u, v) in [0, 1], premultiplied by nothing: straight alpha.
Rgba sample(const qb::SpriteAtlas& atlas, const qb::SpriteInfo& s, float u, float v) {
    float x = u * static_cast<float>(s.width) - 0.5f, y = v * static_cast<float>(s.height) - 0.5f;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    Rgba out{0, 0, 0, 0};
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
            int px = std::clamp(x0 + dx, 0, s.width - 1), py = std::clamp(y0 + dy, 0, s.height - 1);
            float w = (dx ? fx : 1 - fx) * (dy ? fy : 1 - fy);
            const std::uint8_t* p =
                &atlas.pixels()[(static_cast<std::size_t>(s.y + py) * atlas.width() + s.x + px) * 4];
            float a = p[3] / 255.0f * w;
            out.r += p[0] / 255.0f * a;
            out.g += p[1] / 255.0f * a;
            out.b += p[2] / 255.0f * a;
            out.a += a;
        }
    if (out.a > 0) out.r /= out.a, out.g /= out.a, out.b /= out.a;
    return out;
}

// Draws a sprite tinted by `tint` into the square [x0, x1) of the picture.
void paint(std::vector<Rgba>& picture, int size, const qb::SpriteAtlas& atlas, const char* name, Rgba tint, float x0,
           float x1) {
    const qb::SpriteInfo& s = atlas.sprite(atlas.find(name));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = (static_cast<float>(x) + 0.5f - x0) / (x1 - x0),
                  v = (static_cast<float>(y) + 0.5f - x0) / (x1 - x0);
            if (u < 0 || u >= 1 || v < 0 || v >= 1) continue;
            Rgba c = sample(atlas, s, u, v);
            float a = c.a * tint.a;
            Rgba& d = picture[static_cast<std::size_t>(y) * size + x];
            d.r = c.r * tint.r * a + d.r * (1 - a);
            d.g = c.g * tint.g * a + d.g * (1 - a);
            d.b = c.b * tint.b * a + d.b * (1 - a);
        }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_icons OUT_DIR SIZE...\n");
        return 2;
    }
    qb::SpriteAtlas atlas;
    qb::DefaultSprites::addTo(atlas);
    for (const char* name : {"circle", "sword"})
        if (atlas.find(name) == qb::kNoSprite) {
            std::fprintf(stderr, "make_icons: no sprite %s\n", name);
            return 1;
        }
    for (int i = 2; i < argc; ++i) {
        int size = std::atoi(argv[i]);
        if (size < 16 || size > 1024) return 2;
        // The theme colour fills the square; the art stays inside the middle 80 % so a
        // launcher's round mask keeps it whole.
        std::vector<Rgba> picture(static_cast<std::size_t>(size) * size, Rgba{0.11f, 0.13f, 0.23f, 1});
        float s = static_cast<float>(size);
        paint(picture, size, atlas, "circle", {1.0f, 0.61f, 0.10f, 1}, s * 0.12f, s * 0.88f);
        paint(picture, size, atlas, "sword", {1, 1, 1, 1}, s * 0.25f, s * 0.75f);
        // Opaque, so written without an alpha channel: a quarter fewer bytes to compress.
        std::vector<std::uint8_t> rgb(picture.size() * 3);
        for (std::size_t p = 0; p < picture.size(); ++p) {
            rgb[p * 3 + 0] = static_cast<std::uint8_t>(std::lround(std::clamp(picture[p].r, 0.0f, 1.0f) * 255));
            rgb[p * 3 + 1] = static_cast<std::uint8_t>(std::lround(std::clamp(picture[p].g, 0.0f, 1.0f) * 255));
            rgb[p * 3 + 2] = static_cast<std::uint8_t>(std::lround(std::clamp(picture[p].b, 0.0f, 1.0f) * 255));
        }
        std::string file = std::string(argv[1]) + "/icon-" + std::to_string(size) + ".png";
        if (!stbi_write_png(file.c_str(), size, size, 3, rgb.data(), size * 3)) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
