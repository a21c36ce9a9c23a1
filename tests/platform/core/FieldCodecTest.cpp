// Every field type as the control protocol and scene files see it: printed, parsed back from
// text, read from scene data, and refused with a message when the input cannot be that type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/TypeBuilder.h"
#include "platform/core/World.h"
#include "platform/core/WorldResolver.h"
#include "platform/core/internal/FieldCodecJson.h"
#include "platform/log/Log.h"

namespace qb {
namespace {

// Text and scene data both carry the number, not the name: 2 stands for scared, and "angry" is
// refused.
enum class Mood { calm, angry, scared };

// Has one field for each kind of value under test. The names registered in describe are the keys
// by which the test cases pick a field, so renaming one there means renaming it in the case
// tables.
class Sample : public Component {
    QB_COMPONENT(Sample)
public:
    bool flag = false;
    int32_t count = 0;
    float speed = 0;
    std::string label;
    AssetName icon;
    LayerMask layers;
    Vec2 offset;
    Vec3 position;
    Color tint;
    Mood mood = Mood::calm;
    ObjectRef target;
    Ref<Sample> buddy;
    Template prefab;
    std::vector<int32_t> steps;

    static void describe(TypeBuilder<Sample>& t) {
        t.field("flag", &Sample::flag);
        t.field("count", &Sample::count);
        t.field("speed", &Sample::speed);
        t.field("label", &Sample::label);
        t.field("icon", &Sample::icon);
        t.field("layers", &Sample::layers);
        t.field("offset", &Sample::offset);
        t.field("position", &Sample::position);
        t.field("tint", &Sample::tint);
        t.field("mood", &Sample::mood);
        t.field("target", &Sample::target);
        t.field("buddy", &Sample::buddy);
        t.field("prefab", &Sample::prefab);
        t.field("steps", &Sample::steps);
    }
};

class FieldCodecTest : public ::testing::Test {
protected:
    // Builds /Canvas with two children that differ in one point: Button carries a Sample and Plain
    // does not. That gives component references one valid and one invalid target. The Sample on
    // Holder is the one whose fields the tests change.
    void SetUp() override {
        types.add<Sample>();
        GameObject& canvas = world.createObject("Canvas");
        world.createObject("Button", &canvas).addComponent<Sample>();
        world.createObject("Plain", &canvas);
        sample = &world.createObject("Holder").addComponent<Sample>();
    }
    // A misspelt field name throws logic_error, not FieldError, so refusal() does not mistake a
    // mistake in a test table for a refusal by the codec.
    const FieldInfo& field(const std::string& name) const {
        const FieldInfo* f = Sample::staticType().findField(name);
        if (!f) throw std::logic_error("no field " + name);
        return *f;
    }
    std::string print(const std::string& name) const { return field(name).print(sample, resolver); }
    void parse(const std::string& name, const std::string& text) { field(name).parse(sample, text, resolver); }
    // The text must be well-formed JSON. A syntax error throws the JSON library's own exception,
    // which refusal() does not catch, so it fails the test instead of counting as a refusal.
    void load(const std::string& name, const std::string& json) {
        field(name).load(sample, nlohmann::json::parse(json), resolver);
    }
    // The message of the FieldError the call throws, or "(accepted)".
    template <class F>
    static std::string refusal(F&& f) {
        try {
            f();
        } catch (const FieldError& e) {
            return e.what();
        }
        // No expected message is contained in this text, so input that was wrongly accepted fails
        // the comparison and the failure output says why.
        return "(accepted)";
    }

