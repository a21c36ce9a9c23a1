// The broad phase against the plain all-pairs check: the same partners for every item, on any
// layer mask, for small, wide and far-apart items whose cells wrap onto one bucket.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

#include "platform/physics/SpatialGrid.h"
#include "platform/random/Random.h"

namespace qb {
namespace {

struct Scene {
    std::vector<uint32_t> items;  // ascending ids; some ids are left out
    std::vector<Aabb> bounds;     // by id
    std::vector<uint32_t> layerBits;
};

// Boxes scattered over a field `extent` wide, with a few very wide ones and (unless `compact`) a
// cluster placed exactly one table-wrap apart from the first, so distinct cells share buckets. A
// compact field gets a table just large enough for its cells.
Scene scatter(uint64_t seed, int count, float extent, bool compact = false) {
    Random r(seed);
    Scene s;
    for (int id = 0; id < count; ++id) {
        Vec3 at{r.range(-extent, extent), r.range(-1.0f, 3.0f), r.range(-extent, extent)};
        float size = id % 17 == 0 ? r.range(20.0f, 60.0f) : r.range(0.2f, 2.5f);
        if (id % 23 == 5 && !compact) at.x += 4096.0f;
        s.bounds.push_back({at - Vec3{size, 0.5f, size} * 0.5f, at + Vec3{size, 0.5f, size} * 0.5f});
        s.layerBits.push_back(1u << r.range(0, 4));
        if (id % 11 != 3) s.items.push_back(static_cast<uint32_t>(id));
    }
    return s;
}

std::vector<uint32_t> bruteForce(const Scene& s, uint32_t i, uint32_t mask, bool laterOnly) {
    std::vector<uint32_t> out;
    for (uint32_t j : s.items) {
        if (j == i || (laterOnly && j < i) || !(s.layerBits[j] & mask)) continue;
        if (s.bounds[i].overlaps(s.bounds[j])) out.push_back(j);
    }
    return out;
}

struct GridCase {
    const char* name;
    float cellSize;
    int count;
    float extent;
    bool compact = false;
};
void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

class SpatialGridPairs : public ::testing::TestWithParam<GridCase> {};

TEST_P(SpatialGridPairs, FindsExactlyThePairsThePlainCheckFinds) {
    const GridCase& c = GetParam();
    Scene s = scatter(99, c.count, c.extent, c.compact);
    SpatialGrid grid(c.cellSize);
    grid.build(s.items, s.bounds, s.layerBits);
    std::vector<uint32_t> got;
    for (uint32_t mask : {0xFFFFFFFFu, 0b0101u, 0b1000u}) {
        for (bool laterOnly : {true, false}) {
            for (uint32_t i : s.items) {
                grid.partners(i, mask, got, laterOnly);
                std::sort(got.begin(), got.end());
                ASSERT_EQ(got, bruteForce(s, i, mask, laterOnly)) << "item " << i << " mask " << mask;
            }
        }
    }
}

// The one-pass walk over the table: every touching pair on colliding layers exactly once (a pair
// reported twice would raise its enter event twice), none on layers that do not collide.
TEST_P(SpatialGridPairs, WalksEachTouchingPairOnceUnderTheLayerMatrix) {
    const GridCase& c = GetParam();
    Scene s = scatter(99, c.count, c.extent, c.compact);
    SpatialGrid grid(c.cellSize);
    grid.build(s.items, s.bounds, s.layerBits);
    // Every layer collides with every other but 1 with itself and 0 with 2.
    uint32_t masks[32];
    for (uint32_t& m : masks) m = ~0u;
    masks[1] &= ~0b10u;
    masks[0] &= ~0b100u;
    masks[2] &= ~0b1u;
    std::vector<std::pair<uint32_t, uint32_t>> got;
    grid.forEachPair(masks, [&](uint32_t a, uint32_t b) { got.emplace_back(std::min(a, b), std::max(a, b)); });
    std::sort(got.begin(), got.end());
    std::vector<std::pair<uint32_t, uint32_t>> want;
    for (uint32_t i : s.items) {
        uint32_t mask = masks[std::countr_zero(s.layerBits[i])];
        for (uint32_t j : bruteForce(s, i, mask, true)) want.emplace_back(i, j);
    }
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpatialGridPairs,
                         ::testing::Values(GridCase{"Sparse", 2.0f, 60, 40.0f}, GridCase{"Crowded", 2.0f, 300, 8.0f},
                                           GridCase{"FineCells", 0.5f, 120, 10.0f},
                                           GridCase{"CoarseCells", 16.0f, 120, 30.0f},
                                           GridCase{"CompactCrowded", 2.0f, 300, 8.0f, true},
                                           GridCase{"CompactFine", 0.5f, 200, 12.0f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SpatialGridTest, SpatialOrderListsEveryBuiltItemOnce) {
    Scene s = scatter(5, 80, 20.0f);
    SpatialGrid grid(2.0f);
    grid.build(s.items, s.bounds, s.layerBits);
    std::vector<uint32_t> order(grid.spatialOrder().begin(), grid.spatialOrder().end());
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, s.items);
}

TEST(SpatialGridTest, ARebuildWithFewerItemsForgetsTheOthers) {
    Scene s = scatter(8, 100, 6.0f);
    SpatialGrid grid(2.0f);
    grid.build(s.items, s.bounds, s.layerBits);
    Scene fewer = s;
    fewer.items.resize(s.items.size() / 3);
    grid.build(fewer.items, fewer.bounds, fewer.layerBits);
    std::vector<uint32_t> got;
    for (uint32_t i : fewer.items) {
        grid.partners(i, 0xFFFFFFFFu, got, false);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, bruteForce(fewer, i, 0xFFFFFFFFu, false)) << "item " << i;
    }
}

}  // namespace
}  // namespace qb
