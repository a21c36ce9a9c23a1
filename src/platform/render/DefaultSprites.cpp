/*
 * Paints the interface sprites from distance functions and hands them to an atlas, and scatters
 * stars into a separate texture. A shape's function is below zero inside it, so the smaller of two
 * joins them, subtracting a number grows the shape and adding one shrinks it. Each sprite has a
 * painter of its own, where later fills lie over earlier ones and an erase must follow the fills
 * it cuts. The shared outlines are globals built at start-up, so addTo must not run from another
 * source file's static initialisation.
 */
#include "platform/render/DefaultSprites.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/render/SpriteAtlas.h"
#include "platform/render/SpritePainter.h"

namespace qb {
namespace {

using P = SpritePainter;
using Box = SpritePainter::Box;
constexpr Color kWhite{1, 1, 1, 1};

// The pixel buffer, four bytes to a pixel, is freed when this returns, so the span given to the
// atlas is good only for the length of the add call.
void put(SpriteAtlas& atlas, const char* name, const SpritePainter& p, int border = 0) {
    std::size_t bytes = static_cast<std::size_t>(p.width()) * static_cast<std::size_t>(p.height()) * 4;
    std::unique_ptr<std::uint8_t[]> rgba(new std::uint8_t[bytes]);
    p.writeRgba(rgba.get());
    atlas.add(name, p.width(), p.height(), {rgba.get(), bytes}, border);
}

// The polygons, made once: a list built inside a shape would be built again for every pixel.
const std::vector<Vec2> kHeartPoint{{16.5f, 46}, {79.5f, 46}, {48, 80}};
const std::vector<Vec2> kSpeaker{{16, 38}, {32, 38}, {52, 20}, {52, 76}, {32, 58}, {16, 58}};
const std::vector<Vec2> kBlade{{70, 14}, {82, 14}, {82, 26}, {36, 72}, {24, 60}};
const std::vector<Vec2> kBoot{{30, 12}, {58, 12}, {58, 54}, {82, 62}, {84, 80}, {18, 80}, {22, 60}, {30, 54}};
const std::vector<Vec2> kLens{{66, 48}, {88, 30}, {88, 66}};
const std::vector<Vec2> kVideoArrow{{32, 36}, {52, 48}, {32, 60}};
const std::vector<Vec2> kPlayArrow{{30, 18}, {80, 48}, {30, 78}};

// A cog of eight square teeth round a wheel: the settings sign.
std::vector<Vec2> gearOutline() {
    // Each tooth gives four points in angular order, so the outline closes without crossing
    // itself. Teeth are 2 pi / 8 = 0.785 apart and 0.60 wide at radius 30, which leaves a gap of
    // about 0.185 between neighbours; a half width over 0.39 would make them overlap. The tips
    // narrow to 0.38 at radius 42.
    std::vector<Vec2> pts;
    constexpr int kTeeth = 8;
    for (int i = 0; i < kTeeth; ++i) {
        float a = static_cast<float>(i) * 2 * kPi / kTeeth;
        const float base[2] = {a - 0.30f, a + 0.30f}, tip[2] = {a - 0.19f, a + 0.19f};
        pts.push_back({48 + 30 * std::cos(base[0]), 48 + 30 * std::sin(base[0])});
        pts.push_back({48 + 42 * std::cos(tip[0]), 48 + 42 * std::sin(tip[0])});
        pts.push_back({48 + 42 * std::cos(tip[1]), 48 + 42 * std::sin(tip[1])});
        pts.push_back({48 + 30 * std::cos(base[1]), 48 + 30 * std::sin(base[1])});
    }
    return pts;
}

// Ten points 36 degrees apart, outer and inner in turn. The first is at -90 degrees, which is
// straight up because y counts down here: centre (48, 52) with outer radius 44 puts it at (48, 8).
// The two lowest points reach only y = 87.6, so a centre of 52 rather than 48 keeps the star in
// the middle of its 96 pixels.
std::vector<Vec2> star(Vec2 c, float outer, float inner) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 10; ++i) {
        float a = -kPi / 2 + static_cast<float>(i) * kPi / 5;
        float r = i % 2 == 0 ? outer : inner;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return pts;
}

// Two round lobes joined with a triangle whose top corners, at x = 16.5 and 79.5, lie close to the
// lobes' outer edges, so the sides run on without a notch. Move the circles and kHeartPoint
// together.
float heart(Vec2 p) {
    float lobes = std::min(P::circle(p, {33, 36}, 19), P::circle(p, {63, 36}, 19));
    float point = P::polygon(p, kHeartPoint);
    return std::min(lobes, point);
}

// Built from kHeartPoint, so it must stay below it: globals in one source file are initialised in
// the order they are written. It repeats the circles of heart() and has to change with them.
const Box kHeartBox = Box::around({33, 36}, 19).joined(Box::around({63, 36}, 19)).joined(Box::of(kHeartPoint));

float speaker(Vec2 p) { return P::polygon(p, kSpeaker); }

}  // namespace

