/*
 * Drives AnimatorInstance through whole state machines and checks state, parameters, raised events
 * and sampled poses. Two controllers are parsed from JSON: one models a unit with transitions, the
 * other has only clips with events and is steered by play(). A typical test sets parameters, calls
 * advance() with a sink that records the events, and then looks at the result. Parameters take
 * effect in advance(), not when they are set, while play() switches the state at once. Steps are
 * mostly binary fractions so that times add up without rounding.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/animation/AnimatorInstance.h"
#include "platform/core/internal/JsonValue.h"

namespace qb {
namespace {

using nlohmann::json;

// Records "Method" or "Method(argument)" per event; an optional hook runs inside the call.
struct RecordingSink : AnimationEventSink {
    std::vector<std::string> calls;
    std::function<void(std::string_view)> hook;
    void onAnimationEvent(std::string_view method, std::string_view argument) override {
        // The views are copied into strings because the log is read after the call has returned.
        calls.push_back(argument.empty() ? std::string(method)
                                         : std::string(method) + "(" + std::string(argument) + ")");
        // Runs after the event is recorded, so a hook that changes the state does not hide the
        // event that caused it. The test for an empty function is needed because calling one
        // throws.
        if (hook) hook(method);
    }
};

// A unit's controller: idle loop, attack that returns to idle at its end, run by bool or float,
// death from any state, and an idle trigger that waits for a clip to end.
std::shared_ptr<const AnimatorController> unitController() {
    // Parsed once and shared by the tests; this works because the controller is const and the
    // changing state lives in each AnimatorInstance.
    static const auto controller =
        std::make_shared<const AnimatorController>(AnimatorController::fromJson(json::parse(R"({
      "clips": [
        {"name": "Idle", "length": 1, "loop": true,
         "tracks": [{"property": "localPosition", "keys": [[0, [0, 0, 0]], [1, [1, 0, 0]]]}],
         "events": [{"time": 0, "method": "IdleStart"}]},
        {"name": "Attack", "length": 0.5,
         "tracks": [{"property": "localPosition", "keys": [[0, [0, 0, 0]], [0.5, [0, 0, 2]]]},
                    {"path": "Body/ArmL", "property": "localRotation", "keys": [[0, [0, 0, 0]], [0.5, [90, 0, 0]]]}],
         "events": [{"time": 0, "method": "AttackStart"}, {"time": 0.25, "method": "SetShootDamage"},
                    {"time": 0.5, "method": "SetFinishAttack"}]},
        {"name": "Run", "length": 0.5, "loop": true, "tracks": [{"property": "localPosition", "keys": [[0, [0, 1, 0]]]}]},
        {"name": "Die", "length": 1, "events": [{"time": 0, "method": "DieStart"}]}
      ],
      "parameters": [
        {"name": "TriAttack", "type": "trigger"}, {"name": "TriDie", "type": "trigger"},
        {"name": "TriIdle", "type": "trigger"}, {"name": "Moving", "type": "bool"},
        {"name": "Speed", "type": "float", "default": 0}
      ],
      "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Attack", "clip": "Attack"},
                 {"name": "Run", "clip": "Run"}, {"name": "Die", "clip": "Die"}],
      "transitions": [
        {"from": "any", "to": "Die", "when": ["TriDie"]},
        {"from": "any", "to": "Idle", "when": ["TriIdle"], "interrupts": false},
        {"from": "Idle", "to": "Attack", "when": ["TriAttack"]},
        {"from": "Attack", "to": "Idle", "exitTime": 1},
        {"from": "Idle", "to": "Run", "when": [{"param": "Moving", "equals": true}]},
        {"from": "Idle", "to": "Run", "when": [{"param": "Speed", "greater": 0.5}]},
        {"from": "Run", "to": "Idle", "when": [{"param": "Moving", "equals": false}, {"param": "Speed", "less": 0.5}]}
      ]
    })"),
                                                                                "unit.json"));
    return controller;
}

constexpr float kFrame = 1.0f / 64;  // exact in binary, so event times are hit exactly

// The first advance raises the start event of Idle, the default state, and then takes the
// transition and raises Attack's start event in the same call.
TEST(AnimatorInstance, TriggerFiresItsTransitionAndIsConsumed) {
    AnimatorInstance a(unitController());
    RecordingSink sink;
    ParamId attack = a.findParam("TriAttack");
    ASSERT_TRUE(a.setTrigger(attack));
    a.advance(kFrame, sink);
    EXPECT_EQ(a.currentState(), "Attack");
    // A set trigger reads as 1 and a consumed one as 0.
    EXPECT_EQ(a.value(attack), 0.0f);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"IdleStart", "AttackStart"}));
    // Consumed: after the attack returns to idle, no second attack follows.
    for (int i = 0; i < 64; ++i) a.advance(kFrame, sink);
    // The attack lasts 32 frames. Were the trigger still set, a second attack would begin in frame
    // 33 of the loop and still be running in frame 64, so Idle here shows it did not.
    EXPECT_EQ(a.currentState(), "Idle");
}

// Run has no transition that uses TriAttack, so the trigger waits there. It is taken once the unit
// is back in Idle.
TEST(AnimatorInstance, TriggerWithoutMatchingTransitionStaysPendingUntilOneMatches) {
    AnimatorInstance a(unitController());
    RecordingSink sink;
    a.setBool("Moving", true);
    a.advance(kFrame, sink);
    ASSERT_EQ(a.currentState(), "Run");
    a.setTrigger("TriAttack");
    for (int i = 0; i < 10; ++i) a.advance(kFrame, sink);
    EXPECT_EQ(a.currentState(), "Run");
    EXPECT_EQ(a.value(a.findParam("TriAttack")), 1.0f);
    a.setBool("Moving", false);
    a.advance(kFrame, sink);
    // Only one transition is taken in this advance: TriAttack is already set, but Attack follows
    // in the next call. Speed is at its default of 0, so clearing Moving is enough to leave Run.
    ASSERT_EQ(a.currentState(), "Idle");
    a.advance(kFrame, sink);
    EXPECT_EQ(a.currentState(), "Attack");
    EXPECT_EQ(a.value(a.findParam("TriAttack")), 0.0f);
}

TEST(AnimatorInstance, ResetTriggerCancelsAPendingTrigger) {
    AnimatorInstance a(unitController());
    RecordingSink sink;
    a.setTrigger("TriAttack");
    a.resetTrigger("TriAttack");
    a.advance(kFrame, sink);
    EXPECT_EQ(a.currentState(), "Idle");
}

// Covers an unknown name, a trigger set as a bool, a bool set as a float, an invalid id and an
// unknown state. A refused call returns false and leaves parameter and state as they were.
TEST(AnimatorInstance, SettersRefuseUnknownNamesAndWrongTypes) {
    AnimatorInstance a(unitController());
    EXPECT_FALSE(a.setTrigger("TriJump"));
    EXPECT_FALSE(a.setBool("TriAttack", true));
    EXPECT_FALSE(a.setFloat("Moving", 1));
    EXPECT_FALSE(a.setTrigger(ParamId{}));
    EXPECT_FALSE(a.play("Fly"));
    EXPECT_EQ(a.value(a.findParam("TriAttack")), 0.0f);
    EXPECT_EQ(a.currentState(), "Idle");
}

struct ConditionCase {
    const char* name;
    bool moving;
    float speed;
    const char* expected;
};
// Test names in ctest show the case, not a dump of its bytes.
void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.name; }

class AnimatorConditions : public ::testing::TestWithParam<ConditionCase> {};

// Two separate transitions lead from Idle to Run, one on Moving and one on Speed, so either is
// enough.
TEST_P(AnimatorConditions, BoolAndFloatConditionsChooseTheState) {
    AnimatorInstance a(unitController());
    RecordingSink sink;
    a.setBool("Moving", GetParam().moving);
    a.setFloat("Speed", GetParam().speed);
    a.advance(kFrame, sink);
    EXPECT_EQ(a.currentState(), GetParam().expected);
}

// The threshold 0.5 and the speeds used are exact in binary, so the case at the threshold really
// compares equal values.
INSTANTIATE_TEST_SUITE_P(Values, AnimatorConditions,
                         ::testing::Values(ConditionCase{"Still", false, 0.0f, "Idle"},
                                           ConditionCase{"BoolEquals", true, 0.0f, "Run"},
                                           ConditionCase{"FloatAtThresholdIsNotGreater", false, 0.5f, "Idle"},
                                           ConditionCase{"FloatGreater", false, 0.75f, "Run"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Conditions listed in one transition must all hold. Moving is false from the start, so it is
// Speed alone that keeps the unit in Run.
TEST(AnimatorInstance, RunLeavesOnlyWhenEveryConditionHolds) {
    AnimatorInstance a(unitController());
    RecordingSink sink;
    a.setFloat("Speed", 1);
    a.advance(kFrame, sink);
    ASSERT_EQ(a.currentState(), "Run");
    a.setBool("Moving", false);
    a.advance(kFrame, sink);
    EXPECT_EQ(a.currentState(), "Run");  // speed is not below 0.5 yet
    a.setFloat("Speed", 0.25f);
    a.advance(kFrame, sink);
    EXPECT_EQ(a.currentState(), "Idle");
}

// The second step carries the clip from 0.25 to 0.55, past its end at 0.5. The end event comes
// first, then the start event of Idle, all in one call.
TEST(AnimatorInstance, ExitTimeReturnsToIdleInTheFrameTheAttackEnds) {
    AnimatorInstance a(unitController());
    RecordingSink sink;
    a.setTrigger("TriAttack");
    a.advance(kFrame, sink);  // enters Attack at 0
    a.advance(0.25f, sink);
    EXPECT_EQ(a.currentState(), "Attack");
    // Normalized time is clip time divided by length: 0.25 of 0.5.
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.5f);
    // Forgets the events of the start and of the first half, so the list below covers only the
    // final step.
    sink.calls.clear();
    a.advance(0.3f, sink);  // passes the end at 0.5
    EXPECT_EQ(a.currentState(), "Idle");
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"SetFinishAttack", "IdleStart"}));
    // The 0.05 left over after the end is not carried into Idle.
    EXPECT_EQ(a.normalizedTime(), 0.0f);
}

// At the end of the clip two transitions lead to Idle: the any-state one on TriIdle and Attack's
// own exit. The state alone cannot tell which was taken, but only the first consumes the trigger.
TEST(AnimatorInstance, NonInterruptingTriggerWaitsForTheClipToEnd) {
    AnimatorInstance a(unitController());
    RecordingSink sink;
    a.setTrigger("TriAttack");
    a.advance(kFrame, sink);
    a.setTrigger("TriIdle");
    a.advance(0.25f, sink);
    EXPECT_EQ(a.currentState(), "Attack");
    EXPECT_EQ(a.value(a.findParam("TriIdle")), 1.0f);
    a.advance(0.25f, sink);
    EXPECT_EQ(a.currentState(), "Idle");
    EXPECT_EQ(a.value(a.findParam("TriIdle")), 0.0f);  // taken by the any-state transition, tried first
}

class AnimatorAnyState : public ::testing::TestWithParam<const char*> {};

// Starts halfway into each state, then sets TriDie twice. The second trigger must not re-enter
// Die, although the transition is from any state.
TEST_P(AnimatorAnyState, DieTriggerLeavesEveryStateOnceAndDoesNotRestartDie) {
    AnimatorInstance a(unitController());
    RecordingSink sink;
    ASSERT_TRUE(a.play(GetParam(), 0.5f));
    a.setTrigger("TriDie");
    a.advance(kFrame, sink);
    EXPECT_EQ(a.currentState(), "Die");
    EXPECT_EQ(std::count(sink.calls.begin(), sink.calls.end(), "DieStart"), 1);
    a.advance(0.25f, sink);
    a.setTrigger("TriDie");
    a.advance(kFrame, sink);
    EXPECT_EQ(std::count(sink.calls.begin(), sink.calls.end(), "DieStart"), 1);
    // Die is 1 long, so it stands at 0.25 plus one frame, about 0.266. A restart would have put it
    // back to 0.
    EXPECT_GT(a.normalizedTime(), 0.25f);
}

INSTANTIATE_TEST_SUITE_P(From, AnimatorAnyState, ::testing::Values("Idle", "Attack", "Run"));

// play() on the current state restarts it and sets the time to 0 at once, but the start event
// waits for the next advance.
TEST(AnimatorInstance, PlayRestartsTheStateAndFiresItsStartEventOnce) {
    AnimatorInstance a(unitController());
    RecordingSink sink;
    a.play("Attack");
    a.advance(0.125f, sink);
    ASSERT_TRUE(a.play("Attack"));
    EXPECT_EQ(a.normalizedTime(), 0.0f);
    sink.calls.clear();
    // A step of zero is enough to raise the event at time 0, and the following step must not raise
    // it again.
    a.advance(0, sink);
    a.advance(kFrame, sink);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"AttackStart"}));
    // A start time later in the clip fires the event at exactly that time.
    a.play("Attack", 0.5f);
    sink.calls.clear();
    a.advance(kFrame, sink);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"SetShootDamage"}));
}

// One step of 1.0 would cover the whole attack, but the hook switches to Run at 0.25.
// SetFinishAttack at 0.5 is then not raised, and the rest of the step is not spent on Run, whose
// time stays 0.
TEST(AnimatorInstance, PlayFromAnEventHandlerStopsTheOldClipsRemainingEvents) {
    AnimatorInstance a(unitController());
    RecordingSink sink;
    a.play("Attack");
    sink.hook = [&](std::string_view method) {
        if (method == "SetShootDamage") a.play("Run");
    };
    a.advance(1.0f, sink);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"AttackStart", "SetShootDamage"}));
    EXPECT_EQ(a.currentState(), "Run");
    EXPECT_EQ(a.normalizedTime(), 0.0f);
}

// sample() takes a buffer with one slot per channel of the controller and returns the indices it
// wrote, which depend on the current clip: one for Idle, two for Attack.
TEST(AnimatorInstance, SampleWritesTheCurrentClipsChannels) {
    AnimatorInstance a(unitController());
    RecordingSink sink;
    std::vector<TrackPose> pose(a.controller().channels().size());
    a.advance(0.25f, sink);
    auto written = a.sample(pose);
    ASSERT_EQ(written.size(), 1u);
    // Idle moves x from 0 to 1 in one second, so at 0.25 it is 0.25.
    EXPECT_FLOAT_EQ(pose[written[0]].vector.x, 0.25f);

    a.play("Attack");
    a.advance(0.25f, sink);
    written = a.sample(pose);
    ASSERT_EQ(written.size(), 2u);
    const auto& channels = a.controller().channels();
    EXPECT_EQ(channels[written[0]].path, "");
    // Halfway through Attack, z is half of 2 and the arm is turned by half of 90 degrees.
    EXPECT_FLOAT_EQ(pose[written[0]].vector.z, 1.0f);
    EXPECT_EQ(channels[written[1]].path, "Body/ArmL");
    Quat q = pose[written[1]].rotation, e = Quat::euler({45, 0, 0});
    // Equal rotations have a dot product of 1 or -1, hence the absolute value.
    EXPECT_NEAR(std::fabs(q.x * e.x + q.y * e.y + q.z * e.z + q.w * e.w), 1.0f, 1e-5f);

    // The controller has two channels, so a buffer of one slot is refused.
    std::vector<TrackPose> tooShort(1);
    EXPECT_THROW(a.sample(tooShort), std::invalid_argument);
}

// Events at 0, 0.25, 0.5 (with an argument) and at the very end, on a looping and a one-shot clip.
std::shared_ptr<const AnimatorController> eventController() {
    static const auto controller =
        std::make_shared<const AnimatorController>(AnimatorController::fromJson(json::parse(R"({
      "clips": [
        {"name": "Beat", "length": 1, "loop": true,
         "events": [{"time": 0.5, "method": "Mid", "argument": "m"}, {"time": 0, "method": "Start"},
                    {"time": 1, "method": "End"}, {"time": 0.25, "method": "Quarter"}]},
        {"name": "Shot", "length": 1,
         "events": [{"time": 0, "method": "Start"}, {"time": 0.5, "method": "Mid", "argument": "m"}, {"time": 1, "method": "End"}]}
      ],
      "states": [{"name": "Loop", "clip": "Beat"}, {"name": "Once", "clip": "Shot"}, {"name": "Fast", "clip": "Beat", "speed": 2}]
    })"),
                                                                                "events.json"));
    return controller;
}

// The steps are passed to advance() one after another, and the expected list covers the events of
// all of them together.
struct EventCase {
    const char* name;
    const char* state;
    std::vector<float> steps;
    std::vector<std::string> expected;
    // On a looping clip this counts finished passes too, so 1.25 means a quarter into the second
    // pass.
    float normalizedTime;
};
void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

class AnimatorEvents : public ::testing::TestWithParam<EventCase> {};

// The time reached is checked along with the events, so a step that raises the right events but
// stops at the wrong time still fails.
TEST_P(AnimatorEvents, FireOnceForEachCrossingInClipTimeOrder) {
    AnimatorInstance a(eventController());
    RecordingSink sink;
    a.play(GetParam().state);
    for (float dt : GetParam().steps) a.advance(dt, sink);
    EXPECT_EQ(sink.calls, GetParam().expected);
    EXPECT_FLOAT_EQ(a.normalizedTime(), GetParam().normalizedTime);
}

INSTANTIATE_TEST_SUITE_P(
    Crossings, AnimatorEvents,
    ::testing::Values(
        EventCase{"StartOnlyAtZeroStep", "Loop", {0, 0}, {"Start"}, 0},
        EventCase{"ExactEventTimeFiresOnce", "Loop", {0.25f, 0.25f, 0}, {"Start", "Quarter", "Mid(m)"}, 0.5f},
        EventCase{"SmallSteps", "Loop", {0.125f, 0.125f, 0.125f, 0.125f}, {"Start", "Quarter", "Mid(m)"}, 0.5f},
        EventCase{"WrapFiresEndThenNewStart",
                  "Loop",
                  {0.75f, 0.5f},
                  {"Start", "Quarter", "Mid(m)", "End", "Start", "Quarter"},
                  1.25f},
        EventCase{"LandingOnTheWrapFiresBothOnce",
                  "Loop",
                  {1, 0.125f},
                  {"Start", "Quarter", "Mid(m)", "End", "Start"},
                  1.125f},
        EventCase{
            "StepCoveringTwoLoopsFiresTwice",
            "Loop",
            {0.625f, 2},
            {"Start", "Quarter", "Mid(m)", "End", "Start", "Quarter", "Mid(m)", "End", "Start", "Quarter", "Mid(m)"},
            2.625f},
        EventCase{"SpeedScalesClipTime", "Fast", {0.125f, 0.125f}, {"Start", "Quarter", "Mid(m)"}, 0.5f},
        EventCase{"OneShotEndsOnceAndStays", "Once", {0.75f, 0.5f, 3}, {"Start", "Mid(m)", "End"}, 1},
        EventCase{"NegativeStepMovesNothing", "Loop", {0.125f, -1, 0.125f}, {"Start", "Quarter"}, 0.25f}),
    [](const auto& info) { return std::string(info.param.name); });

// Mid, at 0.5, is crossed in the 1000 full passes. Quarter is also hit in the last partial pass,
// which ends exactly on it, and so counts 1001. The value 1000.25 is exact as a float.
TEST(AnimatorInstance, HugeStepIsDeterministicAndCountsEveryPass) {
    AnimatorInstance a(eventController()), b(eventController());
    RecordingSink sa, sb;
    a.play("Loop");
    b.play("Loop");
    a.advance(1000.25f, sa);
    b.advance(1000.25f, sb);
    EXPECT_EQ(sa.calls, sb.calls);
    EXPECT_EQ(std::count(sa.calls.begin(), sa.calls.end(), "Mid(m)"), 1000);
    EXPECT_EQ(std::count(sa.calls.begin(), sa.calls.end(), "Quarter"), 1001);
    EXPECT_FLOAT_EQ(a.normalizedTime(), 1000.25f);
}

}  // namespace
}  // namespace qb
