// A control's method bound by name: checked when loaded, called later, harmless once its target
// is gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Binding.h"
#include "platform/core/TypeBuilder.h"
#include "platform/core/World.h"
#include "platform/core/WorldResolver.h"
#include "platform/core/internal/FieldCodecJson.h"
#include "platform/log/Log.h"

namespace qb {
namespace {

// Records every call together with its argument, so a test sees both which method ran and what
// text reached it. One method takes nothing and the other takes a string, which covers both
// argument counts.
class Door : public Component {
    QB_COMPONENT(Door)
public:
    std::vector<std::string> heard;
    static void describe(TypeBuilder<Door>& t) {
        t.method("Open", &Door::Open);
        t.method("OpenTo", &Door::OpenTo);
    }
    void Open() { heard.push_back("Open"); }
    void OpenTo(std::string who) { heard.push_back("OpenTo " + who); }
};

// Shares no method name with Door, so a binding that names only a method has exactly one component
// on the hall that can serve it.
class Bell : public Component {
    QB_COMPONENT(Bell)
public:
    int rings = 0;
    static void describe(TypeBuilder<Bell>& t) { t.method("Ring", &Bell::Ring); }
    void Ring() { ++rings; }
};

class BindingTest : public ::testing::Test {
protected:
    // Bell goes on before Door, so a search for "Open" has to pass over a component that lacks it
    // instead of settling for the first one. The object "Empty" gets no component here and serves
    // the case of a target without the requested type.
    void SetUp() override {
        types.add<Door>();
        types.add<Bell>();
        GameObject& hall = world.createObject("Hall");
        bell = &hall.addComponent<Bell>();
        door = &hall.addComponent<Door>();
        world.createObject("Empty");
    }
    // Names are looked up in the world during this call, so the objects must already exist. A
    // FieldError from the codec passes through to the caller, which the refusal tests rely on.
    Binding load(const std::string& json) {
        Binding b;
        FieldCodec<Binding>::load(b, nlohmann::json::parse(json), resolver);
        return b;
    }
    // Members are built in this order and destroyed in reverse: the world is constructed from the
    // registry and the log, and the resolver from the world, so each must come after what it uses.
    TypeRegistry types;
    Log log;
    World world{types, log};
    WorldResolver resolver{world};
    Bell* bell = nullptr;
    Door* door = nullptr;
};

TEST_F(BindingTest, ANamedComponentsMethodIsCalledWithItsArgument) {
    Binding b = load(R"({"target": "/Hall", "component": "Door", "method": "OpenTo", "argument": "guests"})");
    EXPECT_EQ(FieldCodec<Binding>::print(b, resolver), "/Hall:Door.OpenTo(guests)");
    EXPECT_TRUE(b.invoke(resolver));
    EXPECT_EQ(door->heard, (std::vector<std::string>{"OpenTo guests"}));
}

TEST_F(BindingTest, WithoutAComponentTheFirstOneWithTheMethodServes) {
    Binding b = load(R"({"target": "/Hall", "method": "Open"})");
    // The JSON names no component; loading fills in the one it found, so the binding then reads as
    // if it had been named.
    EXPECT_EQ(b.component, "Door");
    Binding ring = load(R"({"target": "/Hall", "method": "Ring"})");
    EXPECT_EQ(ring.component, "Bell");
    EXPECT_TRUE(ring.invoke(resolver));
    EXPECT_EQ(bell->rings, 1);
}

TEST_F(BindingTest, ANumberArgumentIsPassedAsItsText) {
    Binding b = load(R"({"target": "/Hall", "method": "OpenTo", "argument": 3})");
    ASSERT_TRUE(b.argument);
    EXPECT_EQ(*b.argument, "3");
    b.invoke(resolver);
    EXPECT_EQ(door->heard, (std::vector<std::string>{"OpenTo 3"}));
}

TEST_F(BindingTest, ABindingWhoseTargetIsGoneDoesNothingAndSaysSo) {
    Binding b = load(R"({"target": "/Hall", "method": "Ring"})");
    // The binding was loaded while the hall was there. The object is destroyed and the frame ended
    // before the call, which must then return false, not throw.
    world.destroy(*world.findPath("/Hall"));
    world.endFrame();
    EXPECT_FALSE(b.invoke(resolver));
}

TEST_F(BindingTest, NullIsAnUnsetBinding) {
    Binding b = load("null");
    EXPECT_FALSE(b.isSet());
    EXPECT_EQ(FieldCodec<Binding>::print(b, resolver), "none");
    // Text is refused even in the very form that print gives for a set binding: bindings print,
    // but are set only from data.
    EXPECT_THROW(FieldCodec<Binding>::parse(b, "/Hall:Bell.Ring", resolver), FieldError);
}

struct BadBinding {
    const char* name;
    const char* json;
    const char* message;  // a part of the message
};
void PrintTo(const BadBinding& c, std::ostream* os) { *os << c.name; }

// Takes the world from BindingTest and adds only the parameter, so every case starts with a
// freshly built hall.
class BindingRefusal : public BindingTest, public ::testing::WithParamInterface<BadBinding> {};

TEST_P(BindingRefusal, IsRefusedWhenLoadedNamingWhatIsWrong) {
    try {
        // If loading returns, FAIL ends the test. Only FieldError is caught, so an exception of
        // another type fails the case too.
        load(GetParam().json);
        FAIL() << "accepted";
    } catch (const FieldError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

// The first two cases share a message because both lack the basic shape of a target with a method.
// WrongArgumentCount gets the same "not found" text as an unknown name: Ring takes no argument, so
// giving one means that no method matches.
INSTANTIATE_TEST_SUITE_P(
    Cases, BindingRefusal,
    ::testing::Values(
        BadBinding{"NotAnObject", R"("/Hall")", "expected {\"target\""},
        BadBinding{"NoMethod", R"({"target": "/Hall"})", "expected {\"target\""},
        BadBinding{"NullTarget", R"({"target": null, "method": "Ring"})", "binding needs a target object"},
        BadBinding{"MissingTarget", R"({"target": "/Attic", "method": "Ring"})", "no object at path '/Attic'"},
        BadBinding{"UnknownType", R"({"target": "/Hall", "component": "Lamp", "method": "Ring"})",
                   "unknown component type 'Lamp'"},
        BadBinding{"ObjectLacksType", R"({"target": "/Empty", "component": "Bell", "method": "Ring"})",
                   "object '/Empty' has no Bell"},
        BadBinding{"TypeLacksMethod", R"({"target": "/Hall", "component": "Bell", "method": "Open"})",
                   "Method 'Open' not found on Bell"},
        BadBinding{"WrongArgumentCount", R"({"target": "/Hall", "component": "Bell", "method": "Ring", "argument": 1})",
                   "Method 'Ring' not found on Bell"},
        BadBinding{"NoComponentHasIt", R"({"target": "/Hall", "method": "Close"})",
                   "Method 'Close' not found on any component of /Hall"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qb