// The box given with each shape is its bounds, including whatever the shape is grown by; change
// the two together, or part of the shape may fall outside its box.
void DefaultSprites::addTo(SpriteAtlas& atlas) {
    {
        P p(96, 96);
        p.fill(Box::around({48, 48}, {46, 46}), kWhite, [](Vec2 q) {
            return P::roundedBox(q, {48, 48}, {46, 46}, 30);
        });
        // The border has to hold the whole rounded corner. The box starts at 2 and its radius is
        // 30, so the curve ends at 32, inside the border of 40, and only the straight middle 16
        // pixels are stretched.
        put(atlas, "panel", p, 40);
    }
    {
        // A lighter face over a darker lip reads as a pressable button once tinted.
        P p(96, 96);
        p.fill(Box::around({48, 48}, {46, 46}), {0.72f, 0.72f, 0.76f, 1}, [](Vec2 q) {
            return P::roundedBox(q, {48, 48}, {46, 46}, 26);
        });
        // The face ends at y = 86 and the shape under it at 94, so 8 pixels of the darker colour
        // show along the bottom, while both begin at y = 2 on top.
        p.fill(Box::around({48, 44}, {46, 42}), kWhite, [](Vec2 q) {
            return P::roundedBox(q, {48, 44}, {46, 42}, 26);
        });
        put(atlas, "button", p, 40);
    }
    {
        P p(128, 128);
        p.fill(Box::around({64, 64}, 62), kWhite, [](Vec2 q) { return P::circle(q, {64, 64}, 62); });
        put(atlas, "circle", p);
    }
    {
        P p(128, 128);
        // The absolute distance from a circle of radius 54, less 9, is a band from radius 45 to
        // 63, hence the box of 63.
        p.fill(Box::around({64, 64}, 63), kWhite, [](Vec2 q) { return std::fabs(P::circle(q, {64, 64}, 54)) - 9; });
        put(atlas, "ring", p);
    }
    {
        P p(64, 64);
        p.fillSoft(Box::around({32, 32}, 31), {0, 0, 0, 1}, 26, [](Vec2 q) { return P::circle(q, {32, 32}, 31); });
        put(atlas, "shadow", p);
    }
    {
        P p(96, 96);
        p.fill(Box::around({48, 48}, 45), {0.80f, 0.50f, 0.10f, 1}, [](Vec2 q) { return P::circle(q, {48, 48}, 45); });
        // Both discs touch y = 3 at the top, but this one ends at 87 and the one below it at 93,
        // so the rim looks thicker underneath.
        p.fill(Box::around({48, 45}, 42), {1.0f, 0.78f, 0.22f, 1}, [](Vec2 q) { return P::circle(q, {48, 45}, 42); });
        p.fill(Box::around({48, 45}, 32.5f), {0.88f, 0.58f, 0.12f, 1}, [](Vec2 q) {
            return std::fabs(P::circle(q, {48, 45}, 30)) - 2.5f;
        });
        p.fill(Box::around({48, 45}, {6, 16}), {0.88f, 0.58f, 0.12f, 1}, [](Vec2 q) {
            return P::roundedBox(q, {48, 45}, {6, 16}, 4);
        });
        // The last argument of segment is the full width of the stroke, so its box grows by half
        // of it, here 2.5 for 5.
        p.fill(Box::of({{26, 30}, {34, 22}}).grown(2.5f), {1, 0.95f, 0.7f, 0.9f}, [](Vec2 q) {
            return P::segment(q, {26, 30}, {34, 22}, 5);
        });
        put(atlas, "coin", p);
    }
    {
        P p(96, 96);
        auto outer = star({48, 52}, 44, 20), inner = star({48, 52}, 37, 16.5f);
        p.fill(Box::of(outer).grown(1), {0.90f, 0.55f, 0.08f, 1}, [&](Vec2 q) { return P::polygon(q, outer) - 1; });
        p.fill(Box::of(inner), {1.0f, 0.84f, 0.25f, 1}, [&](Vec2 q) { return P::polygon(q, inner); });
        put(atlas, "star", p);
    }
    {
        P p(96, 96);
        // Grown by 2 here and shrunk by 2 in the next fill, the same shape leaves a dark outline
        // about 4 pixels wide.
        p.fill(kHeartBox.grown(2), {0.75f, 0.15f, 0.22f, 1}, [](Vec2 q) { return heart(q) - 2; });
        p.fill(kHeartBox, {0.96f, 0.33f, 0.40f, 1}, [](Vec2 q) { return heart(q) + 2; });
        p.fill(Box::around({30, 33}, 6), {1, 0.75f, 0.78f, 0.9f}, [](Vec2 q) { return P::circle(q, {30, 33}, 6); });
        put(atlas, "heart", p);
    }
    {
        P p(96, 96);
        p.fill(Box::of(kBlade), {0.86f, 0.90f, 0.95f, 1}, [](Vec2 q) { return P::polygon(q, kBlade); });
        // The guard crosses the blade's lower end at a right angle and is painted over it; the
        // grip then starts near the guard's middle and covers that in turn.
        p.fill(Box::of({{18, 52}, {44, 78}}).grown(4.5f), {0.95f, 0.72f, 0.22f, 1}, [](Vec2 q) {
            return P::segment(q, {18, 52}, {44, 78}, 9);
        });
        p.fill(Box::of({{30, 66}, {14, 82}}).grown(4.5f), {0.55f, 0.33f, 0.18f, 1}, [](Vec2 q) {
            return P::segment(q, {30, 66}, {14, 82}, 9);
        });
        put(atlas, "sword", p);
    }
    {
        P p(96, 96);
        p.fill(Box::of(kBoot).grown(3), {0.58f, 0.36f, 0.20f, 1}, [](Vec2 q) { return P::polygon(q, kBoot) - 3; });
        p.fill(Box::around({50, 82}, {34, 5}), {0.35f, 0.22f, 0.14f, 1}, [](Vec2 q) {
            return P::roundedBox(q, {50, 82}, {34, 5}, 4);
        });
        p.fill(Box::around({44, 20}, {17, 5}), {0.75f, 0.52f, 0.30f, 1}, [](Vec2 q) {
            return P::roundedBox(q, {44, 20}, {17, 5}, 3);
        });
        put(atlas, "boot", p);
    }
    {
        P p(96, 96);
        p.fill(Box::around({40, 48}, {28, 22}), kWhite, [](Vec2 q) { return P::roundedBox(q, {40, 48}, {28, 22}, 8); });
        // Grown by 2, the lens reaches left to about x = 64, inside the body that ends at 68, so
        // the two join without a gap.
        p.fill(Box::of(kLens).grown(2), kWhite, [](Vec2 q) { return P::polygon(q, kLens) - 2; });
        // The arrow is cut out rather than painted, so what lies behind the icon shows through it
        // whatever the tint.
        p.erase(Box::of(kVideoArrow), [](Vec2 q) { return P::polygon(q, kVideoArrow); });
        put(atlas, "video", p);
    }
    {
        P p(96, 96);
        p.fill(Box::of(kPlayArrow).grown(3), kWhite, [](Vec2 q) { return P::polygon(q, kPlayArrow) - 3; });
        put(atlas, "play", p);
    }
    {
        P p(96, 96);
        p.fill(Box::of(kSpeaker).grown(2), kWhite, [](Vec2 q) { return speaker(q) - 2; });
        // Arcs right of the speaker: the right part of each ring's box.
        auto wave = [](Vec2 q, float r) { return q.x < 56 ? 1e3f : std::fabs(P::circle(q, {50, 48}, r)) - 3.5f; };
        // The left edge is the same 56 at which wave() cuts the ring off by returning a large
        // distance. For r = 16 the box runs from x = 56 to 50 + 16 + 3.5 = 69.5 and from y = 28.5
        // to 67.5.
        auto waveBox = [](float r) { return Box{56, 48 - r - 3.5f, 50 + r + 3.5f, 48 + r + 3.5f}; };
        p.fill(waveBox(16), kWhite, [&](Vec2 q) { return wave(q, 16); });
        p.fill(waveBox(30), kWhite, [&](Vec2 q) { return wave(q, 30); });
        put(atlas, "sound_on", p);
    }
    {
        P p(96, 96);
        p.fill(Box::of(kSpeaker).grown(2), kWhite, [](Vec2 q) { return speaker(q) - 2; });
        // One stroke's ends are enough for the box, since the crossing stroke spans the same x and
        // y ranges.
        p.fill(Box::of({{62, 36}, {84, 60}}).grown(3.5f), kWhite, [](Vec2 q) {
            return std::min(P::segment(q, {62, 36}, {84, 60}, 7), P::segment(q, {84, 36}, {62, 60}, 7));
        });
        put(atlas, "sound_off", p);
    }
    {
        P p(96, 96);
        p.fill(Box::of({{24, 24}, {72, 72}}).grown(7), kWhite, [](Vec2 q) {
            return std::min(P::segment(q, {24, 24}, {72, 72}, 14), P::segment(q, {72, 24}, {24, 72}, 14));
        });
        put(atlas, "close", p);
    }
    {
        P p(96, 96);
        p.fill(Box::of({{18, 50}, {40, 72}, {80, 26}}).grown(7), kWhite, [](Vec2 q) {
            return std::min(P::segment(q, {18, 50}, {40, 72}, 14), P::segment(q, {40, 72}, {80, 26}, 14));
        });
        put(atlas, "check", p);
    }
    {
        P p(96, 96);
        const std::vector<Vec2> gear = gearOutline();
        p.fill(Box::of(gear).grown(1), kWhite, [&](Vec2 q) { return P::polygon(q, gear) - 1; });
        // Must come after the fill, which covers the middle of the wheel as well.
        p.erase(Box::around({48, 48}, 13), [](Vec2 q) { return P::circle(q, {48, 48}, 13); });
        put(atlas, "gear", p);
    }
}

}  // namespace qb

