#include "platform/physics/SpatialGrid.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>

namespace qb {
namespace {

// Past this many cells an item is cheaper to pair by scanning than to spread over the table.
constexpr int64_t kMaxCellsPerItem = 64;
// Keeps far-away or non-finite coordinates inside the 20 bits per axis of a packed cell.
constexpr float kCellLimit = 5.0e5f;

// First element of [begin, end) for which `before` is false, `before` being true for a prefix.
// Branch-free halving: the comparisons are coin flips the predictor cannot learn.
template <class T, class Pred>
const T* partitionPoint(const T* begin, const T* end, Pred before) {
    size_t n = static_cast<size_t>(end - begin);
    if (n == 0) return begin;
    while (n > 1) {
        size_t half = n / 2;
        begin = before(begin[half - 1]) ? begin + half : begin;
        n -= half;
    }
    return before(*begin) ? begin + 1 : begin;
}

int32_t cellIndex(float v, float inverseCell, float shift = 0.0f) {
    float c = std::floor(v * inverseCell + shift);
    if (!(c > -kCellLimit)) c = -kCellLimit;
    if (!(c < kCellLimit)) c = kCellLimit;
    return static_cast<int32_t>(c);
}

}  // namespace

SpatialGrid::SpatialGrid(float cellSize)
    : inverseCell_(cellSize > 0 ? 1.0f / cellSize : 1.0f), inverseCellHeight_(inverseCell_ * 0.25f) {}

uint32_t SpatialGrid::bucketOf(int32_t x, int32_t y, int32_t z) const {
    return (static_cast<uint32_t>(y) & yMask_) << yShift_ | (static_cast<uint32_t>(z) & zMask_) << zShift_ |
           (static_cast<uint32_t>(x) & xMask_);
}

uint64_t SpatialGrid::packCell(int32_t x, int32_t y, int32_t z) {
    // Cell indices stay within +-kCellLimit < 2^19, so 20 bits per axis hold them.
    constexpr int32_t bias = 1 << 19;
    return uint64_t(uint32_t(x + bias)) << 40 | uint64_t(uint32_t(y + bias)) << 20 | uint64_t(uint32_t(z + bias));
}

void SpatialGrid::reserve(size_t items) {
    // Cells an item covers, commonly: a volume is about a cell wide.
    constexpr size_t kCellsWarm = 8;
    const size_t entries = items * kCellsWarm;
    ranges_.reserve(items);
    large_.reserve(items);
    largeItems_.reserve(items);
    order_.reserve(items);
    fillOrder_.reserve(items);
    entries_.reserve(entries);
    size_t table = size_t{1} << 8;
    while (table < entries * 2) table <<= 1;
    bucketStart_.reserve(table + 1);
}

void SpatialGrid::build(std::span<const uint32_t> items, std::span<const Aabb> boundsById,
                        std::span<const uint32_t> layerBitById) {
    items_ = items;
    bounds_ = boundsById;
    layerBits_ = layerBitById;
    ranges_.resize(boundsById.size());
    large_.assign(boundsById.size(), 0);
    largeItems_.clear();

    size_t entryCount = 0;
    // The span of the cells in use, in x and z: a world that fits in a small table gets one, with
    // no two of its cells on one bucket.
    int32_t lowX = INT32_MAX, highX = INT32_MIN, lowZ = INT32_MAX, highZ = INT32_MIN;
    for (uint32_t id : items) {
        const Aabb& b = boundsById[id];
        CellRange& r = ranges_[id];
        r.lo[0] = cellIndex(b.min.x, inverseCell_), r.hi[0] = cellIndex(b.max.x, inverseCell_);
        // Ground level sits mid-cell rather than on a cell border.
        r.lo[1] = cellIndex(b.min.y, inverseCellHeight_, 0.5f), r.hi[1] = cellIndex(b.max.y, inverseCellHeight_, 0.5f);
        r.lo[2] = cellIndex(b.min.z, inverseCell_), r.hi[2] = cellIndex(b.max.z, inverseCell_);
        int64_t cells = 1;
        for (int k = 0; k < 3; ++k) cells *= int64_t{r.hi[k]} - r.lo[k] + 1;
        if (cells > kMaxCellsPerItem) {
            large_[id] = 1;
            largeItems_.push_back(id);
        } else {
            entryCount += static_cast<size_t>(cells);
            lowX = std::min(lowX, r.lo[0]), highX = std::max(highX, r.hi[0]);
            lowZ = std::min(lowZ, r.lo[2]), highZ = std::max(highZ, r.hi[2]);
        }
    }

    // Table of 2^bits buckets: 2 bits of y (worlds are flat), the rest split between x and z;
    // at least twice as many buckets as entries, unless the cells in use fit in fewer.
    uint32_t bits = 8;
    while ((size_t{1} << bits) < entryCount * 2) ++bits;
    uint32_t xBits = (bits - 2) / 2, zBits = bits - 2 - xBits;
    auto bitsFor = [](int32_t low, int32_t high) {
        const int64_t span = low <= high ? int64_t{high} - low + 1 : 1;
        uint32_t b = 0;
        while ((int64_t{1} << b) < span) ++b;
        return b;
    };
    const uint32_t spanX = bitsFor(lowX, highX), spanZ = bitsFor(lowZ, highZ);
    if (spanX + spanZ + 2 < bits) xBits = spanX, zBits = spanZ, bits = spanX + spanZ + 2;
    uint32_t tableSize = 1u << bits;
    xMask_ = (1u << xBits) - 1, zMask_ = (1u << zBits) - 1, yMask_ = 3;
    zShift_ = xBits, yShift_ = xBits + zBits;
    bucketStart_.assign(tableSize + 1, 0);
    entries_.resize(entryCount);

    // Counting sort into buckets: count, prefix-sum, fill. Entries stay in ascending id order.
    auto forEachCell = [&](uint32_t id, auto&& fn) {
        const CellRange& r = ranges_[id];
        for (int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
            for (int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
                for (int32_t z = r.lo[2]; z <= r.hi[2]; ++z) fn(x, y, z);
    };
    for (uint32_t id : items)
        if (!large_[id])
            forEachCell(id, [&](int32_t x, int32_t y, int32_t z) { ++bucketStart_[bucketOf(x, y, z) + 1]; });
    for (uint32_t b = 0; b < tableSize; ++b) bucketStart_[b + 1] += bucketStart_[b];
    // Fill by (layer, id) so each bucket holds one ascending-id run per layer, and a query skips
    // whole layers its mask excludes.
    std::fill(std::begin(layerStart_), std::end(layerStart_), 0u);
    for (uint32_t id : items) ++layerStart_[std::countr_zero(layerBitById[id]) + 1];
    for (int l = 0; l < 32; ++l) layerStart_[l + 1] += layerStart_[l];
    fillOrder_.resize(items.size());
    for (uint32_t id : items) fillOrder_[layerStart_[std::countr_zero(layerBitById[id])]++] = id;
    for (uint32_t id : fillOrder_) {
        if (large_[id]) continue;
        forEachCell(id, [&](int32_t x, int32_t y, int32_t z) {
            uint32_t& cursor = bucketStart_[bucketOf(x, y, z)];
            entries_[cursor++] =
                Entry{packCell(x, y, z) | firstFlags(ranges_[id], x, y, z), boundsById[id], id, layerBitById[id]};
        });
    }
    // Each start now sits where the next bucket begins; shift back by one bucket.
    for (uint32_t b = tableSize; b > 0; --b) bucketStart_[b] = bucketStart_[b - 1];
    bucketStart_[0] = 0;

    // An item's entry in its lowest cell stands for the item in table order.
    order_.clear();
    for (const Entry& e : entries_)
        if ((e.cell & kFirstBits) == kFirstBits) order_.push_back(e.id);
    order_.insert(order_.end(), largeItems_.begin(), largeItems_.end());
}

void SpatialGrid::partners(uint32_t i, uint32_t layerMask, std::vector<uint32_t>& out, bool laterOnly) const {
    out.clear();
    const Aabb bi = bounds_[i];
    auto touches = [&](const Aabb& b) {
        return (bi.min.x <= b.max.x) & (b.min.x <= bi.max.x) & (bi.min.y <= b.max.y) & (b.min.y <= bi.max.y) &
               (bi.min.z <= b.max.z) & (b.min.z <= bi.max.z);
    };
    if (large_[i]) {
        // Items are ascending, so everything after i in the list has a larger id.
        auto it = laterOnly ? std::upper_bound(items_.begin(), items_.end(), i) : items_.begin();
        for (; it != items_.end(); ++it)
            if (*it != i && (layerBits_[*it] & layerMask) && touches(bounds_[*it])) out.push_back(*it);
        return;
    }
    const CellRange& ri = ranges_[i];
    size_t count = 0;
    for (int32_t x = ri.lo[0]; x <= ri.hi[0]; ++x) {
        for (int32_t y = ri.lo[1]; y <= ri.hi[1]; ++y) {
            for (int32_t z = ri.lo[2]; z <= ri.hi[2]; ++z) {
                uint32_t bucket = bucketOf(x, y, z);
                const uint64_t cell = packCell(x, y, z);
                const uint64_t first = firstFlags(ri, x, y, z);
                const Entry* e = entries_.data() + bucketStart_[bucket];
                const Entry* end = entries_.data() + bucketStart_[bucket + 1];
                while (e != end) {
                    const uint32_t layerBit = e->layerBit;
                    const Entry* groupEnd =
                        partitionPoint(e, end, [layerBit](const Entry& entry) { return entry.layerBit <= layerBit; });
                    if (layerBit & layerMask) {
                        if (laterOnly)
                            e = partitionPoint(e, groupEnd, [i](const Entry& entry) { return entry.id <= i; });
                        out.resize(count + static_cast<size_t>(groupEnd - e));
                        uint32_t* dst = out.data();
                        for (; e != groupEnd; ++e) {
                            // A pair sharing several cells is reported only from the first cell they
                            // share: the one where, on every axis, either item's range begins.
                            bool keep = ((e->cell & kCellBits) == cell) &
                                        (((e->cell | first) & kFirstBits) == kFirstBits) & (e->id != i) &
                                        touches(e->bounds);
                            dst[count] = e->id;
                            count += keep;
                        }
                    }
                    e = groupEnd;
                }
            }
        }
    }
    out.resize(count);
    for (uint32_t j : largeItems_)
        if ((laterOnly ? j > i : j != i) && (layerBits_[j] & layerMask) && touches(bounds_[j])) out.push_back(j);
}

}  // namespace qb
