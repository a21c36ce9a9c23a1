// A unit that has died stays in its death pose and raises no other clip's events, whatever
// triggers were pending, for every shipped unit animation.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/animation/AnimatorInstance.h"
#include "platform/core/internal/JsonValue.h"

namespace qb {
namespace {

// Copies the method names into strings, so the log does not depend on how long the passed views
// stay valid.
struct EventLog : AnimationEventSink {
    std::vector<std::string> methods;
    void onAnimationEvent(std::string_view method, std::string_view) override { methods.emplace_back(method); }
};

// Reads the controller from the assets folder. If the file cannot be opened, the JSON parser
// throws on the empty input and the test fails there. The second argument of fromJson is the name
// that its error messages start with.
std::shared_ptr<const AnimatorController> shipped(const std::string& file) {
    std::ifstream in(std::string(QB_ASSETS_DIR) + "/animations/" + file);
    return std::make_shared<const AnimatorController>(
        AnimatorController::fromJson(nlohmann::json::parse(in), "animations/" + file));
}

// Holds bare pointers and owns no text, so the strings must outlive the test run; deathCases()
// sees to that for the names it builds.
struct DeathCase {
    const char* name;
    const char* file;
    const char* pending;       // a trigger set in the same frame as the death
    bool pendingFirst;         // set before the die trigger, or after it
    const char* laterTrigger;  // set again in the frames after the death
};
void PrintTo(const DeathCase& c, std::ostream* os) { *os << c.name; }

class DeadUnit : public testing::TestWithParam<DeathCase> {};

// Sets the death trigger and a rival one in the same frame, in either order, and requires Die
// after a single advance. It then runs 180 frames, three seconds, while the rival trigger keeps
// being set.
TEST_P(DeadUnit, StaysInItsDeathPoseAndRaisesNoOtherEvents) {
    const DeathCase& c = GetParam();
    AnimatorInstance ani(shipped(c.file));
    EventLog events;
    // Mid-attack, the usual moment of a death in battle.
    ASSERT_TRUE(ani.setTrigger("TriAttack1"));
    ani.advance(1.0f / 60, events);
    ani.advance(1.0f / 60, events);
    if (c.pendingFirst) {
        ASSERT_TRUE(ani.setTrigger(c.pending));
    }
    ASSERT_TRUE(ani.setTrigger("TriDie"));
    if (!c.pendingFirst) {
        ASSERT_TRUE(ani.setTrigger(c.pending));
    }
    ani.advance(1.0f / 60, events);
    ASSERT_EQ(ani.currentState(), "Die");
    // Drops what was raised up to and including the frame of death, so the check at the end sees
    // only later events.
    events.methods.clear();
    for (int frame = 0; frame < 180; ++frame) {
        // Sets the trigger in frames 5, 25 and so on up to 165, nine times in all.
        if (frame % 20 == 5) ani.setTrigger(c.laterTrigger);
        ani.advance(1.0f / 60, events);
        ASSERT_EQ(ani.currentState(), "Die") << "frame " << frame;
    }
    // The message after the macro is evaluated only on failure, so front() is not called on an
    // empty list.
    EXPECT_TRUE(events.methods.empty()) << events.methods.front();
}

// Combines seven files, four triggers and two orders into 56 cases, with names such as
// ArcherGetHitSetBefore. The file and name arrays are matched by index and must stay in the same
// order.
std::vector<DeathCase> deathCases() {
    std::vector<DeathCase> out;
    const char* files[] = {"hero_archer.json", "hero_knight.json",  "hero_mage.json",  "hero_paladin.json",
                           "enemy_melee.json", "enemy_ranged.json", "enemy_brute.json"};
    const char* names[] = {"Archer", "Knight", "Mage", "Paladin", "Melee", "Ranged", "Brute"};
    const struct {
        const char* name;
        const char* trigger;
    } pending[] = {{"GetHit", "TriGetHit"}, {"Attack", "TriAttack1"}, {"Run", "TriRun"}, {"Idle", "TriIdle"}};
    // The cases keep c_str() pointers into these strings. Being static, they outlive this
    // function, and a deque does not move its elements on push_back, whereas a growing vector
    // would.
    static std::deque<std::string> caseNames;
    for (std::size_t f = 0; f < std::size(files); ++f) {
        for (const auto& p : pending) {
            for (bool first : {true, false}) {
                caseNames.push_back(std::string(names[f]) + p.name + (first ? "SetBefore" : "SetAfter"));
                out.push_back({caseNames.back().c_str(), files[f], p.trigger, first, p.trigger});
            }
        }
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Shipped, DeadUnit, testing::ValuesIn(deathCases()),
                         [](const testing::TestParamInfo<DeathCase>& info) { return std::string(info.param.name); });

// Leaves the death state through play() with a trigger set while dead. One frame later the unit
// must still be in Idle and the trigger must read 0, so it cannot act later either.
TEST(AnimatorFinalState, PlayLeavesItWithNoStaleTrigger) {
    AnimatorInstance ani(shipped("hero_knight.json"));
    EventLog events;
    ani.setTrigger("TriDie");
    ani.advance(1.0f / 60, events);
    ani.setTrigger("TriGetHit");
    ASSERT_TRUE(ani.play("Idle"));
    ani.advance(1.0f / 60, events);
    EXPECT_EQ(ani.currentState(), "Idle");
    EXPECT_EQ(ani.value(ani.findParam("TriGetHit")), 0.0f);
}

TEST(AnimatorFinalState, EveryShippedUnitDiesIntoAFinalState) {
    for (const char* file : {"hero_archer.json", "hero_knight.json", "hero_mage.json", "hero_paladin.json",
                             "enemy_melee.json", "enemy_ranged.json", "enemy_brute.json", "tower.json"}) {
        auto controller = shipped(file);
        std::int32_t die = controller->findState("Die");
        // Must come before the cast below, since a negative index would turn into a huge one.
        ASSERT_GE(die, 0) << file;
        EXPECT_TRUE(controller->states()[static_cast<std::size_t>(die)].final) << file;
    }
}

}  // namespace
}  // namespace qb
