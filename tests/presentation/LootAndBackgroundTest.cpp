// The loot chest, the scrolling background, and the lists these components refuse at load.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/Widgets.h"
#include "presentation/RunBGStar.h"
#include "support/FixtureGame.h"

using qb::test::FixtureGame;
using qb::test::FixtureOptions;

namespace {

FixtureOptions meta(const char* scene) {
    FixtureOptions o;
    o.assets = std::filesystem::path(QB_TEST_SCENES_DIR) / "meta_assets";
    o.scene = std::string("meta_assets/") + scene;
    return o;
}

TEST(LootChest, FillsEverySlotUnderItsFirstChildWithOneCopy) {
    FixtureGame g(meta("chest.json"));
    g.start();
    for (const char* slot : {"Slot0", "Slot1", "Slot2"}) {
        SCOPED_TRACE(slot);
        qb::GameObject& holder = g.at(std::string("/Chest/") + slot + "/Holder");
        ASSERT_EQ(holder.childCount(), 1u);
        const std::string& name = holder.child(0)->name();
        EXPECT_TRUE(name == "LootA" || name == "LootB") << name;
        // The template's own local placement under the holder.
        EXPECT_EQ(holder.child(0)->localPosition().y, name == "LootA" ? 2.0f : 3.0f);
    }
    // Spare is another child of the slot and must stay empty: loot goes under the first child
    // alone. The chest keeping three children shows that no copy was attached to it directly.
    EXPECT_EQ(g.at("/Chest/Slot0/Spare").childCount(), 0u);
    EXPECT_EQ(g.at("/Chest").childCount(), 3u);
}

// Each fill builds a new game, so nothing but the seed can carry the choice over. Different seeds
// are not required to differ.
TEST(LootChest, TheSameSeedFillsTheSameWay) {
    auto fill = [](uint64_t seed) {
        FixtureOptions o = meta("chest.json");
        o.seed = seed;
        FixtureGame g(o);
        g.start();
        std::string names;
        for (const char* slot : {"Slot0", "Slot1", "Slot2"})
            names += g.at(std::string("/Chest/") + slot + "/Holder").child(0)->name() + " ";
        return names;
    };
    EXPECT_EQ(fill(7), fill(7));
}

struct BrokenCase {
    const char* name;
    const char* scene;
    // Substrings that must each appear in the load error, in whatever order.
    std::vector<const char*> mentions;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class RefusedAtLoad : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(RefusedAtLoad, NamesTheObjectAndTheField) {
    const BrokenCase& c = GetParam();
    FixtureGame g(meta(c.scene));
    try {
        g.start();
        // FAIL returns from the test body, so the checks in the handler run only when the load
        // threw.
        FAIL() << "the scene loaded";
    } catch (const std::exception& e) {
        std::string message = e.what();
        for (const char* m : c.mentions) EXPECT_NE(message.find(m), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedAtLoad,
    ::testing::Values(BrokenCase{"ChestSlotWithoutChild", "broken_chest_slot.json", {"/Chest", "listItem", "Slot1"}},
                      BrokenCase{"ChestWithoutTemplates", "broken_chest_empty.json", {"/Chest", "listItem", "empty"}},
                      BrokenCase{"NoPictures", "broken_sprites.json", {"/Canvas/Flicker", "listSprite", "empty"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct Sky {
    FixtureGame g;
    qb::TexturedImage* image = nullptr;
    explicit Sky(bool alongX) {
        qb::GameObject& o = g.world().createObject("Sky");
        image = &o.addComponent<qb::TexturedImage>();
        // Both offsets start away from 0, so the test can tell the axis that is reset from the one
        // that scrolls.
        image->uvRect = {0.25f, 0.75f, 1, 1};
        o.addComponent<RunBGStar>().isMoveX = alongX;
    }
};

TEST(ScrollingBackground, MovesOneWholeTextureInTenSecondsAlongItsAxis) {
    Sky vertical(false);
    vertical.g.wait(5);
    // The other offset is reset to 0; the moving one has gone half way.
    EXPECT_EQ(vertical.image->uvRect.x, 0.0f);
    // Ten seconds per texture is 0.1 a second: 0.75 + 5 * 0.1 = 1.25, which wraps to 0.25.
    EXPECT_NEAR(vertical.image->uvRect.y, 0.25f, 1e-4f);
    EXPECT_EQ(vertical.image->uvRect.z, 1.0f);
    EXPECT_EQ(vertical.image->uvRect.w, 1.0f);
    vertical.g.wait(5);
    // A whole texture on: the same picture as at the start.
    EXPECT_NEAR(vertical.image->uvRect.y, 0.75f, 1e-4f);

    Sky horizontal(true);
    horizontal.g.wait(2.5);
    // 0.25 + 2.5 * 0.1 = 0.5, with no wrap on the way.
    EXPECT_NEAR(horizontal.image->uvRect.x, 0.5f, 1e-4f);
    EXPECT_EQ(horizontal.image->uvRect.y, 0.0f);
}

TEST(ScrollingBackground, StandsStillWhileTimeIsFrozen) {
    Sky sky(true);
    // One frame runs before the baseline is read, so the background has already been scrolling
    // when time stops.
    sky.g.frame();
    float before = sky.image->uvRect.x;
    sky.g.world().time().timeScale = 0;
    sky.g.wait(3);
    EXPECT_EQ(sky.image->uvRect.x, before);
}

TEST(ScrollingBackground, TheOffsetStaysBelowOneSoItKeepsItsPrecision) {
    // After days of play an unbounded offset would step in visible jumps; the wrapped one does not.
    float offset = 0;
    // About 167 whole textures in steps of 1/600, so the offset wraps many times.
    for (int i = 0; i < 100000; ++i) offset = RunBGStar::Advance(offset, 0.1f / 60.0f);
    EXPECT_GE(offset, 0.0f);
    EXPECT_LT(offset, 1.0f);
    // The step crosses the edge: 0.999 + 0.00167 wraps to about 0.00067, and adding 1 to the
    // difference recovers the step's length.
    float step = RunBGStar::Advance(0.999f, 0.1f / 60.0f) - 0.999f + 1.0f;
    EXPECT_NEAR(step, 0.1f / 60.0f, 1e-6f);
    // The step is far below float precision at 0.5, so the sum rounds back to 0.5 exactly.
    EXPECT_EQ(RunBGStar::Advance(0.5f, -1e-9f), 0.5f);
    // Just below zero is the hard case: -1e-9 + 1 rounds to exactly 1 in float, which the
    // half-open range excludes, so adding 1 to a negative offset is not enough.
    float wrapped = RunBGStar::Advance(0.0f, -1e-9f);
    EXPECT_GE(wrapped, 0.0f);
    EXPECT_LT(wrapped, 1.0f);
}

}  // namespace
