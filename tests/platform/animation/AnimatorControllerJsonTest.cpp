/*
 * Checks how AnimatorController::fromJson reads a document and how it refuses a broken one. The
 * first test reads the valid document and looks at defaults, ordering, channel sharing and
 * transition order. The parameterized test then takes a new copy of the same document per case,
 * damages it in one spot and expects an AnimationDataError that names the source, the path to the
 * spot and the problem. The damage functions address elements by index, so reordering the valid
 * document breaks them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "platform/animation/AnimationDataError.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/internal/JsonValue.h"

namespace qb {
namespace {

using nlohmann::json;

// Parses anew on each call, so a case can edit its copy without affecting another.
json validDocument() {
    return json::parse(R"({
      "clips": [
        {"name": "Idle", "length": 1, "loop": true,
         "tracks": [{"path": "Body", "property": "localPosition", "keys": [[0, [0, 0, 0]], [1, [0, 1, 0]]]},
                    {"path": "Body/ArmL", "property": "localRotation", "keys": [[0, [0, 0, 0]]]}]},
        {"name": "Attack",
         "tracks": [{"path": "Body", "property": "localPosition", "keys": [[0, [0, 0, 0]], [0.5, [0, 0, 1]]]},
                    {"property": "localScale", "keys": [[0, [1, 1, 1]]]}],
         "events": [{"time": 0.6, "method": "SetFinishAttack"}, {"time": 0.2, "method": "PlayEffectAttack", "argument": "1"}]}
      ],
      "parameters": [
        {"name": "TriAttack", "type": "trigger"},
        {"name": "Moving", "type": "bool", "default": true},
        {"name": "Speed", "type": "float", "default": 0.5}
      ],
      "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Attack", "clip": "Attack", "speed": 1.5}, {"name": "Hidden"}],
      "defaultState": "Idle",
      "transitions": [
        {"from": "Idle", "to": "Attack", "when": ["TriAttack"]},
        {"from": "Attack", "to": "Idle", "exitTime": 1},
        {"from": "any", "to": "Hidden", "when": [{"param": "Moving", "equals": false}, {"param": "Speed", "less": 0.1}],
         "interrupts": false}
      ]
    })");
}

TEST(AnimatorControllerJson, ReadsAValidDocument) {
    AnimatorController c = AnimatorController::fromJson(validDocument(), "unit.json");
    ASSERT_EQ(c.clips().size(), 2u);
    const AnimationClip& attack = c.clips()[1];
    // Length defaults to the last key or event time; events come out in time order.
    EXPECT_FLOAT_EQ(attack.length(), 0.6f);
    EXPECT_FALSE(attack.loop());
    // The document lists the event at 0.6 before this one at 0.2.
    EXPECT_EQ(attack.events()[0].method, "PlayEffectAttack");
    EXPECT_EQ(attack.events()[0].argument, "1");

    EXPECT_EQ(c.findParam("Moving").index, 1);
    // Default values are held as floats whatever the type, so a bool's true reads as 1.
    EXPECT_EQ(c.parameters()[1].defaultValue, 1.0f);
    EXPECT_EQ(c.parameters()[2].defaultValue, 0.5f);
    // An unknown name gives an id that reports itself invalid instead of an exception.
    EXPECT_FALSE(c.findParam("Nope").valid());

    EXPECT_EQ(c.states()[1].speed, 1.5f);
    // Hidden names no clip, which is allowed and marked by a constant.
    EXPECT_EQ(c.states()[2].clip, AnimatorController::kNoClip);

    // Same path and property in two clips is one channel.
    ASSERT_EQ(c.channels().size(), 3u);
    // Both clips move Body's localPosition, so their first tracks map to the same channel index.
    // Four tracks therefore make three channels.
    EXPECT_EQ(c.clipChannels(0)[0], c.clipChannels(1)[0]);
    // A track without a path gets the empty path.
    EXPECT_EQ(c.channels()[2].path, "");
    EXPECT_EQ(c.channels()[2].property, TrackProperty::localScale);

    // Any-state transitions are tried first.
    auto fromIdle = c.transitionsFrom(0);
    // State 0 is Idle. Its list holds the any-state transition, index 2 in the document, and then
    // its own, index 0; the one leaving Attack is absent.
    ASSERT_EQ(fromIdle.size(), 2u);
    EXPECT_EQ(fromIdle[0], 2u);
    EXPECT_EQ(fromIdle[1], 0u);
    EXPECT_FALSE(c.transitions()[2].interrupts);
    EXPECT_EQ(c.transitions()[2].conditions[1].test, AnimatorController::Test::floatLess);
}

struct BadCase {
    const char* name;
    std::function<void(json&)> damage;
    const char* expected;  // path and problem, after "bad.json: "
};
// Test names in ctest show the case, not a dump of its bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class AnimatorControllerJsonRejects : public ::testing::TestWithParam<BadCase> {};

// An exception of another type is not caught here and fails the case as well.
TEST_P(AnimatorControllerJsonRejects, NamingSourcePathAndProblem) {
    json doc = validDocument();
    GetParam().damage(doc);
    try {
        AnimatorController::fromJson(doc, "bad.json");
        // Reached only if the damaged document was read without an exception.
        FAIL() << "accepted";
    } catch (const AnimationDataError& e) {
        std::string message = e.what();
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(message.rfind("bad.json: ", 0), 0u) << message;
        EXPECT_NE(message.find(GetParam().expected), std::string::npos) << message;
    }
}

// Some edits break more than one thing, and the expected text fixes which problem is reported.
// Renaming state 2 to Idle also leaves a transition pointing at the vanished Hidden, yet the
// duplicate state must be named. Paths use positions in the document, not sorted ones: the event
// without a method is events[1], though its time of 0.2 would sort it first.
INSTANTIATE_TEST_SUITE_P(
    Documents, AnimatorControllerJsonRejects,
    ::testing::Values(
        BadCase{"UnknownClip", [](json& d) { d["states"][1]["clip"] = "Atack"; },
                "states[1].clip: unknown clip 'Atack'"},
        BadCase{"UnknownTargetState", [](json& d) { d["transitions"][1]["to"] = "Idel"; },
                "transitions[1].to: unknown state 'Idel'"},
        BadCase{"UnknownSourceState", [](json& d) { d["transitions"][0]["from"] = "Nowhere"; },
                "transitions[0].from: unknown state"},
        BadCase{"UnknownDefaultState", [](json& d) { d["defaultState"] = "Sleep"; }, "defaultState: unknown state"},
        BadCase{"UnknownTrigger", [](json& d) { d["transitions"][0]["when"][0] = "TriAtack"; },
                "transitions[0].when[0]: unknown parameter 'TriAtack'"},
        BadCase{"UnknownConditionParameter", [](json& d) { d["transitions"][2]["when"][1]["param"] = "Sped"; },
                "transitions[2].when[1].param: unknown parameter 'Sped'"},
        BadCase{"BoolUsedAsTrigger", [](json& d) { d["transitions"][0]["when"][0] = "Moving"; },
                "transitions[0].when[0]: parameter 'Moving' is not a trigger"},
        BadCase{"GreaterOnBool",
                [](json& d) {
                    // Pairs that start with a string become a JSON object, so this replaces the
                    // whole condition, its "equals" test included.
                    d["transitions"][2]["when"][0] = {{"param", "Moving"}, {"greater", 1}};
                },
                "transitions[2].when[0].param: 'greater' needs a float parameter"},
        BadCase{"TwoTestsInOneCondition", [](json& d) { d["transitions"][2]["when"][1]["greater"] = 0.2; },
                "transitions[2].when[1]: expected exactly one of"},
        BadCase{"LengthNotANumber", [](json& d) { d["clips"][0]["length"] = "one"; }, "clips[0].length: bad number"},
        BadCase{"LengthZero", [](json& d) { d["clips"][0]["length"] = 0; }, "clips[0].length: bad number"},
        BadCase{"SpeedNegative", [](json& d) { d["states"][0]["speed"] = -1; }, "states[0].speed: bad number"},
        BadCase{"KeysOutOfOrder", [](json& d) { d["clips"][0]["tracks"][0]["keys"][1][0] = -0.5; },
                "clips[0].tracks[0].keys[1][0]: bad number"},
        BadCase{"KeyValueTooShort",
                [](json& d) {
                    // Becomes an array of two numbers where a rotation key needs three.
                    d["clips"][0]["tracks"][1]["keys"][0][1] = {1, 2};
                },
                "clips[0].tracks[1].keys[0][1]: expected an array of three numbers"},
        BadCase{"KeyComponentNotANumber", [](json& d) { d["clips"][0]["tracks"][0]["keys"][1][1][2] = nullptr; },
                "clips[0].tracks[0].keys[1][1][2]: bad number"},
        BadCase{"UnknownProperty", [](json& d) { d["clips"][1]["tracks"][1]["property"] = "scale"; },
                "clips[1].tracks[1].property: unknown property 'scale'"},
        BadCase{"TrackTwice",
                [](json& d) {
                    // Both edits are needed: with the property alone changed, the track would
                    // still address Body/ArmL and not clash with track 0.
                    d["clips"][0]["tracks"][1]["property"] = "localPosition";
                    d["clips"][0]["tracks"][1]["path"] = "Body";
                },
                "clips[0].tracks[1]: second track"},
        BadCase{"EventAfterEnd",
                [](json& d) {
                    // The outer braces make an array holding one event object. Its time, 1.5, lies
                    // past Idle's length of 1.
                    d["clips"][0]["events"] = {{{"time", 1.5}, {"method", "Late"}}};
                },
                "clips[0].events[0].time: bad number: event after the end"},
        BadCase{"EventWithoutMethod", [](json& d) { d["clips"][1]["events"][1].erase("method"); },
                "clips[1].events[1].method: missing"},
        BadCase{"ExitTimeNeverReached", [](json& d) { d["transitions"][1]["exitTime"] = 1.5; },
                "transitions[1].exitTime: bad number"},
        BadCase{"MisspelledField", [](json& d) { d["states"][1]["sped"] = 2; }, "states[1].sped: unknown field"},
        BadCase{"DuplicateState", [](json& d) { d["states"][2]["name"] = "Idle"; }, "states[2].name: duplicate state"},
        BadCase{"DuplicateClip", [](json& d) { d["clips"][1]["name"] = "Idle"; }, "clips[1].name: duplicate clip"},
        BadCase{"UnknownParameterType", [](json& d) { d["parameters"][2]["type"] = "int"; },
                "parameters[2].type: unknown type 'int'"},
        BadCase{"StateNamedAny", [](json& d) { d["states"][2]["name"] = "any"; }, "states[2].name: 'any' is reserved"},
        BadCase{"NoStates", [](json& d) { d.erase("states"); }, "states: missing"},
        BadCase{"DocumentNotAnObject", [](json& d) { d = json::array(); }, "(document): expected an object"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qb
