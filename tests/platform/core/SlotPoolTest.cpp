// The generational slot pool: stale handles, the order slots are reused in, the end of a slot whose
// generation ran through every value, walking live slots, and the split erase (retire, release).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/SlotPool.h"

namespace qb {
namespace {

struct TestHandle {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
    friend bool operator==(TestHandle, TestHandle) = default;
};

// A generation small enough to run through in a test.
struct ShortHandle {
    uint32_t index = UINT32_MAX;
    uint8_t generation = 0;
};

using Pool = SlotPool<std::string, TestHandle>;

std::vector<std::pair<uint32_t, std::string>> liveSlots(const Pool& pool) {
    std::vector<std::pair<uint32_t, std::string>> out;
    pool.forEachLive([&](uint32_t index, const std::string& value) { out.emplace_back(index, value); });
    return out;
}

// Handles that must find nothing, each in a pool holding "a" (slot 0) and "b" (slot 1), after the
// case's own steps.
struct StaleCase {
    const char* name;
    TestHandle (*make)(Pool& pool, TestHandle a);
};
void PrintTo(const StaleCase& c, std::ostream* os) { *os << c.name; }

const StaleCase kStaleCases[] = {
    {"DefaultHandle", [](Pool&, TestHandle) { return TestHandle{}; }},
    {"IndexPastTheEnd",
     [](Pool&, TestHandle) {
         return TestHandle{2, 0};
     }},
    {"ErasedHandle",
     [](Pool& pool, TestHandle a) {
         pool.erase(a);
         return a;
     }},
    {"ErasedHandleOfAReusedSlot",
     [](Pool& pool, TestHandle a) {
         pool.erase(a);
         TestHandle again = pool.insert("again");
         EXPECT_EQ(again.index, a.index) << "the freed slot is reused";
         return a;
     }},
    {"RetiredHandleNotYetReleased",
     [](Pool& pool, TestHandle a) {
         pool.retire(a);
         return a;
     }},
    {"NextGenerationOfALiveSlot",
     [](Pool&, TestHandle a) {
         return TestHandle{a.index, a.generation + 1};
     }},
    {"NextGenerationOfAFreedSlot",
     [](Pool& pool, TestHandle a) {
         pool.erase(a);
         return pool.handleAt(a.index);
     }},
};

class SlotPoolStale : public testing::TestWithParam<StaleCase> {};

TEST_P(SlotPoolStale, FindsNothingAndErasesNothing) {
    Pool pool;
    TestHandle a = pool.insert("a");
    TestHandle b = pool.insert("b");
    TestHandle stale = GetParam().make(pool, a);
    const auto before = liveSlots(pool);

    EXPECT_EQ(pool.find(stale), nullptr);
    EXPECT_FALSE(pool.contains(stale));
    EXPECT_FALSE(pool.erase(stale));
    EXPECT_FALSE(pool.retire(stale));
    EXPECT_EQ(liveSlots(pool), before) << "a stale handle changes nothing";
    ASSERT_NE(pool.find(b), nullptr);
    EXPECT_EQ(*pool.find(b), "b");
    // Had the stale erase freed a slot, two new values would share it.
    TestHandle x = pool.insert("x");
    TestHandle y = pool.insert("y");
    EXPECT_NE(x.index, y.index);
}

INSTANTIATE_TEST_SUITE_P(Handles, SlotPoolStale, testing::ValuesIn(kStaleCases),
                         [](const testing::TestParamInfo<StaleCase>& info) { return std::string(info.param.name); });

TEST(SlotPool, AReusedSlotAnswersOnlyToItsNewHandle) {
    Pool pool;
    TestHandle first = pool.insert("first");
    ASSERT_TRUE(pool.erase(first));
    TestHandle second = pool.insert("second");
    EXPECT_EQ(second.index, first.index);
    EXPECT_NE(second.generation, first.generation);
    EXPECT_EQ(pool.handleAt(second.index), second);
    ASSERT_NE(pool.find(second), nullptr);
    EXPECT_EQ(*pool.find(second), "second");
    EXPECT_EQ(pool.find(first), nullptr);
    EXPECT_FALSE(pool.erase(first));
    EXPECT_TRUE(pool.contains(second)) << "erasing through the old handle leaves the new value";
}

// Slots 0..4 filled, some erased in the given order: new values take the last freed first, then
// grow the pool at the end.
struct ReuseCase {
    const char* name;
    std::vector<uint32_t> erased;
    std::vector<uint32_t> reused;
};
void PrintTo(const ReuseCase& c, std::ostream* os) { *os << c.name; }

class SlotPoolReuse : public testing::TestWithParam<ReuseCase> {};

TEST_P(SlotPoolReuse, LastFreedFirstThenNewSlots) {
    Pool pool;
    std::vector<TestHandle> handles;
    for (int i = 0; i < 5; ++i) handles.push_back(pool.insert(std::to_string(i)));
    for (uint32_t index : GetParam().erased) ASSERT_TRUE(pool.erase(handles[index]));

    std::vector<uint32_t> taken;
    for (size_t i = 0; i < GetParam().reused.size() + 2; ++i) taken.push_back(pool.insert("new").index);
    std::vector<uint32_t> expected = GetParam().reused;
    expected.push_back(5);
    expected.push_back(6);
    EXPECT_EQ(taken, expected);
    EXPECT_EQ(pool.size(), 7u);
}

INSTANTIATE_TEST_SUITE_P(Orders, SlotPoolReuse,
                         testing::Values(ReuseCase{"NoneFreed", {}, {}}, ReuseCase{"OneFreed", {2}, {2}},
                                         ReuseCase{"AscendingFrees", {0, 1, 4}, {4, 1, 0}},
                                         ReuseCase{"DescendingFrees", {4, 3, 0}, {0, 3, 4}},
                                         ReuseCase{"MixedFrees", {3, 0, 4, 1}, {1, 4, 0, 3}}),
                         [](const testing::TestParamInfo<ReuseCase>& info) { return std::string(info.param.name); });

TEST(SlotPool, ASlotWhoseGenerationRanOutIsNotReused) {
    SlotPool<int, ShortHandle> pool;
    std::vector<ShortHandle> kept;
    // 256 lives of slot 0, generations 0..255.
    for (int life = 0; life < 256; ++life) {
        ShortHandle h = pool.insert(life);
        ASSERT_EQ(h.index, 0u) << "life " << life;
        ASSERT_EQ(h.generation, life);
        kept.push_back(h);
        ASSERT_TRUE(pool.erase(h));
    }
    // The generation wrapped to 0: reusing the slot would make the first handle find the new value.
    ShortHandle next = pool.insert(1000);
    EXPECT_EQ(next.index, 1u);
    for (ShortHandle h : kept) EXPECT_EQ(pool.find(h), nullptr) << "generation " << int{h.generation};
    ASSERT_NE(pool.find(next), nullptr);
    EXPECT_EQ(*pool.find(next), 1000);
    // Slots still in use keep being reused as before.
    ASSERT_TRUE(pool.erase(next));
    EXPECT_EQ(pool.insert(1001).index, 1u);
}

TEST(SlotPool, WalksLiveSlotsByIndexSkippingHoles) {
    Pool pool;
    std::vector<TestHandle> h;
    for (const char* v : {"a", "b", "c", "d", "e", "f"}) h.push_back(pool.insert(v));
    pool.erase(h[0]);
    pool.erase(h[3]);
    pool.retire(h[4]);  // retired and not released: not live either
    pool.erase(h[5]);
    using Live = std::vector<std::pair<uint32_t, std::string>>;
    EXPECT_EQ(liveSlots(pool), (Live{{1, "b"}, {2, "c"}}));

    // A reused hole shows up at its own index, not at the end.
    pool.insert("g");  // takes slot 5, the last freed
    pool.insert("h");  // slot 3
    EXPECT_EQ(liveSlots(pool), (Live{{1, "b"}, {2, "c"}, {3, "h"}, {5, "g"}}));

    // Values can be changed through the walk.
    Pool& mutablePool = pool;
    mutablePool.forEachLive([](uint32_t, std::string& value) { value += "!"; });
    EXPECT_EQ(liveSlots(pool), (Live{{1, "b!"}, {2, "c!"}, {3, "h!"}, {5, "g!"}}));
}

TEST(SlotPool, AFreedSlotKeepsItsValueUntilReused) {
    Pool pool;
    TestHandle a = pool.insert("a");
    pool.insert("b");
    ASSERT_TRUE(pool.retire(a));
    EXPECT_EQ(pool[a.index], "a") << "a retired value is still there to finish off";
    // Not free until released: a new value takes a new slot.
    EXPECT_EQ(pool.insert("c").index, 2u);
    pool.release(a.index);
    EXPECT_EQ(pool[a.index], "a");
    // acquire() hands the old value back for the caller to fill in; insert() replaces it.
    TestHandle reused = pool.acquire();
    EXPECT_EQ(reused.index, a.index);
    EXPECT_EQ(*pool.find(reused), "a");
    pool.erase(reused);
    TestHandle replaced = pool.insert("d");
    EXPECT_EQ(replaced.index, a.index);
    EXPECT_EQ(*pool.find(replaced), "d");
}

}  // namespace
}  // namespace qb
