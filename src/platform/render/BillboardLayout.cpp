#include "platform/render/BillboardLayout.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace qb {
namespace {

// Edges that merely touch do not overlap, so a place found just clear of one is free.
constexpr float kTouch = 1e-4f;
// A text's drawn size from its height: the font's glyphs are about this wide per character, and
// its digits and letters this tall, centred on the text's place.
constexpr float kTextWidthPerChar = 0.62f;
constexpr float kTextHalfHeight = 0.42f;
// Bars stacked over a cluster keep this share of a bar's height of ground between their frames,
// so each reads as a bar of its own.
constexpr float kBarGap = 0.3f;
// Where the eye must be before something counts as in front of it.
constexpr float kNearest = 1e-3f;

bool overlapsAcross(const BillboardLayout::ScreenBox& a, const BillboardLayout::ScreenBox& b) {
    return std::abs(a.x - b.x) < a.halfWidth + b.halfWidth - kTouch;
}

bool overlapsAt(const BillboardLayout::ScreenBox& a, float y, const BillboardLayout::ScreenBox& b) {
    return overlapsAcross(a, b) && std::abs(y - b.y) < a.halfHeight + b.halfHeight - kTouch;
}

// The screen place of a point and the screen units per world unit there (zero behind the eye).
BillboardLayout::ScreenBox project(const RenderView& view, Vec3 p, float& perWorld) {
    BillboardLayout::ScreenBox box;
    Vec4 clip = (view.projection * view.view).transform({p.x, p.y, p.z, 1});
    perWorld = 0;
    if (clip.w <= kNearest) return box;
    const Mat4& proj = view.projection;
    // Half screen heights on both axes: x is stretched by the screen's width over its height.
    float aspect = proj.m[0] != 0 ? proj.m[5] / proj.m[0] : 1;
    box.x = clip.x / clip.w * aspect;
    box.y = clip.y / clip.w;
    box.inFront = true;
    perWorld = proj.m[5] / clip.w;
    return box;
}

Vec3 cameraUp(const RenderView& view) {
    const Mat4& v = view.view;
    return {v.m[1], v.m[5], v.m[9]};
}

BillboardLayout::ScreenBox boxOf(const RenderView& view, const BillboardBar& bar, float& perWorld) {
    BillboardLayout::ScreenBox box = project(view, bar.position, perWorld);
    float pad = bar.size.y * BillboardBar::kFramePad;
    box.halfWidth = (bar.size.x * 0.5f + pad) * perWorld;
    box.halfHeight = (bar.size.y * 0.5f + pad) * perWorld;
    return box;
}

BillboardLayout::ScreenBox boxOf(const RenderView& view, const BillboardText& text, float& perWorld) {
    BillboardLayout::ScreenBox box = project(view, text.position, perWorld);
    box.halfWidth = 0.5f * kTextWidthPerChar * text.height * static_cast<float>(text.text.size()) * perWorld;
    box.halfHeight = kTextHalfHeight * text.height * perWorld;
    return box;
}

}  // namespace

BillboardLayout::ScreenBox BillboardLayout::screenBox(const RenderView& view, const BillboardBar& bar) {
    float perWorld = 0;
    return boxOf(view, bar, perWorld);
}

BillboardLayout::ScreenBox BillboardLayout::screenBox(const RenderView& view, const BillboardText& text) {
    float perWorld = 0;
    return boxOf(view, text, perWorld);
}

BillboardLayout::BillboardLayout() {
    items_.reserve(kCapacity);
    order_.reserve(kCapacity);
    placed_.reserve(2 * kCapacity);
    for (std::vector<Track>* tracks : {&barTracks_, &nextBarTracks_, &textTracks_, &nextTextTracks_})
        tracks->reserve(kCapacity);
}

void BillboardLayout::arrange(DrawList& list, double now) {
    float dt = started_ ? static_cast<float>(std::clamp(now - lastNow_, 0.0, 0.25)) : 0;
    started_ = true;
    lastNow_ = now;
    float slide = dt * kSlidePerSecond;
    placed_.clear();
    placeBars(list.editBars(), list.camera(), slide);
    placeTexts(list.editTexts(), list.camera(), slide);
}

float BillboardLayout::freeAbove(ScreenBox box, float y) const {
    // Each step is forced: everything between the old y and the new is covered by the one in the
    // way, so where it stops is the lowest free place. y only grows, so it stops.
    for (bool moved = true; moved;) {
        moved = false;
        for (const Placed& p : placed_)
            if (overlapsAt(box, y, p.box)) {
                y = p.box.y + p.box.halfHeight + box.halfHeight;
                moved = true;
            }
    }
    return y;
}