    TypeRegistry types;
    Log log;
    World world{types, log};
    WorldResolver resolver{world};
    Sample* sample = nullptr;
};

// The two texts may differ, since parsing accepts more than one spelling: "1" sets a flag that
// then prints as "true".
struct TextCase {
    const char* name;
    const char* field;
    const char* text;     // parsed from text
    const char* printed;  // printed afterwards
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class FieldText : public FieldCodecTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(FieldText, ParsesAndPrintsBackTheSameValue) {
    const TextCase& c = GetParam();
    parse(c.field, c.text);
    EXPECT_EQ(print(c.field), c.printed);
    // What was printed parses to the same value again.
    parse(c.field, print(c.field));
    EXPECT_EQ(print(c.field), c.printed);
}

// FloatShortest matters because 0.1 has no exact float value: printing must pick the shortest
// digits that read back to the same float, not a longer expansion. ComponentByItsObject shows that
// a component reference is written as the path of the object that holds it, with no component
// name.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldText,
    ::testing::Values(TextCase{"BoolTrue", "flag", "true", "true"}, TextCase{"BoolFromOne", "flag", "1", "true"},
                      TextCase{"BoolFalse", "flag", "false", "false"}, TextCase{"Int", "count", "-42", "-42"},
                      TextCase{"FloatShortest", "speed", "0.1", "0.1"}, TextCase{"FloatWhole", "speed", "3", "3"},
                      TextCase{"String", "label", "two words", "two words"}, TextCase{"Asset", "icon", "coin", "coin"},
                      TextCase{"NoAsset", "icon", "none", "none"}, TextCase{"Layers", "layers", "6", "6"},
                      TextCase{"Vec2", "offset", "1.5,-2", "1.5,-2"},
                      TextCase{"Vec3", "position", "1,2,3.25", "1,2,3.25"},
                      TextCase{"Color", "tint", "1,0.5,0,1", "1,0.5,0,1"}, TextCase{"Enum", "mood", "2", "2"},
                      TextCase{"ObjectPath", "target", "/Canvas/Plain", "/Canvas/Plain"},
                      TextCase{"NoObject", "target", "none", "none"},
                      TextCase{"ComponentByItsObject", "buddy", "/Canvas/Button", "/Canvas/Button"},
                      TextCase{"TemplateAsSceneObject", "prefab", "/Canvas/Plain", "/Canvas/Plain"}),
    [](const auto& info) { return std::string(info.param.name); });

// Serves both refusal suites, but the input is read differently: as plain text in one and as JSON
// in the other. A string for the second therefore carries its own quotes, as in "\"1\"".
struct RefusalCase {
    const char* name;
    const char* field;
    const char* input;
    const char* message;  // a part of the message
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class FieldTextRefusal : public FieldCodecTest, public ::testing::WithParamInterface<RefusalCase> {};

// Input can go wrong after a good start: "1,up" has a valid first number. The field must still
// print as it did before, so a codec may not store the parts it has read until the whole text is
// accepted.
TEST_P(FieldTextRefusal, RefusesTextThatIsNotTheFieldsTypeAndKeepsTheValue) {
    const RefusalCase& c = GetParam();
    std::string before = print(c.field);
    std::string message = refusal([&] { parse(c.field, c.input); });
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    EXPECT_EQ(print(c.field), before);
}

// IntTooLarge is made of digits only, but 99999999999 is above the 32-bit limit of 2147483647, and
// it gets the same message as text that is no number at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldTextRefusal,
    ::testing::Values(RefusalCase{"BoolWord", "flag", "yes", "is not true or false"},
                      RefusalCase{"IntWithText", "count", "12x", "is not a whole number"},
                      RefusalCase{"IntFraction", "count", "1.5", "is not a whole number"},
                      RefusalCase{"IntTooLarge", "count", "99999999999", "is not a whole number"},
                      RefusalCase{"FloatWord", "speed", "fast", "is not a number"},
                      RefusalCase{"FloatEmpty", "speed", "", "is not a number"},
                      RefusalCase{"Vec3Short", "position", "1,2", "expected 3 numbers"},
                      RefusalCase{"Vec3Long", "position", "1,2,3,4", "expected 3 numbers"},
                      RefusalCase{"Vec2Word", "offset", "1,up", "is not a number"},
                      RefusalCase{"MissingObject", "target", "/Nowhere", "no object at path '/Nowhere'"},
                      RefusalCase{"ObjectWithoutTheComponent", "buddy", "/Canvas/Plain", "has no Sample"},
                      RefusalCase{"ListFromText", "steps", "[1;2]", "lists cannot be set from text"}),
    [](const auto& info) { return std::string(info.param.name); });

class FieldDataRefusal : public FieldCodecTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(FieldDataRefusal, RefusesSceneDataOfTheWrongShape) {
    const RefusalCase& c = GetParam();
    std::string message = refusal([&] { load(c.field, c.input); });
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
}

// Data is held to stricter types than text: a flag accepts "1" as text, but here the number 1 is
// refused. 1e300 is a valid JSON number, yet far above the largest float, about 3.4e38. In the
// layer list 3 is fine and 32 is one past the last bit of the mask. List errors start with the
// zero-based index, so "three" is reported at [2].
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldDataRefusal,
    ::testing::Values(RefusalCase{"BoolAsNumber", "flag", "1", "expected true or false"},
                      RefusalCase{"IntAsReal", "count", "1.5", "expected a whole number"},
                      RefusalCase{"FloatAsText", "speed", "\"1\"", "expected a number"},
                      RefusalCase{"FloatOutOfRange", "speed", "1e300", "out of range"},
                      RefusalCase{"StringAsNumber", "label", "3", "expected a string"},
                      RefusalCase{"LayerNumberTooHigh", "layers", "[3, 32]", "layer numbers go from 0 to 31"},
                      RefusalCase{"Vec3Short", "position", "[1, 2]", "expected a list of 3 numbers"},
                      RefusalCase{"ColorBadHex", "tint", "\"#12345g\"", "expected a colour"},
                      RefusalCase{"ColorTwoNumbers", "tint", "[1, 0]", "expected a colour"},
                      RefusalCase{"EnumAsName", "mood", "\"angry\"", "expected the enumeration's number"},
                      RefusalCase{"ObjectAsNumber", "target", "7", "expected an object path"},
                      RefusalCase{"ListElementNamesItsIndex", "steps", "[1, 2, \"three\"]",
                                  "[2]: expected a whole number"},
                      RefusalCase{"ListAsObject", "steps", "{}", "expected a list"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FieldCodecTest, SceneDataGivesLayersAsBitsOrNumbersAndColoursAsHexOrLists) {
    // A list holds layer numbers, each setting one bit: 0 and 3 give 1 + 8 = 9. A bare number is
    // the mask itself, so 5 below means layers 0 and 2, not layer 5.
    load("layers", "[0, 3]");
    EXPECT_EQ(sample->layers.bits, 9u);
    load("layers", "5");
    EXPECT_EQ(sample->layers.bits, 5u);
    // Four pairs of hex digits: red ff is 255/255 = 1, and the last pair, alpha 80, is 128/255.
    // The expected text is built with the codec's own float printer, so the digits of that
    // fraction need not be spelled out.
    load("tint", "\"#ff000080\"");
    EXPECT_EQ(print("tint"), "1,0," + codec::printFloat(0) + "," + codec::printFloat(128.0f / 255.0f));
    // Three numbers give an opaque colour: alpha becomes 1 and does not keep the 128/255 from the
    // load before.
    load("tint", "[0, 1, 0]");
    EXPECT_EQ(print("tint"), "0,1,0,1");
    load("steps", "[3, 1, 2]");
    // Elements are joined by semicolons. This form is for reading only, since lists cannot be set
    // from text.
    EXPECT_EQ(print("steps"), "[3;1;2]");
    load("target", "null");
    EXPECT_EQ(print("target"), "none");
}

TEST_F(FieldCodecTest, APrintedReferenceToADestroyedObjectReadsNone) {
    // The reference is taken while the object exists. Once the object is gone it must print as
    // unset, not as the path it was given.
    parse("target", "/Canvas/Plain");
    world.destroy(*world.findPath("/Canvas/Plain"));
    world.endFrame();
    EXPECT_EQ(print("target"), "none");
}

}  // namespace
}  // namespace qb
