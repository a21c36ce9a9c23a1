#include <gtest/gtest.h>

#include <vector>

#include "platform/core/InlineList.h"

namespace qb {
namespace {

// Filling past the inline room moves the values to the heap in order, and removals keep the order
// of the rest, on either side of that move.
TEST(InlineListTest, KeepsOrderAcrossGrowthAndRemoval) {
    struct Case {
        int count;
        int removed;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {3, 1, {0, 2}},
        {4, 0, {1, 2, 3}},
        {5, 4, {0, 1, 2, 3}},
        {9, 7, {0, 1, 2, 3, 4, 5, 6, 8}},
        {9, 42, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        InlineList<int, 4> list;
        for (int i = 0; i < c.count; ++i) list.push_back(i);
        EXPECT_EQ(list.size(), static_cast<size_t>(c.count));
        EXPECT_GE(list.capacity(), list.size());
        list.eraseValue(c.removed);
        EXPECT_EQ(std::vector<int>(list.begin(), list.end()), c.expected);
        EXPECT_EQ(std::vector<int>(list.view().begin(), list.view().end()), c.expected);
        list.clear();
        EXPECT_TRUE(list.empty());
        list.push_back(7);
        EXPECT_EQ(list[0], 7);
    }
}

}  // namespace
}  // namespace qb