bool BillboardLayout::freeBelow(ScreenBox box, float& y) const {
    for (bool moved = true; moved;) {
        moved = false;
        for (const Placed& p : placed_)
            if (overlapsAt(box, y, p.box)) {
                if (p.bar) return false;
                y = p.box.y - p.box.halfHeight - box.halfHeight;
                moved = true;
            }
    }
    return true;
}

float BillboardLayout::slid(const std::vector<Track>& before, std::vector<Track>& after, const void* key, float target,
                            float slide, std::uint32_t rank) const {
    float offset = target;
    if (key)
        for (const Track& t : before)
            if (t.key == key) {
                offset = t.offset + std::clamp(target - t.offset, -slide, slide);
                break;
            }
    if (key && after.size() < after.capacity()) after.push_back({key, offset, rank});
    return offset;
}

void BillboardLayout::placeBars(std::span<BillboardBar> bars, const RenderView& view, float slide) {
    const std::size_t n = std::min(bars.size(), kCapacity);
    items_.clear();
    order_.clear();
    for (std::size_t i = 0; i < n; ++i) {
        Item item;
        item.box = boxOf(view, bars[i], item.perWorld);
        item.box.halfHeight += 0.5f * kBarGap * bars[i].size.y * item.perWorld;
        item.key = bars[i].key;
        items_.push_back(item);
        if (item.box.inFront && item.perWorld > 0) order_.push_back(static_cast<std::uint16_t>(i));
    }
    // From the bottom of the screen up; a tie (units stood on one spot) by the bar's own key, so
    // that the same bar stays below from frame to frame.
    std::sort(order_.begin(), order_.end(), [&](std::uint16_t a, std::uint16_t b) {
        const Item& ia = items_[a];
        const Item& ib = items_[b];
        if (ia.box.y != ib.box.y) return ia.box.y < ib.box.y;
        if (ia.key != ib.key) return std::less<const void*>{}(ia.key, ib.key);
        return a < b;
    });
    for (std::uint16_t i : order_) {
        Item& item = items_[i];
        item.place = freeAbove(item.box, item.box.y);
        ScreenBox placedBox = item.box;
        placedBox.y = item.place;
        placed_.push_back({placedBox, true});
    }
    nextBarTracks_.clear();
    const Vec3 up = cameraUp(view);
    for (std::uint16_t i : order_) {
        const Item& item = items_[i];
        float offset = slid(barTracks_, nextBarTracks_, item.key, item.place - item.box.y, slide, 0);
        if (offset != 0) bars[i].position = bars[i].position + up * (offset / item.perWorld);
    }
    std::swap(barTracks_, nextBarTracks_);
}

void BillboardLayout::placeTexts(std::span<BillboardText> texts, const RenderView& view, float slide) {
    const std::size_t n = std::min(texts.size(), kCapacity);
    items_.clear();
    order_.clear();
    for (std::size_t i = 0; i < n; ++i) {
        Item item;
        item.box = boxOf(view, texts[i], item.perWorld);
        item.key = texts[i].key;
        // A text keeps the rank it was first seen with: the older a text, the firmer its place.
        item.rank = nextRank_;
        bool known = false;
        if (item.key)
            for (const Track& t : textTracks_)
                if (t.key == item.key) {
                    item.rank = t.rank;
                    known = true;
                    break;
                }
        if (!known) ++nextRank_;
        items_.push_back(item);
        if (item.box.inFront && item.perWorld > 0) order_.push_back(static_cast<std::uint16_t>(i));
    }
    std::sort(order_.begin(), order_.end(), [&](std::uint16_t a, std::uint16_t b) {
        return items_[a].rank != items_[b].rank ? items_[a].rank < items_[b].rank : a < b;
    });
    for (std::uint16_t i : order_) {
        Item& item = items_[i];
        float up = freeAbove(item.box, item.box.y);
        float down = item.box.y;
        bool canDrop = freeBelow(item.box, down);
        item.place = canDrop && item.box.y - down < up - item.box.y ? down : up;
        ScreenBox placedBox = item.box;
        placedBox.y = item.place;
        placed_.push_back({placedBox, false});
    }
    nextTextTracks_.clear();
    const Vec3 up = cameraUp(view);
    for (std::uint16_t i : order_) {
        const Item& item = items_[i];
        float offset = slid(textTracks_, nextTextTracks_, item.key, item.place - item.box.y, slide, item.rank);
        if (offset != 0) texts[i].position = texts[i].position + up * (offset / item.perWorld);
    }
    std::swap(textTracks_, nextTextTracks_);
}

}  // namespace qb