namespace qb {

// The same size gives the same bytes. A size of 12 or less yields no stars, as 12 * 12 / 160
// rounds down to 0; 256 yields 409.
std::vector<std::uint8_t> DefaultSprites::starField(int size) {
    std::vector<std::uint8_t> rgba(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0);
    // A fixed scatter from a small integer hash, so every run draws the same sky.
    uint32_t state = 0x9e3779b9u;
    // A xorshift generator: a nonzero state never becomes zero, while a zero seed would return
    // zero for ever. The order of the draws below is part of the picture, so an added or moved
    // call changes the whole sky.
    auto next = [&state]() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    int stars = size * size / 160;
    for (int i = 0; i < stars; ++i) {
        int cx = static_cast<int>(next() % static_cast<uint32_t>(size));
        int cy = static_cast<int>(next() % static_cast<uint32_t>(size));
        // About one star in five is the larger kind.
        int radius = next() % 5 == 0 ? 2 : 1;
        // The sum runs from 140 to 255, so it always fits in a byte.
        auto brightness = static_cast<std::uint8_t>(140 + next() % 116);
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                // Drops the corners of the square, which leaves 5 pixels for radius 1 and 13 for
                // radius 2.
                if (dx * dx + dy * dy > radius * radius) continue;
                // Wrapped, so stars on an edge continue on the opposite one.
                int x = (cx + dx + size) % size, y = (cy + dy + size) % size;
                std::uint8_t* p =
                    &rgba[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
                p[0] = p[1] = p[2] = 255;
                // The centre gets the full brightness and the rest half, such as 200 and 100.
                // Taking the maximum keeps a later star's dim edge from darkening a bright centre
                // already there.
                p[3] = std::max(p[3], dx == 0 && dy == 0 ? brightness : static_cast<std::uint8_t>(brightness / 2));
            }
    }
    return rgba;
}

}  // namespace qb
