#pragma once
// Keeps the bars and floating texts over crowded units apart on screen, so that each can be read.
//
// Bars: from the bottom of the screen up (the nearest units first), each bar is lifted just clear
// of the bars already placed below it, so the bars of a cluster stack in the order their units
// stand. Texts: the oldest first, each takes the nearest free place above or below its own, clear
// of every bar and of the texts placed before it; a text never drops below a bar it meets, it
// climbs over it. Places are worked out afresh each frame from where the things stand; a place
// that jumps (units part or close up, a bar comes or goes) is slid to, so bars and texts move
// rather than jump, while one seen for the first time is put straight in its place.
//
// It moves the list's billboards in screen space only: each along the camera's up, by the distance
// that lifts it the wanted amount on screen at its depth. It allocates nothing after construction.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/render/DrawList.h"

namespace qb {

class BillboardLayout {
public:
    // Bars and texts of each kind that are arranged; any beyond are drawn where they are.
    static constexpr std::size_t kCapacity = 256;
    // How fast a bar or text slides to a changed place, in half screen heights per second: a
    // bar's height in about a tenth of a second. Slower changes (units walking side by side) are
    // followed exactly, so a moving stack keeps its gaps.
    static constexpr float kSlidePerSecond = 0.3f;

    // Where a billboard is on the screen of `view`, in half screen heights from the centre, x to
    // the right and y up; the extents are half the drawn size, a bar's dark frame included.
    struct ScreenBox {
        float x = 0, y = 0;
        float halfWidth = 0, halfHeight = 0;
        bool inFront = false;  // false: at or behind the eye, not on screen
    };
    static ScreenBox screenBox(const RenderView& view, const BillboardBar& bar);
    static ScreenBox screenBox(const RenderView& view, const BillboardText& text);

    BillboardLayout();

    // Moves the bars and texts of `list`, whose camera is set; `now` is the time in seconds
    // (unscaled) and paces the slides: a list built again at the same time is arranged the same.
    void arrange(DrawList& list, double now);

private:
    struct Item {
        ScreenBox box;
        float place = 0;     // the wanted y on screen
        float perWorld = 0;  // screen units per world unit at the item's depth
        std::uint32_t rank = 0;
        const void* key = nullptr;
    };
    struct Placed {
        ScreenBox box;
        bool bar = false;
    };
    struct Track {
        const void* key = nullptr;
        float offset = 0;  // screen units above where the item stands
        std::uint32_t rank = 0;
    };

    void placeBars(std::span<BillboardBar> bars, const RenderView& view, float slide);
    void placeTexts(std::span<BillboardText> texts, const RenderView& view, float slide);
    // The lowest y at or above `y` where `box` overlaps nothing placed.
    float freeAbove(ScreenBox box, float y) const;
    // The highest y at or below `y` where `box` overlaps nothing placed; false when a bar is in
    // the way first.
    bool freeBelow(ScreenBox box, float& y) const;
    // The offset moved from the one `key` had last frame towards `target` by at most `slide`
    // (`target` itself for a key not seen then), recorded for the next frame with its rank.
    float slid(const std::vector<Track>& before, std::vector<Track>& after, const void* key, float target, float slide,
               std::uint32_t rank) const;

    std::vector<Item> items_;
    std::vector<std::uint16_t> order_;
    std::vector<Placed> placed_;
    std::vector<Track> barTracks_, nextBarTracks_;
    std::vector<Track> textTracks_, nextTextTracks_;
    std::uint32_t nextRank_ = 0;
    double lastNow_ = 0;
    bool started_ = false;
};

}  // namespace qb
