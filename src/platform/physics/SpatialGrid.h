#pragma once
// Broad phase: a uniform 3D grid wrapped onto a reused table, rebuilt each step without allocating
// once its buffers have grown. Items too large for the grid are paired by a plain scan.
#include <bit>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/physics/WorldShape.h"

namespace qb {

class SpatialGrid {
public:
    // Cells are `cellSize` wide in x and z and four times that in y: worlds are mostly flat, and
    // fewer cells per item means fewer repeated visits of the same pair.
    explicit SpatialGrid(float cellSize);

    // Rebuilds from `items` (ids in ascending order) whose bounds are `boundsById[id]` and whose
    // layer bit (1 << layer) is `layerBitById[id]`.
    void build(std::span<const uint32_t> items, std::span<const Aabb> boundsById,
               std::span<const uint32_t> layerBitById);

    // Room for building from `items` items (ids below that) without allocating, at a few cells
    // each.
    void reserve(size_t items);

    // Replaces `out` with each built item j > i (every j != i unless `laterOnly`) on a layer in
    // `layerMask` whose bounds touch those of item i, each once, in no particular order. Reuses
    // `out`'s storage.
    void partners(uint32_t i, uint32_t layerMask, std::vector<uint32_t>& out, bool laterOnly = true) const;

    // The built items in an order where neighbours in space are near each other: querying them in
    // this order keeps the table in cache.
    std::span<const uint32_t> spatialOrder() const { return order_; }

    // Calls fn(a, b) once for every pair of built items a != b whose bounds touch and whose layers
    // collide (bit m of layerMasks[l] set when layer l collides with layer m; the matrix is
    // symmetric), either way round, in no particular order. One pass over the table, each bucket's
    // entries against each other, instead of a query per item.
    template <class Fn>
    void forEachPair(const uint32_t (&layerMasks)[32], Fn&& fn) const;

private:
    struct Entry;
    static bool touches(const Aabb& a, const Aabb& b) {
        return (a.min.x <= b.max.x) & (b.min.x <= a.max.x) & (a.min.y <= b.max.y) & (b.min.y <= a.max.y) &
               (a.min.z <= b.max.z) & (b.min.z <= a.max.z);
    }
    // Two entries of one bucket stand for a pair to report: the same cell, the first cell the two
    // share (on every axis, either item's range begins there), bounds touching.
    static bool reportHere(const Entry& a, const Entry& b);
    struct CellRange {
        int32_t lo[3];
        int32_t hi[3];
    };
    struct Entry {
        uint64_t cell;  // packed cell coordinates, plus in kFirstBits which axes start here
        Aabb bounds;    // a copy, so the scan reads memory in order
        uint32_t id;
        uint32_t layerBit;
    };
    static constexpr uint64_t kCellBits = (uint64_t{1} << 60) - 1;
    static constexpr uint64_t kFirstBits = uint64_t{7} << 60;
    uint32_t bucketOf(int32_t x, int32_t y, int32_t z) const;
    static uint64_t packCell(int32_t x, int32_t y, int32_t z);
    // kFirstBits flags: bit k set when the cell is the item's lowest cell along axis k.
    static uint64_t firstFlags(const CellRange& r, int32_t x, int32_t y, int32_t z) {
        return uint64_t{r.lo[0] == x} << 60 | uint64_t{r.lo[1] == y} << 61 | uint64_t{r.lo[2] == z} << 62;
    }

    float inverseCell_;
    float inverseCellHeight_;
    std::span<const uint32_t> items_;
    std::span<const Aabb> bounds_;
    std::span<const uint32_t> layerBits_;
    std::vector<CellRange> ranges_;  // by id
    std::vector<uint8_t> large_;     // by id
    std::vector<uint32_t> largeItems_;
    std::vector<uint32_t> order_;
    std::vector<uint32_t> fillOrder_;  // items by (layer, id)
    uint32_t layerStart_[33] = {};
    std::vector<uint32_t> bucketStart_;  // prefix sums, one past the table size
    std::vector<Entry> entries_;
    // Cells wrap onto the table by their low coordinate bits, x fastest, so nearby cells share
    // cache lines; cells that wrap onto one bucket are told apart by their packed coordinates.
    uint32_t xMask_ = 0, zMask_ = 0, yMask_ = 0;
    uint32_t zShift_ = 0, yShift_ = 0;
};

inline bool SpatialGrid::reportHere(const Entry& a, const Entry& b) {
    return (((a.cell ^ b.cell) & kCellBits) == 0) & (((a.cell | b.cell) & kFirstBits) == kFirstBits) &
           touches(a.bounds, b.bounds);
}

template <class Fn>
void SpatialGrid::forEachPair(const uint32_t (&layerMasks)[32], Fn&& fn) const {
    const Entry* entries = entries_.data();
    const size_t buckets = bucketStart_.empty() ? 0 : bucketStart_.size() - 1;
    for (size_t bucket = 0; bucket < buckets; ++bucket) {
        const Entry* const end = entries + bucketStart_[bucket + 1];
        const Entry* a = entries + bucketStart_[bucket];
        if (end - a < 2) continue;
        // A bucket holds one run per layer, lowest layer first: runs of layers that do not collide
        // are skipped whole.
        while (a != end) {
            const uint32_t layerA = a->layerBit;
            const Entry* runA = a;
            while (runA != end && runA->layerBit == layerA) ++runA;
            const uint32_t mask = layerMasks[std::countr_zero(layerA)];
            if (mask & layerA)
                for (const Entry* e = a; e != runA; ++e)
                    for (const Entry* f = e + 1; f != runA; ++f)
                        if (reportHere(*e, *f)) fn(e->id, f->id);
            for (const Entry* b = runA; b != end;) {
                const uint32_t layerB = b->layerBit;
                const Entry* runB = b;
                while (runB != end && runB->layerBit == layerB) ++runB;
                if (mask & layerB)
                    for (const Entry* e = a; e != runA; ++e)
                        for (const Entry* f = b; f != runB; ++f)
                            if (reportHere(*e, *f)) fn(e->id, f->id);
                b = runB;
            }
            a = runA;
        }
    }
    // Items too large for the table: each against every item, a pair of two large items once.
    for (uint32_t i : largeItems_) {
        const Aabb bi = bounds_[i];
        const uint32_t mask = layerMasks[std::countr_zero(layerBits_[i])];
        for (uint32_t j : items_)
            if (j != i && !(large_[j] && j < i) && (layerBits_[j] & mask) && touches(bi, bounds_[j])) fn(i, j);
    }
}

}  // namespace qb
