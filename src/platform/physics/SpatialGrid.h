#pragma once
// Broad phase: a uniform 3D grid wrapped onto a reused table, rebuilt each step without allocating
// once its buffers have grown. Items too large for the grid are paired by a plain scan.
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

private:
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

}  // namespace qb
